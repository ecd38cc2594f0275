#include "console/terminal/colour_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nelto {
namespace {

using std::nullopt;

TEST(ColourMode, ChosenFromTheEnvironment) {
    struct Case {
        ColourEnvironment env;  // COLORTERM, TERM, TMUX, NO_COLOR
        ColourMode mode;
    };
    // NO_COLOR set to 1 beats even a COLORTERM of truecolor. A COLORTERM of "yes" promises
    // nothing, so TERM decides, and vt100 gets the basic colours. An empty COLORTERM or TMUX
    // counts as unset.
    const Case cases[] = {
        {{"truecolor", "xterm-256color", nullopt, nullopt}, ColourMode::TrueColour},
        {{"24bit", "xterm", nullopt, nullopt}, ColourMode::TrueColour},
        {{"TrueColor", "xterm", nullopt, nullopt}, ColourMode::TrueColour},
        {{nullopt, "xterm-direct", nullopt, nullopt}, ColourMode::TrueColour},
        {{nullopt, "tmux-256color", "/tmp/tmux-0/default,1,0", nullopt}, ColourMode::TrueColour},
        {{nullopt, "xterm-256color", nullopt, nullopt}, ColourMode::Palette256},
        {{"", "screen-256color", "", nullopt}, ColourMode::Palette256},
        {{nullopt, "xterm", nullopt, nullopt}, ColourMode::Basic16},
        {{nullopt, "linux", nullopt, nullopt}, ColourMode::Basic16},
        {{"yes", "vt100", nullopt, nullopt}, ColourMode::Basic16},
        {{nullopt, nullopt, nullopt, nullopt}, ColourMode::Basic16},
        {{"truecolor", "xterm-256color", "/tmp/x", "1"}, ColourMode::None},
        {{nullopt, "xterm-256color", nullopt, ""}, ColourMode::Palette256},  // empty: not set
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseColourMode(c.env), c.mode)
            << c.env.colorTerm.value_or("-") << " " << c.env.term.value_or("-") << " "
            << c.env.tmux.value_or("-") << " " << c.env.noColor.value_or("-");
    }
}

TEST(ColourMode, BackColourEraseOnlyWhereTheTerminalIsKnownToDoIt) {
    struct Case {
        std::optional<std::string> term, tmux;
        bool erases;
    };
    const Case cases[] = {
        {"xterm-256color", std::nullopt, true},
        {"xterm-256color", "/tmp/tmux-1000/default,42,0", false},  // in a tmux pane
        {"XTERM", std::nullopt, true},
        {"tmux-256color", std::nullopt, false},
        {"screen-256color", std::nullopt, false},
        {"linux", std::nullopt, true},
        {"rxvt-unicode-256color", std::nullopt, true},
        {"vte-256color", std::nullopt, true},
        {"alacritty", std::nullopt, true},
        {"vt100", std::nullopt, false},
        {"dumb", std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        ColourEnvironment env;
        env.term = c.term;
        env.tmux = c.tmux;
        EXPECT_EQ(hasBackColourErase(env), c.erases) << c.term.value_or("(unset)");
    }
}

TEST(ColourMode, Utf8WhenTheDecidingLocaleVariableNamesIt) {
    struct Case {
        LocaleEnvironment env;  // LC_ALL, LC_CTYPE, LANG
        bool utf8;
    };
    // The spelling without a hyphen, as in C.utf8, has to be accepted as well.
    const Case cases[] = {
        {{nullopt, nullopt, "en_US.UTF-8"}, true},
        {{nullopt, nullopt, "C.utf8"}, true},
        {{nullopt, "de_DE.UTF-8", "C"}, true},
        {{"C", "de_DE.UTF-8", "en_US.UTF-8"}, false},  // LC_ALL wins
        {{"", "", "en_US.UTF-8"}, true},               // empty ones are skipped
        {{nullopt, nullopt, "POSIX"}, false},
        {{nullopt, nullopt, "en_US.ISO-8859-1"}, false},
        {{nullopt, nullopt, nullopt}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUtf8Locale(c.env), c.utf8)
            << c.env.lcAll.value_or("-") << " " << c.env.lcCtype.value_or("-") << " "
            << c.env.lang.value_or("-");
    }
}

TEST(ColourMode, NearestXterm256ColourFromTheCubeOrTheGreyRamp) {
    struct Case {
        Rgb8 colour;
        int index;
    };
    // Cube levels are 0, 95, 135, 175, 215 and 255, and the index is 16 + 36r + 6g + b. For
    // 0,0,162 the nearest blue level is 175, step 3, which gives 19. Grey 170 is 5 away from the
    // cube's 175 but 2 away from the ramp's 168, so the ramp wins with 232 + 16 = 248.
    const Case cases[] = {
        {{0, 0, 0}, 16},      {{255, 255, 255}, 231}, {{255, 0, 0}, 196},     {{0, 0, 162}, 19},
        {{95, 135, 175}, 67}, {{128, 128, 128}, 244}, {{170, 170, 170}, 248}, {{202, 202, 0}, 184},
        {{8, 8, 8}, 232},     {{238, 238, 238}, 255}, {{0, 202, 162}, 43},
    };
    for (const auto& c : cases) {
        // The int{} makes each channel print as a number; a byte-sized value would print as a
        // character.
        EXPECT_EQ(nearestXterm256(c.colour), c.index)
            << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
    }
}

TEST(ColourMode, NearestAnsiColourMapsTheStandardPaletteExactly) {
    struct Case {
        Rgb8 colour;
        int index;  // in SGR order: black red green yellow blue magenta cyan white, then bright
    };
    // The last two colours are not in the palette. By squared distance 202,202,0 is 12843 from
    // bright yellow 255,255,85 and 14713 from 170,85,0, so 11 is expected, not 3.
    const Case cases[] = {
        {{0, 0, 0}, 0},     {{0, 0, 170}, 4},     {{0, 170, 0}, 2},     {{0, 170, 170}, 6},
        {{170, 0, 0}, 1},   {{170, 0, 170}, 5},   {{170, 85, 0}, 3},    {{170, 170, 170}, 7},
        {{85, 85, 85}, 8},  {{85, 85, 255}, 12},  {{85, 255, 85}, 10},  {{85, 255, 255}, 14},
        {{255, 85, 85}, 9}, {{255, 85, 255}, 13}, {{255, 255, 85}, 11}, {{255, 255, 255}, 15},
        {{0, 0, 162}, 4},   {{202, 202, 0}, 11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearestAnsi16(c.colour), c.index)
            << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
    }
}

}  // namespace
}  // namespace nelto
