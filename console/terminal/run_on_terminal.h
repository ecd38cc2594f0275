#pragma once
// The program run on the terminal it was started from, which is restored on every way out.

#include <functional>

#include "console/screen/console.h"
#include "console/terminal/frame_encoder.h"

namespace nelto {

// The frame style this process's environment asks for: the colour mode from COLORTERM, TERM,
// TMUX and NO_COLOR, UTF-8 glyphs when the locale's character set is UTF-8.
FrameStyle environmentFrameStyle();

// Runs the program on the terminal of standard input and output and returns its exit status,
// restoring the terminal on every way out: return, endProgram (ProgramEnd), an exception (its
// message goes to standard error after the restore, status 1) and the signals TerminalState
// handles. When there is no terminal, or TERM names one that cannot address its cursor (see
// unusableTerminalMessage), it prints one line to standard error and returns 1 without
// touching anything.
int runOnTerminal(const std::function<int(Console&)>& program);

// True when there is a terminal runOnTerminal could run on: standard input and output, or the
// controlling terminal. Only looks (isatty, opening /dev/tty and closing it again); the
// terminal's modes are left alone.
bool terminalAvailable();

}  // namespace nelto
