#pragma once
// What the main screen's lines last covered, and what stood under them, so that a line written
// again shorter than before, or taken away, leaves no tail of its earlier text and gives back what
// that text covered.

#include <array>
#include <cstdint>

#include "console/screen/text_screen.h"

namespace nelto {

// A cell as one number counting along the rows: (row - 1) * 80 + column - 1. A pending wrap
// after column 80 is the same number as column 1 of the next row.
constexpr int cellNumber(int row, int column) {
    return (row - 1) * kColumns + (column - 1);
}

// A line is known by the cell it starts at. Before a write of a line, covering notes what the
// cells it is about to cover show, where that is not the line's own earlier text; after it,
// written tells the cells it covered. Of the cells its previous write covered beyond the new end,
// those that still hold the character and colour that write put there are given back what stood
// under them (with the line it belonged to), and those that hold anything else are left alone
// (another line, or any other write, put it there since). A later write of the very same
// character and colour cannot be told apart from the line's own.
class LineCover {
  public:
    LineCover();

    // A line starting at cell start is about to be written over the cells [start, end).
    void covering(const TextScreen& screen, int start, int end);
    // A line starting at cell start has just been written over the cells [start, end).
    void written(TextScreen& screen, int start, int end);
    // Takes the line starting at cell start away: its cells show again what stood under them.
    void erase(TextScreen& screen, int start) { written(screen, start, start); }
    // Forgets every line, as when the screen has been cleared.
    void forget();

  private:
    static constexpr int kCells = kRows * kColumns;
    // Which line last wrote a cell (its start, -1 for none) and what it wrote there; and what
    // stood under that, with the line it belonged to (-1 for none).
    struct Mark {
        std::int16_t line = -1;
        Cell cell;
        std::int16_t underLine = -1;
        Cell under;
    };
    // Whether the cell still shows what the line wrote there.
    bool owns(const TextScreen& screen, int number, int line) const;

    std::array<Mark, kCells> marks_;
    std::array<std::int16_t, kCells> ends_;  // for each start: where its last write ended
};

}  // namespace nelto
