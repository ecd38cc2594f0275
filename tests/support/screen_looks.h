#pragma once
// What a terminal should show for a text screen, cell by cell, in a given colour mode: the target
// the frame encoder's fuzz target and the byte benchmark check both renderers against, and the
// grid the benchmark's ncurses replay is asked to draw.

#include <vector>

#include "console/screen/text_screen.h"
#include "console/terminal/colour_mode.h"
#include "tests/support/terminal_model.h"

namespace nelto::testing {

// The 80x30 cells row by row. Glyphs as Unicode; colours in the form the mode sends them (the 16
// ANSI colours, xterm's 256, 24-bit RGB). The line reader's cursor mark is drawn the way an
// exclusive-or cursor in the current colour shows: a block swaps in the current colour, a lower
// half is the lower half block on a blank cell and an underline on a glyph.
std::vector<EmulatedCell> screenLooks(const TextScreen& screen, ColourMode mode);

// True when the terminal shows the cells: every one written, in the same colours whichever
// indexed form named them; the foreground of a plain blank does not count.
bool showsCells(const TerminalModel& terminal, const std::vector<EmulatedCell>& cells);

}  // namespace nelto::testing
