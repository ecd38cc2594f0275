#include "console/terminal/terminal_type.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nelto {
namespace {

using std::nullopt;

// An unset variable prints as "-" and one set to the empty string as nothing, so the two can be
// told apart in a failure.
std::string describe(const TerminalEnvironment& env) {
    return "TERM " + env.term.value_or("-") + " TMUX " + env.tmux.value_or("-") + " STY " +
           env.sty.value_or("-");
}

TEST(TerminalType, OnlyTerminalsWithoutCursorAddressingAreRefused) {
    struct Case {
        std::optional<std::string> term;
        const char* named;  // as the message names the terminal; nullptr when it is usable
    };
    // The refused names match whole or up to a dash: dumb-emacs-ansi is refused but dumbterm is
    // not, so a bare prefix test would fail here.
    const Case cases[] = {
        {nullopt, "TERM not set"},
        {"", "TERM not set"},
        {"dumb", "TERM=dumb"},
        {"dumb-emacs-ansi", "TERM=dumb-emacs-ansi"},
        {"unknown", "TERM=unknown"},
        {"glasstty", "TERM=glasstty"},
        {"lpr", "TERM=lpr"},
        {"tty33", "TERM=tty33"},
        {"dumb-\x1b[2J", "TERM=dumb-?[2J"},  // no control byte goes to the terminal
        {"xterm", nullptr},
        {"xterm-256color", nullptr},
        {"st-256color", nullptr},
        {"rxvt-unicode-256color", nullptr},
        {"tmux-256color", nullptr},
        {"screen", nullptr},
        {"linux", nullptr},
        {"vt100", nullptr},
        {"xterm-kitty", nullptr},
        {"alacritty", nullptr},
        {"Dumb", nullptr},  // names are case-sensitive, as terminfo's are
        {"dumbterm", nullptr},
        {"my-own-terminal", nullptr},  // unknown: taken to be xterm-like, as before
    };
    for (const auto& c : cases) {
        const TerminalEnvironment env{c.term, nullopt, nullopt};
        const std::optional<std::string> message = unusableTerminalMessage(env);
        if (c.named == nullptr) {
            EXPECT_FALSE(message) << describe(env) << ": " << message.value_or("");
        } else {
            // An empty optional compares unequal to a string, so a missing message fails here
            // without being dereferenced.
            EXPECT_EQ(message, "nelto: this terminal (" + std::string(c.named) +
                                   ") cannot show the full screen; use a terminal emulator of "
                                   "at least 80x30, or --window")
                << describe(env);
        }
    }
}

TEST(TerminalType, AResizeIsAskedOnlyOfXtermRxvtAndVteOutsideAMultiplexer) {
    struct Case {
        TerminalEnvironment env;
        bool multiplexer, mayAsk;
    };
    // TMUX or STY alone marks a multiplexer even under xterm-256color. The xterm-kitty row fails
    // any rule that accepts every name starting with xterm.
    const Case cases[] = {
        {{"xterm", nullopt, nullopt}, false, true},
        {{"xterm-256color", nullopt, nullopt}, false, true},
        {{"rxvt-unicode-256color", nullopt, nullopt}, false, true},
        {{"vte-256color", nullopt, nullopt}, false, true},
        {{"xterm-256color", "/tmp/tmux-0/default,9,0", nullopt}, true, false},
        {{"xterm-256color", nullopt, "1234.pts-0.host"}, true, false},
        {{"xterm-256color", "", ""}, false, true},  // empty: not set
        {{"screen-256color", nullopt, nullopt}, true, false},
        {{"tmux-256color", nullopt, nullopt}, true, false},
        {{"st-256color", nullopt, nullopt}, false, false},
        {{"xterm-kitty", nullopt, nullopt}, false, false},
        {{"linux", nullopt, nullopt}, false, false},
        {{"alacritty", nullopt, nullopt}, false, false},
        {{nullopt, nullopt, nullopt}, false, false},
    };
    for (const auto& c : cases) {
        // Both answers are checked because a refusal to ask has two causes: linux is refused
        // outside a multiplexer, screen-256color inside one.
        EXPECT_EQ(insideMultiplexer(c.env), c.multiplexer) << describe(c.env);
        EXPECT_EQ(mayAskForSize(c.env), c.mayAsk) << describe(c.env);
    }
}

TEST(TerminalType, OnlyAlacrittySendsALineFeedForTheKeypadEnter) {
    struct Case {
        TerminalEnvironment env;
        bool lineFeed;
    };
    const Case cases[] = {
        {{"alacritty", nullopt, nullopt}, true},
        {{"alacritty-direct", nullopt, nullopt}, true},
        {{"xterm-256color", nullopt, nullopt}, false},
        {{"tmux-256color", "/tmp/tmux-0/default,9,0", nullopt}, false},  // tmux sends SS3 M
        {{"st-256color", nullopt, nullopt}, false},
        {{"", nullopt, nullopt}, false},
        {{nullopt, nullopt, nullopt}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sendsLineFeedForKeypadEnter(c.env), c.lineFeed) << describe(c.env);
    }
}

}  // namespace
}  // namespace nelto
