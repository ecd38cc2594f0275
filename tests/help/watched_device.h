#pragma once
// Test helpers for full-screen pages: what the user saw at every wait, and rows as shown text.

#include <string>
#include <vector>

#include "console/screen/cp437.h"
#include "console/screen/text_screen.h"
#include "console/screen/utf8.h"
#include "tests/support/scripted_device.h"

namespace nelto::testing {

// A scripted device that keeps the screen as presented whenever the program waits for input.
class WatchedDevice : public ScriptedDevice {
  public:
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override {
        if (timeout.count() != 0) shownAtWaits_.push_back(lastFrame().value_or(TextScreen{}));
        ScriptedDevice::readInput(timeout, events);  // a busy loop fails with RunawayWork
    }

    // The presented screen at each wait for input, oldest first.
    const std::vector<TextScreen>& shownAtWaits() const { return shownAtWaits_; }

  private:
    std::vector<TextScreen> shownAtWaits_;
};

// The text written on a row, as its glyphs in UTF-8: the cells up to the last one that was
// written (a blank cell has colour 0, a written blank the colour it was written in), so
// trailing blanks of a written text count and an untouched row gives "".
inline std::string shownText(const TextScreen& screen, int row) {
    int last = 0;
    for (int column = 1; column <= kColumns; ++column) {
        if (!(screen.cell(row, column) == Cell{})) last = column;
    }
    std::string text;
    for (int column = 1; column <= last; ++column) {
        appendUtf8(text, cp437ToUnicode(screen.cell(row, column).code));
    }
    return text;
}

// Every row's shown text, rows 1 to 30 at indices 0 to 29.
inline std::vector<std::string> shownRows(const TextScreen& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= kRows; ++row) rows.push_back(shownText(screen, row));
    return rows;
}

// The palette indices of every written cell.
inline std::vector<int> writtenColours(const TextScreen& screen) {
    std::vector<int> colours;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = screen.cell(row, column);
            if (!(cell == Cell{})) colours.push_back(cell.colour);
        }
    }
    return colours;
}

}  // namespace nelto::testing
