#pragma once
// What the terminal's type (TERM) and the multiplexer variables say about the terminal before
// anything is sent to it: whether it can show the full screen at all, whether it is a tmux or
// GNU screen pane, and whether it may grow when asked to. Pure: the values are passed in.

#include <optional>
#include <string>

namespace nelto {

// The environment variables that describe the terminal; nullopt when unset.
struct TerminalEnvironment {
    std::optional<std::string> term;  // TERM
    std::optional<std::string> tmux;  // TMUX: inside a tmux pane
    std::optional<std::string> sty;   // STY: inside a GNU screen window
};

// The environment of this process.
TerminalEnvironment processTerminalEnvironment();

// Nothing when the terminal can move its cursor to any cell; otherwise the one line (without
// the line end) that says it cannot show the screen. TERM unset or empty, dumb, and the few
// terminal types whose terminfo entry has no cursor addressing (dumb, glass and printing
// terminals) cannot; every other name, known or not, is taken to be one that can.
std::optional<std::string> unusableTerminalMessage(const TerminalEnvironment& env);

// True inside a tmux pane or a GNU screen window, whose size belongs to the multiplexer.
bool insideMultiplexer(const TerminalEnvironment& env);

// True when the terminal may take xterm's request to resize its window (CSI 8 ; rows ; cols t):
// the xterm, rxvt and VTE families (kitty, which calls itself xterm-kitty, ignores it), outside
// a multiplexer. Seen honoured by xterm with allowWindowOps, rxvt-unicode and xfce4-terminal;
// terminals that do not honour it ignore it.
bool mayAskForSize(const TerminalEnvironment& env);

// True when TERM names alacritty (alacritty, alacritty-direct), which sends a lone LF for the
// keypad's Enter whatever the keypad mode, and for Ctrl+J: there a lone LF is the keypad's Enter.
// Seen with alacritty 0.11 under Xvfb.
bool sendsLineFeedForKeypadEnter(const TerminalEnvironment& env);

}  // namespace nelto
