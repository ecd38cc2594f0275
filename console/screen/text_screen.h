#pragma once
// The 80x30 text screen: cells, palette, colour, cursor, viewport and every write rule. No I/O.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nelto {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 30;

// One cell: a code page 437 character and the palette index of its glyph. The background of
// every cell is palette entry 0.
struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t colour = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A palette colour as red, green and blue levels 0-63.
struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 8-bit value that shows a 6-bit level: round(255 v / 63).
constexpr std::uint8_t levelTo8Bit(std::uint8_t level) {
    return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

// The packed form red + 256 green + 65536 blue of a colour.
constexpr std::int32_t packColour(Rgb c) {
    return c.red + 256 * c.green + 65536 * c.blue;
}

// How the line reader marks its cursor cell while it waits for a key. The mark is drawn by the
// display over the cell; the cell itself never changes.
enum class CursorMark { None, Block, LowerHalf };

// What clearScreen blanks.
enum class ClearKind : std::uint8_t {
    AllRows = 0,  // every row of the screen
    LastRow = 1,  // row 30 only
};

class TextScreen {
  public:
    using Row = std::array<Cell, kColumns>;
    using Grid = std::array<Row, kRows>;

    TextScreen();

    // The first call establishes the screen: all cells blank, the standard palette, colour 15,
    // viewport rows 1-29, cursor at row 1, column 1. Later calls change nothing at all.
    void setUpScreen();
    bool isSetUp() const { return setUp_; }

    // Sets palette entry 0-15 from a packed colour; -1 leaves it unchanged.
    void setPaletteEntry(int index, std::int64_t colour);
    // Sets the current colour 0-15, given to every character written.
    void setColour(int index);
    // Moves the cursor to a row of the viewport (or row 30) and a column 1-80.
    void moveCursor(int row, int column);
    // Sets the cursor to any row 1-30 and column 1-81; only the line reader uses it.
    void placeCursor(int row, int column);
    // Writes the bytes in order at the cursor, wrapping after column 80, with no fit rule.
    void writeText(std::string_view text);
    // Breaks the line first when the text does not fit the rest of the row, then writes it.
    void writeString(std::string_view text);
    // Moves to column 1 of the next row, scrolling the viewport on its bottom row.
    void lineBreak();
    // writeString followed by lineBreak.
    void writeLine(std::string_view text);
    // Sets the viewport to rows top-bottom and moves the cursor to row top, column 1.
    void setTextViewport(int top, int bottom);
    // Blanks all rows, or only row 30; the cursor goes to the viewport's top row.
    void clearScreen(ClearKind kind = ClearKind::AllRows);
    // Sets the line reader's cursor mark, shown at the cursor cell.
    void setCursorMark(CursorMark mark);
    // Blanks count cells from row, column on, continuing on the next row after column 80, as
    // clearing does (a space on palette entry 0). Nothing moves; the cursor stays.
    void eraseCells(int row, int column, int count);
    // Blanks the cells from the cursor to the end of its row; nothing at a pending wrap.
    void eraseToRowEnd();
    // Puts a cell back as it was, character and colour; nothing moves, the cursor stays.
    void setCell(int row, int column, Cell cell);
    // Puts back the cells of every row that changed since earlier was copied from this screen,
    // with the stamps they had then; palette, colour, cursor and viewport stay as they are.
    void restoreRows(const TextScreen& earlier);

    const Cell& cell(int row, int column) const { return rows_[idx(row)][idx(column)]; }
    const Row& row(int row) const { return rows_[idx(row)]; }
    // The characters of a row as code page 437 bytes, 80 of them.
    std::string rowText(int row) const;
    const Rgb& paletteEntry(int index) const { return palette_[static_cast<std::size_t>(index)]; }
    int colour() const { return colour_; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    int viewportTop() const { return top_; }
    int viewportBottom() const { return bottom_; }
    CursorMark cursorMark() const { return mark_; }
    // Grows on every change that alters what is shown: a cell that now holds another character
    // or colour, a palette entry, the cursor mark, and the cursor or the current colour while
    // the mark is shown. Writing what a cell already holds changes nothing.
    std::uint64_t version() const { return version_; }
    // When a row's cells last changed, as a stamp unique in the process: every change of a row
    // gives it a new one, and a copy of the screen keeps the stamps it had. So a row whose
    // stamp is the one it had when it was last looked at holds what it held then, in this
    // screen and in every copy of it. The rows of a screen never written to have stamp 0.
    std::uint64_t rowStamp(int row) const { return rowStamps_[idx(row)]; }
    // The same for the palette; 0 while it is the standard palette it started with.
    std::uint64_t paletteStamp() const { return paletteStamp_; }
    // A new stamp whenever the viewport's rows move up; 0 before they first do.
    std::uint64_t scrollStamp() const { return scrollStamp_; }

    // The palette of a freshly set-up screen.
    static const std::array<Rgb, 16>& standardPalette();

  private:
    static std::size_t idx(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }
    void putCharacter(std::uint8_t code);
    void scrollViewport();
    void blankRow(int row);
    void changed() { ++version_; }
    // Marks a row as changed by the operation under way; its rows share one new stamp.
    void touch(int row);
    // A change of the cursor or the current colour, which shows only through the cursor mark.
    void cursorChanged() {
        if (mark_ != CursorMark::None) changed();
    }

    Grid rows_{};
    std::array<Rgb, 16> palette_{};
    int colour_ = 15;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;  // 81 means the row is full and a wrap is pending
    int top_ = 1;
    int bottom_ = 29;
    bool setUp_ = false;
    CursorMark mark_ = CursorMark::None;
    std::uint64_t version_ = 0;
    std::array<std::uint64_t, kRows> rowStamps_{};
    std::uint64_t paletteStamp_ = 0;
    std::uint64_t scrollStamp_ = 0;
    std::uint64_t operationStamp_ = 0;  // the stamp of the change under way, 0 before its first row
};

}  // namespace nelto
