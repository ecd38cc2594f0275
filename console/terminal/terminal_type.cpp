#include "console/terminal/terminal_type.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/terminal/environment_variable.h"

namespace nelto {
namespace {

// Terminal types of ncurses' database without cursor addressing (no "cup") that a TERM can
// still name today: the generic dumb and glass terminals, a line printer, Plan 9's 9term and
// the Teletypes. Every other entry without it is a building block ("xterm+keypad") or a
// terminal of the 1970s; a name that is missing here is taken to address its cursor.
constexpr std::array<std::string_view, 14> kNoCursorAddressing{
    "dumb",    "dumb-emacs-ansi", "unknown", "glasstty", "elks-glasstty", "vanilla", "lpr",
    "printer", "9term",           "tty33",   "tty35",    "tty37",         "tty40",   "tty43",
};

// The terminal families that may resize their window when asked (xterm's window operation).
constexpr std::array<std::string_view, 3> kResizableFamilies{"xterm", "rxvt", "vte"};

// The text with every control byte shown as "?", so that it can go to a terminal.
std::string printable(std::string text) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    return text;
}

bool addressesCursor(std::string_view term) {
    if (term.starts_with("dumb-")) return false;
    return std::find(kNoCursorAddressing.begin(), kNoCursorAddressing.end(), term) ==
           kNoCursorAddressing.end();
}

}  // namespace

TerminalEnvironment processTerminalEnvironment() {
    return {environmentVariable("TERM"), environmentVariable("TMUX"), environmentVariable("STY")};
}

std::optional<std::string> unusableTerminalMessage(const TerminalEnvironment& env) {
    std::string named;
    if (!setAndNotEmpty(env.term)) {
        named = "TERM not set";
    } else if (!addressesCursor(*env.term)) {
        named = "TERM=" + printable(*env.term);
    } else {
        return std::nullopt;
    }
    return "nelto: this terminal (" + named +
           ") cannot show the full screen; use a terminal emulator of at least 80x30, or "
           "--window";
}

bool insideMultiplexer(const TerminalEnvironment& env) {
    if (setAndNotEmpty(env.tmux) || setAndNotEmpty(env.sty)) return true;
    const std::string_view term = env.term ? std::string_view(*env.term) : std::string_view();
    return term.starts_with("screen") || term.starts_with("tmux");
}

bool mayAskForSize(const TerminalEnvironment& env) {
    if (insideMultiplexer(env) || !env.term) return false;
    const std::string_view term = *env.term;
    if (term.starts_with("xterm-kitty")) return false;  // kitty ignores it: no wait for nothing
    return std::any_of(kResizableFamilies.begin(), kResizableFamilies.end(),
                       [term](std::string_view family) { return term.starts_with(family); });
}

bool sendsLineFeedForKeypadEnter(const TerminalEnvironment& env) {
    return env.term && env.term->starts_with("alacritty");
}

}  // namespace nelto
