#include "console/terminal/escape_sequences.h"

#include <array>
#include <charconv>

namespace nelto::escape {
namespace {

constexpr std::string_view kCsi = "\x1b[";
// SGR colour parameters: the first of the eight ANSI colours, the bright ones' offset from
// them, and the extended forms (an xterm-256 index or an RGB value).
constexpr int kForeground = 30, kBackground = 40, kBrightOffset = 60;
constexpr int kExtendedForeground = 38, kExtendedBackground = 48;
constexpr int kIndexedForm = 5, kRgbForm = 2;

void appendNumber(std::string& out, int n) {
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    out.append(digits.data(), end);
}

// How many characters appendNumber writes.
std::size_t numberLength(int n) {
    std::size_t length = n < 0 ? 2 : 1;
    for (unsigned magnitude = n < 0 ? 0U - static_cast<unsigned>(n) : static_cast<unsigned>(n);
         magnitude >= 10; magnitude /= 10) {
        ++length;
    }
    return length;
}

std::size_t countedLength(int n, bool omitOne) {
    return kCsi.size() + (omitOne && n == 1 ? 0 : numberLength(n)) + 1;
}

// CSI, the number unless it is the one the sequence means without it, and the final byte.
std::string counted(int n, char final, bool omitOne) {
    std::string s(kCsi);
    if (!(omitOne && n == 1)) appendNumber(s, n);
    s.push_back(final);
    return s;
}

}  // namespace

std::string decMode(DecMode mode, bool on) {
    std::string s(kCsi);
    s.push_back('?');
    appendNumber(s, static_cast<int>(mode));
    s.push_back(on ? 'h' : 'l');
    return s;
}

std::string decModeQuery(DecMode mode) {
    std::string s(kCsi);
    s.push_back('?');
    appendNumber(s, static_cast<int>(mode));
    s += "$p";
    return s;
}

std::string keyboardFlagsPush(int flags) {
    std::string s(kCsi);
    s.push_back('>');
    appendNumber(s, flags);
    s.push_back('u');
    return s;
}

std::string cursorPosition(int row, int column) {
    std::string s(kCsi);
    if (row != 1 || column != 1) appendNumber(s, row);
    if (column != 1) {
        s.push_back(';');
        appendNumber(s, column);
    }
    s.push_back('H');
    return s;
}

std::size_t cursorPositionLength(int row, int column) {
    return kCsi.size() + (row != 1 || column != 1 ? numberLength(row) : 0) +
           (column != 1 ? 1 + numberLength(column) : 0) + 1;
}

std::size_t cursorMotionLength(int count) {
    return countedLength(count, true);
}

std::size_t cursorToColumnLength(int column) {
    return countedLength(column, true);
}

std::size_t cursorToRowLength(int row) {
    return countedLength(row, false);
}

std::string cursorMotion(Direction direction, int count) {
    return counted(count, static_cast<char>(direction), true);
}

std::string cursorToColumn(int column) {
    return counted(column, 'G', true);
}

std::string cursorToRow(int row) {
    return counted(row, 'd', false);
}

std::string eraseCharacters(int count) {
    return counted(count, 'X', true);
}

std::string scrollRegion(int top, int bottom) {
    std::string s(kCsi);
    appendNumber(s, top);
    s.push_back(';');
    appendNumber(s, bottom);
    s.push_back('r');
    return s;
}

std::string deleteLines(int count) {
    return counted(count, 'M', true);
}

std::string windowSizeRequest(int rows, int columns) {
    std::string s(kCsi);
    s += "8;";
    appendNumber(s, rows);
    s.push_back(';');
    appendNumber(s, columns);
    s.push_back('t');
    return s;
}

void Sgr::add(int parameter) {
    if (!parameters_.empty()) parameters_.push_back(';');
    appendNumber(parameters_, parameter);
}

void Sgr::addColour(ColourMode mode, bool foreground, std::uint32_t colour) {
    const int n = static_cast<int>(colour & 0xffffff);
    switch (mode) {
        case ColourMode::TrueColour:
            add(foreground ? kExtendedForeground : kExtendedBackground);
            add(kRgbForm);
            add((n >> 16) & 0xff);
            add((n >> 8) & 0xff);
            add(n & 0xff);
            break;
        case ColourMode::Palette256:
            add(foreground ? kExtendedForeground : kExtendedBackground);
            add(kIndexedForm);
            add(n);
            break;
        case ColourMode::Basic16:
            add((foreground ? kForeground : kBackground) + (n < 8 ? n : kBrightOffset + n - 8));
            break;
        case ColourMode::None:
            break;
    }
}

void Sgr::appendTo(std::string& out) const {
    if (parameters_.empty()) return;
    out += kCsi;
    out += parameters_;
    out.push_back('m');
}

}  // namespace nelto::escape
