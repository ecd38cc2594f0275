#pragma once
// What a terminal should show for a text screen, cell by cell, in a given colour mode: the
// target both renderers are checked against and the grid the ncurses replay is asked to draw.

#include <vector>

#include "console/screen/text_screen.h"
#include "console/terminal/colour_mode.h"
#include "tests/bench/terminal_model.h"

namespace nelto::bench {

// The 80x30 cells row by row. Glyphs as Unicode; colours as the mode sends them (the 16 ANSI
// colours and xterm's 256 as indices, 24-bit as RGB). The line reader's cursor mark is drawn the
// way an exclusive-or cursor in the current colour shows: a block swaps in the current colour,
// a lower half is the lower half block on a blank cell and an underline on a glyph.
std::vector<TermCell> screenLooks(const TextScreen& screen, ColourMode mode);

// True when the terminal shows the cells; the foreground of a plain blank does not count.
bool showsCells(const TerminalModel& terminal, const std::vector<TermCell>& cells);

}  // namespace nelto::bench
