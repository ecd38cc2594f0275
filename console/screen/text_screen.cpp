#include "console/screen/text_screen.h"

#include <algorithm>
#include <atomic>

#include "console/screen/fault.h"

namespace nelto {
namespace {

void require(bool condition) {
    if (!condition) throw Fault(kIllegalFunctionCall);
}

// A stamp no change in the process had before.
std::uint64_t nextStamp() {
    // The first stamp is 1, which leaves 0 free to mean "none drawn yet" in operationStamp_. One
    // counter serves all screens, so a screen and its copy never draw the same new stamp. Relaxed
    // order is enough because only uniqueness matters.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

constexpr TextScreen::Row blankRowCells() {
    TextScreen::Row row{};
    row.fill(Cell{});
    return row;
}
constexpr TextScreen::Row kBlankRow = blankRowCells();

}  // namespace

// Levels run from 0 to 63, as in setPaletteEntry. Entries 8-15 are entries 0-7 with 21 added to
// each level, except 14, because entry 6 has 21 instead of 42 in the middle.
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
    // Once set up, a further call leaves text, colours and cursor alone.
    if (setUp_) return;
    operationStamp_ = 0;
    for (int r = 1; r <= kRows; ++r) blankRow(r);
    if (palette_ != standardPalette()) {
        palette_ = standardPalette();
        paletteStamp_ = nextStamp();
    }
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
    // -1 keeps the entry, but the index has already been checked.
    if (colour == -1) return;
    require(colour >= 0 && colour <= 0xFFFFFF);
    // The lowest byte is the first level: 0x3F00 gives {0, 63, 0}. A byte of 64 or more is refused
    // although the whole number is in range.
    const auto level = [colour](int shift) { return static_cast<int>((colour >> shift) & 0xFF); };
    require(level(0) <= 63 && level(8) <= 63 && level(16) <= 63);
    const Rgb entry{static_cast<std::uint8_t>(level(0)), static_cast<std::uint8_t>(level(8)),
                    static_cast<std::uint8_t>(level(16))};
    if (palette_[static_cast<std::size_t>(index)] == entry) return;
    palette_[static_cast<std::size_t>(index)] = entry;
    paletteStamp_ = nextStamp();
    changed();
}

void TextScreen::setColour(int index) {
    require(index >= 0 && index <= 15);
    if (index == colour_) return;
    colour_ = index;
    cursorChanged();
}

void TextScreen::moveCursor(int row, int column) {
    // Stricter than placeCursor: rows outside the viewport are refused except the last one, and so
    // is the column past the right edge.
    require(((row >= top_ && row <= bottom_) || row == kRows) && column >= 1 && column <= kColumns);
    placeCursor(row, column);
}

void TextScreen::placeCursor(int row, int column) {
    require(row >= 1 && row <= kRows && column >= 1 && column <= kColumns + 1);
    if (row == cursorRow_ && column == cursorColumn_) return;
    cursorRow_ = row;
    cursorColumn_ = column;
    cursorChanged();
}

void TextScreen::touch(int row) {
    if (operationStamp_ == 0) operationStamp_ = nextStamp();
    rowStamps_[idx(row)] = operationStamp_;
    changed();
}

void TextScreen::putCharacter(std::uint8_t code) {
    // The break waits for the next character, so filling the last column does not scroll yet. It
    // must come before the cell is looked up, as it moves the cursor.
    if (cursorColumn_ > kColumns) lineBreak();
    Cell& cell = rows_[idx(cursorRow_)][idx(cursorColumn_)];
    const Cell written{code, static_cast<std::uint8_t>(colour_)};
    if (cell != written) {
        cell = written;
        touch(cursorRow_);
    }
    ++cursorColumn_;
}

void TextScreen::writeText(std::string_view text) {
    if (text.empty()) return;
    operationStamp_ = 0;
    for (char c : text) putCharacter(static_cast<std::uint8_t>(c));
    cursorChanged();
}

void TextScreen::writeString(std::string_view text) {
    const std::size_t free =
        cursorColumn_ > kColumns ? 0 : static_cast<std::size_t>(kColumns + 1 - cursorColumn_);
    // Text that does not fit moves whole to the next row. From column 1 a break would gain
    // nothing, so longer text starts there and wraps in putCharacter.
    if (text.size() > free && cursorColumn_ != 1) lineBreak();
    writeText(text);
}

void TextScreen::lineBreak() {
    operationStamp_ = 0;
    cursorColumn_ = 1;
    // A break on the last row continues at the viewport's bottom and scrolls it, even when that
    // row lies outside the viewport.
    if (cursorRow_ == kRows) cursorRow_ = bottom_;
    if (cursorRow_ == bottom_) {
        scrollViewport();
    } else {
        ++cursorRow_;
    }
    cursorChanged();
}

void TextScreen::writeLine(std::string_view text) {
    writeString(text);
    lineBreak();
}

// The scroll stamp is drawn first, and lineBreak has reset operationStamp_, so rows the scroll
// changes carry later stamps than scrollStamp_. Copying from the top down reads each row before it
// is overwritten.
void TextScreen::scrollViewport() {
    scrollStamp_ = nextStamp();
    for (int r = top_; r < bottom_; ++r) {
        if (rows_[idx(r)] == rows_[idx(r + 1)]) continue;
        rows_[idx(r)] = rows_[idx(r + 1)];
        touch(r);
    }
    blankRow(bottom_);
}

void TextScreen::blankRow(int row) {
    if (rows_[idx(row)] == kBlankRow) return;
    rows_[idx(row)] = kBlankRow;
    touch(row);
}

void TextScreen::setTextViewport(int top, int bottom) {
    require(top >= 1 && top <= bottom && bottom <= kRows);
    top_ = top;
    bottom_ = bottom;
    placeCursor(top, 1);
}

void TextScreen::clearScreen(ClearKind kind) {
    require(kind == ClearKind::AllRows || kind == ClearKind::LastRow);
    operationStamp_ = 0;
    if (kind == ClearKind::AllRows) {
        for (int r = 1; r <= kRows; ++r) blankRow(r);
    } else {
        blankRow(kRows);
    }
    // The cursor goes to the viewport's top even when only the last row was cleared.
    placeCursor(top_, 1);
}

void TextScreen::setCursorMark(CursorMark mark) {
    if (mark == mark_) return;
    mark_ = mark;
    changed();
}

void TextScreen::eraseCells(int row, int column, int count) {
    require(row >= 1 && row <= kRows && column >= 1 && column <= kColumns && count >= 0);
    operationStamp_ = 0;
    // Counts cells from 0 across rows, so a run continues on the next row; row 2, column 1 is
    // position kColumns. The end is capped at the last cell.
    auto position = static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
    const std::size_t end =
        std::min(position + static_cast<std::size_t>(count), std::size_t{kRows} * kColumns);
    for (; position < end; ++position) {
        Cell& cell = rows_[position / kColumns][position % kColumns];
        if (cell == Cell{}) continue;
        cell = Cell{};
        touch(static_cast<int>(position / kColumns) + 1);
    }
}

void TextScreen::eraseToRowEnd() {
    if (cursorColumn_ <= kColumns)
        eraseCells(cursorRow_, cursorColumn_, kColumns + 1 - cursorColumn_);
}

void TextScreen::setCell(int row, int column, Cell cell) {
    require(row >= 1 && row <= kRows && column >= 1 && column <= kColumns && cell.colour < 16);
    Cell& now = rows_[idx(row)][idx(column)];
    if (now == cell) return;
    operationStamp_ = 0;
    now = cell;
    touch(row);
}

void TextScreen::restoreRows(const TextScreen& earlier) {
    operationStamp_ = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // A row that kept its stamp holds what it held when earlier was copied. One given back
        // its earlier cells holds again what its earlier stamp stands for, so it takes that back.
        if (rowStamps_[r] == earlier.rowStamps_[r]) continue;
        rows_[r] = earlier.rows_[r];
        rowStamps_[r] = earlier.rowStamps_[r];
        // Called directly because touch would replace the restored stamp with a new one.
        changed();
    }
}

// Gives the raw cell codes, not UTF-8, with blanks at the end kept and colours left out.
std::string TextScreen::rowText(int row) const {
    std::string text;
    text.reserve(kColumns);
    for (const Cell& c : rows_[idx(row)]) text.push_back(static_cast<char>(c.code));
    return text;
}

}  // namespace nelto
