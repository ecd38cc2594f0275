#include "console/terminal/frame_encoder.h"

#include <algorithm>
#include <string_view>

#include "console/screen/cp437.h"

namespace nelto {
namespace {

constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
constexpr char32_t kUnknownGlyph = 0xffffffff;        // a cell whose content is not known
constexpr std::uint32_t kUnknownColour = 0xffffffff;  // a pen colour that is not known
constexpr int kLargestSide = 4096;                    // sizes beyond this are clamped
constexpr std::uint8_t kLowerHalfBlock = 220;

using Look = FrameEncoder::Look;

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

// A blank shows only its background, so its foreground does not matter.
bool isBlank(const Look& look) {
    return look.glyph == U' ' && look.attributes == 0;
}

bool sameLook(const Look& a, const Look& b) {
    return a.glyph == b.glyph && a.background == b.background && a.attributes == b.attributes &&
           (a.foreground == b.foreground || isBlank(a));
}

bool isBlankCode(std::uint8_t code) {
    return code == 0 || code == ' ' || code == 255;
}

// A relative motion: CSI n A/B/C/D, the 1 left out.
std::string relativeMotion(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) appendNumber(s, n);
    s.push_back(final);
    return s;
}

// An absolute motion in one dimension (CHA, VPA), 1-based; a 1 is left out where it may be.
std::string absoluteMotion(int position, char final, bool mayOmitOne) {
    std::string s = "\x1b[";
    if (!(mayOmitOne && position == 1)) appendNumber(s, position);
    s.push_back(final);
    return s;
}

std::string cursorPosition(int row, int column) {
    std::string s = "\x1b[";
    if (row != 1 || column != 1) appendNumber(s, row);
    if (column != 1) {
        s.push_back(';');
        appendNumber(s, column);
    }
    s.push_back('H');
    return s;
}

void appendColour(std::string& parts, ColourMode mode, bool foreground, std::uint32_t colour) {
    if (!parts.empty()) parts.push_back(';');
    const int n = static_cast<int>(colour & 0xffffff);
    switch (mode) {
        case ColourMode::TrueColour:
            parts += foreground ? "38;2;" : "48;2;";
            appendNumber(parts, (n >> 16) & 0xff);
            parts.push_back(';');
            appendNumber(parts, (n >> 8) & 0xff);
            parts.push_back(';');
            appendNumber(parts, n & 0xff);
            break;
        case ColourMode::Palette256:
            parts += foreground ? "38;5;" : "48;5;";
            appendNumber(parts, n);
            break;
        case ColourMode::Basic16:
            appendNumber(parts, (foreground ? 30 : 40) + (n < 8 ? n : 60 + n - 8));
            break;
        case ColourMode::None:
            break;
    }
}

void appendAttribute(std::string& parts, std::string_view code) {
    if (!parts.empty()) parts.push_back(';');
    parts += code;
}

// Splits the notice into lines of at most width characters, at blanks where it can.
std::vector<std::string> wrapWords(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        const std::size_t w = static_cast<std::size_t>(width);
        if (word.size() > w) word.resize(w);
        if (!line.empty() && line.size() + 1 + word.size() > w) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line.push_back(' ');
        line += word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

FrameEncoder::FrameEncoder(FrameStyle style, int columns, int rows) : style_(style) {
    resize(columns, rows);
}

void FrameEncoder::resize(int columns, int rows) {
    columns_ = std::clamp(columns, 1, kLargestSide);
    rows_ = std::clamp(rows, 1, kLargestSide);
    invalidate();
}

void FrameEncoder::invalidate() {
    shown_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                  Look{kUnknownGlyph, 0, 0, 0});
    noticeShown_ = false;
    cursorRow_ = cursorColumn_ = -1;
    penKnown_ = false;
}

std::string FrameEncoder::encode(const TextScreen& screen) {
    const std::string body = fits() ? changes(screen) : notice();
    if (body.empty()) return body;
    std::string frame;
    frame.reserve(kSyncBegin.size() + body.size() + kSyncEnd.size());
    frame.append(kSyncBegin).append(body).append(kSyncEnd);
    return frame;
}

std::string FrameEncoder::changes(const TextScreen& screen) {
    std::string out;
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const Look want = target(screen, row, column);
            if (sameLook(shown(row, column), want)) continue;
            moveTo(row, column, out);
            put(row, column, want, out);
        }
    }
    return out;
}

std::string FrameEncoder::notice() {
    if (noticeShown_) return {};
    invalidate();
    noticeShown_ = true;
    std::string out = "\x1b[0m\x1b[2J";
    const std::string text = "Nelto needs a terminal of at least " + std::to_string(kColumns) +
                             "x" + std::to_string(kRows) + " characters; this one is " +
                             std::to_string(columns_) + "x" + std::to_string(rows_) + ".";
    const std::vector<std::string> lines = wrapWords(text, columns_);
    const int count = std::min(static_cast<int>(lines.size()), rows_);
    const int top = (rows_ - count) / 2;
    for (int i = 0; i < count; ++i) {
        const auto& line = lines[static_cast<std::size_t>(i)];
        const int left = (columns_ - static_cast<int>(line.size())) / 2;
        out += cursorPosition(top + i + 1, left + 1);
        out += line;
    }
    return out;
}

std::uint32_t FrameEncoder::colourOf(const TextScreen& screen, int index) const {
    const Rgb& level = screen.paletteEntry(index);
    const Rgb8 c{levelTo8Bit(level.red), levelTo8Bit(level.green), levelTo8Bit(level.blue)};
    switch (style_.colours) {
        case ColourMode::TrueColour:
            return static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue);
        case ColourMode::Palette256:
            return static_cast<std::uint32_t>(nearestXterm256(c));
        case ColourMode::Basic16:
            return static_cast<std::uint32_t>(nearestAnsi16(c));
        case ColourMode::None:
            break;
    }
    return 0;
}

FrameEncoder::Look FrameEncoder::target(const TextScreen& screen, int row, int column) const {
    const int left = (columns_ - kColumns) / 2, top = (rows_ - kRows) / 2;
    const int r = row - top + 1, c = column - left + 1;
    if (r < 1 || r > kRows || c < 1 || c > kColumns) {
        const std::uint32_t background = colourOf(screen, 0);
        return Look{U' ', background, background, 0};
    }
    return cellLook(screen, r, c);
}

// One cell of the screen (1-based), with the line reader's cursor mark drawn over it the way
// exclusive-or drawing in the current colour would show it: a block swaps in the current colour,
// a lower half on a blank cell is the lower half block; on a glyph it is an underline.
FrameEncoder::Look FrameEncoder::cellLook(const TextScreen& screen, int row, int column) const {
    const Cell& cell = screen.cell(row, column);
    const auto glyphOf = [this](std::uint8_t code) -> char32_t {
        if (isBlankCode(code)) return U' ';
        return style_.utf8 ? cp437ToUnicode(code)
                           : static_cast<char32_t>(static_cast<unsigned char>(cp437ToAscii(code)));
    };
    Look look{glyphOf(cell.code), colourOf(screen, cell.colour), colourOf(screen, 0), 0};
    const bool marked = screen.cursorMark() != CursorMark::None && screen.cursorRow() == row &&
                        screen.cursorColumn() == column;
    if (!marked) return look;
    const int current = screen.colour();
    if (screen.cursorMark() == CursorMark::Block) {
        look.foreground = colourOf(screen, cell.colour ^ current);
        look.background = colourOf(screen, current);
        if (style_.colours == ColourMode::None) look.attributes = kReverse;
    } else if (isBlankCode(cell.code)) {
        look.glyph = glyphOf(kLowerHalfBlock);
        look.foreground = colourOf(screen, current);
    } else {
        look.attributes = kUnderline;
    }
    return look;
}

void FrameEncoder::moveTo(int row, int column, std::string& out) {
    if (row == cursorRow_ && column == cursorColumn_) return;
    std::string best = cursorPosition(row + 1, column + 1);
    const auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (row == cursorRow_) {
        if (column > cursorColumn_) consider(relativeMotion(column - cursorColumn_, 'C'));
        if (column < cursorColumn_) consider(relativeMotion(cursorColumn_ - column, 'D'));
        consider(absoluteMotion(column + 1, 'G', true));
        std::string gap;
        if (column > cursorColumn_ && rewriteGap(row, column, gap) && gap.size() < best.size()) {
            best = std::move(gap);
        }
    } else if (column == cursorColumn_ && cursorRow_ >= 0) {
        if (row > cursorRow_) consider(relativeMotion(row - cursorRow_, 'B'));
        if (row < cursorRow_) consider(relativeMotion(cursorRow_ - row, 'A'));
        consider(absoluteMotion(row + 1, 'd', false));
    }
    out += best;
    cursorRow_ = row;
    cursorColumn_ = column;
}

// The bytes that write the unchanged cells between the cursor and column again, when the
// current colours draw them exactly as they are; false when they would not.
bool FrameEncoder::rewriteGap(int row, int column, std::string& out) {
    if (!penKnown_) return false;
    for (int c = cursorColumn_; c < column; ++c) {
        const Look& cell = shown(row, c);
        const Look redrawn{cell.glyph, pen_.foreground, pen_.background, pen_.attributes};
        if (!sameLook(cell, redrawn) || !sameLook(redrawn, cell)) return false;
        appendUtf8(out, cell.glyph);
    }
    return true;
}

void FrameEncoder::setPen(const Look& look, std::string& out) {
    std::string parts;
    const bool colours = style_.colours != ColourMode::None;
    if (!penKnown_) {
        parts = "0";
        pen_ = Look{0, colours ? kUnknownColour : 0, colours ? kUnknownColour : 0, 0};
    }
    if (colours && !isBlank(look) && pen_.foreground != look.foreground) {
        appendColour(parts, style_.colours, true, look.foreground);
        pen_.foreground = look.foreground;
    }
    if (colours && pen_.background != look.background) {
        appendColour(parts, style_.colours, false, look.background);
        pen_.background = look.background;
    }
    const std::uint8_t changed = pen_.attributes ^ look.attributes;
    if (changed & kReverse) appendAttribute(parts, (look.attributes & kReverse) ? "7" : "27");
    if (changed & kUnderline) appendAttribute(parts, (look.attributes & kUnderline) ? "4" : "24");
    pen_.attributes = look.attributes;
    penKnown_ = true;
    if (parts.empty()) return;
    out += "\x1b[";
    out += parts;
    out.push_back('m');
}

void FrameEncoder::put(int row, int column, const Look& look, std::string& out) {
    setPen(look, out);
    appendUtf8(out, look.glyph);
    shown(row, column) = Look{look.glyph, pen_.foreground, pen_.background, pen_.attributes};
    // With autowrap off the cursor stays in the last column; its place there is not relied on.
    cursorColumn_ = column + 1 < columns_ ? column + 1 : -1;
    if (cursorColumn_ < 0) cursorRow_ = -1;
}

}  // namespace nelto
