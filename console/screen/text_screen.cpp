#include "console/screen/text_screen.h"

#include <algorithm>

#include "console/screen/fault.h"

namespace nelto {
namespace {

void require(bool condition) {
    if (!condition) throw Fault(kIllegalFunctionCall);
}

}  // namespace

const std::array<Rgb, 16>& TextScreen::standardPalette() {
    static const std::array<Rgb, 16> palette{{{0, 0, 0},
                                              {0, 0, 42},
                                              {0, 42, 0},
                                              {0, 42, 42},
                                              {42, 0, 0},
                                              {42, 0, 42},
                                              {42, 21, 0},
                                              {42, 42, 42},
                                              {21, 21, 21},
                                              {21, 21, 63},
                                              {21, 63, 21},
                                              {21, 63, 63},
                                              {63, 21, 21},
                                              {63, 21, 63},
                                              {63, 63, 21},
                                              {63, 63, 63}}};
    return palette;
}

TextScreen::TextScreen() : palette_(standardPalette()) {}

void TextScreen::setUpScreen() {
    if (setUp_) return;
    for (auto& r : rows_) r.fill(Cell{});
    palette_ = standardPalette();
    colour_ = 15;
    top_ = 1;
    bottom_ = 29;
    cursorRow_ = 1;
    cursorColumn_ = 1;
    mark_ = CursorMark::None;
    setUp_ = true;
    changed();
}

void TextScreen::setPaletteEntry(int index, std::int64_t colour) {
    require(index >= 0 && index <= 15);
    if (colour == -1) return;
    require(colour >= 0 && colour <= 0xFFFFFF);
    const auto level = [colour](int shift) { return static_cast<int>((colour >> shift) & 0xFF); };
    require(level(0) <= 63 && level(8) <= 63 && level(16) <= 63);
    palette_[static_cast<std::size_t>(index)] = Rgb{static_cast<std::uint8_t>(level(0)),
                                   static_cast<std::uint8_t>(level(8)),
                                   static_cast<std::uint8_t>(level(16))};
    changed();
}

void TextScreen::setColour(int index) {
    require(index >= 0 && index <= 15);
    colour_ = index;
}

void TextScreen::moveCursor(int row, int column) {
    require(((row >= top_ && row <= bottom_) || row == kRows) && column >= 1 &&
            column <= kColumns);
    cursorRow_ = row;
    cursorColumn_ = column;
    changed();
}

void TextScreen::placeCursor(int row, int column) {
    require(row >= 1 && row <= kRows && column >= 1 && column <= kColumns + 1);
    cursorRow_ = row;
    cursorColumn_ = column;
    changed();
}

void TextScreen::putCharacter(std::uint8_t code) {
    if (cursorColumn_ > kColumns) lineBreak();
    rows_[idx(cursorRow_)][idx(cursorColumn_)] = Cell{code, static_cast<std::uint8_t>(colour_)};
    ++cursorColumn_;
}

void TextScreen::writeText(std::string_view text) {
    for (char c : text) putCharacter(static_cast<std::uint8_t>(c));
    changed();
}

void TextScreen::writeString(std::string_view text) {
    const std::size_t free =
        cursorColumn_ > kColumns ? 0 : static_cast<std::size_t>(kColumns + 1 - cursorColumn_);
    if (text.size() > free && cursorColumn_ != 1) lineBreak();
    writeText(text);
}

void TextScreen::lineBreak() {
    cursorColumn_ = 1;
    if (cursorRow_ == kRows) cursorRow_ = bottom_;
    if (cursorRow_ == bottom_) {
        scrollViewport();
    } else {
        ++cursorRow_;
    }
    changed();
}

void TextScreen::writeLine(std::string_view text) {
    writeString(text);
    lineBreak();
}

void TextScreen::scrollViewport() {
    for (int r = top_; r < bottom_; ++r) rows_[idx(r)] = rows_[idx(r + 1)];
    blankRow(bottom_);
}

void TextScreen::blankRow(int row) { rows_[idx(row)].fill(Cell{}); }

void TextScreen::setTextViewport(int top, int bottom) {
    require(top >= 1 && top <= bottom && bottom <= kRows);
    top_ = top;
    bottom_ = bottom;
    cursorRow_ = top;
    cursorColumn_ = 1;
    changed();
}

void TextScreen::clearScreen(int kind) {
    require(kind == 0 || kind == 1);
    if (kind == 0) {
        for (int r = 1; r <= kRows; ++r) blankRow(r);
    } else {
        blankRow(kRows);
    }
    cursorRow_ = top_;
    cursorColumn_ = 1;
    changed();
}

void TextScreen::setCursorMark(CursorMark mark) {
    mark_ = mark;
    changed();
}

void TextScreen::eraseCells(int row, int column, int count) {
    require(row >= 1 && row <= kRows && column >= 1 && column <= kColumns && count >= 0);
    auto position = static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
    const std::size_t end =
        std::min(position + static_cast<std::size_t>(count), std::size_t{kRows} * kColumns);
    for (; position < end; ++position) {
        rows_[position / kColumns][position % kColumns] = Cell{};
    }
    changed();
}

void TextScreen::restoreGrid(const Grid& grid) {
    rows_ = grid;
    changed();
}

std::string TextScreen::rowText(int row) const {
    std::string text;
    text.reserve(kColumns);
    for (const Cell& c : rows_[idx(row)]) text.push_back(static_cast<char>(c.code));
    return text;
}

}  // namespace nelto
