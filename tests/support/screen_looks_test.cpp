// The looks of a text screen and the check that a terminal shows them: what the frame encoder's
// fuzz target and the byte benchmark hold both renderers to, so a check that passed a wrong
// terminal would let a wrong renderer through.

#include "tests/support/screen_looks.h"

#include <gtest/gtest.h>

#include <string>

#include "console/terminal/frame_encoder.h"

namespace {

using namespace nelto;
using nelto::testing::EmulatedCell;
using nelto::testing::Repertoire;
using nelto::testing::screenLooks;
using nelto::testing::showsCells;
using nelto::testing::TerminalModel;
using Form = nelto::testing::SgrColour::Form;

constexpr nelto::testing::TerminalOptions kXterm{.repertoire = Repertoire::Xterm};

TextScreen sampleScreen() {
    TextScreen screen;
    screen.setUpScreen();
    screen.setColour(14);
    screen.moveCursor(1, 1);
    screen.writeText(std::string(80, static_cast<char>(176)));
    screen.setColour(7);
    screen.moveCursor(6, 5);
    screen.writeText("   f =  10.50 MHz");
    return screen;
}

// A terminal that the frame encoder drew the screen on.
TerminalModel drawn(const TextScreen& screen, ColourMode mode) {
    FrameEncoder encoder({mode, true});
    TerminalModel terminal(kColumns, kRows, kXterm);
    terminal.feed(encoder.encode(screen));
    return terminal;
}

TEST(ScreenLooks, TakeTheColoursInTheFormOfTheMode) {
    const TextScreen screen = sampleScreen();
    struct Case {
        ColourMode mode;
        Form form;
    };
    for (const Case c :
         {Case{ColourMode::TrueColour, Form::Rgb}, Case{ColourMode::Palette256, Form::Xterm256},
          Case{ColourMode::Basic16, Form::Ansi16}}) {
        const std::vector<EmulatedCell> looks = screenLooks(screen, c.mode);
        ASSERT_EQ(looks.size(), static_cast<std::size_t>(kColumns * kRows));
        EXPECT_EQ(looks[0].glyph, U'░');
        EXPECT_EQ(looks[0].foreground.form, c.form);
        EXPECT_EQ(looks[0].background.form, c.form);
        EXPECT_EQ(looks[5 * kColumns + 7].glyph, U'f');
        EXPECT_NE(looks[5 * kColumns + 7].foreground, looks[0].foreground);
        EXPECT_TRUE(showsCells(drawn(screen, c.mode), looks));
    }
}

TEST(ScreenLooks, DrawTheBlockMarkInTheCurrentColourSwapped) {
    TextScreen screen = sampleScreen();
    screen.moveCursor(30, 1);  // entries 4 and 3 as glyph colours, to compare the mark with
    screen.setColour(4);
    screen.writeText("\x03");
    screen.setColour(3);
    screen.writeText("\x03");
    const TextScreen unmarked = screen;
    screen.setColour(4);
    screen.moveCursor(6, 8);  // the "f", in colour 7
    screen.setCursorMark(CursorMark::Block);
    const auto looks = screenLooks(screen, ColourMode::Palette256);
    const EmulatedCell& mark = looks[5 * kColumns + 7];
    EXPECT_EQ(mark.glyph, U'f');
    EXPECT_EQ(mark.background, looks[29 * kColumns].foreground) << "entry 4, the current colour";
    EXPECT_EQ(mark.foreground, looks[29 * kColumns + 1].foreground) << "entry 3, 7 xor 4";
    EXPECT_TRUE(showsCells(drawn(screen, ColourMode::Palette256), looks));
    EXPECT_FALSE(showsCells(drawn(unmarked, ColourMode::Palette256), looks))
        << "a terminal without the mark";
}

// SGR for one of the 16 colours as a foreground or a background.
std::string ansi(std::uint32_t n, bool foreground) {
    const std::uint32_t base = foreground ? 30 : 40;
    return std::to_string(n < 8 ? base + n : base + 60 + n - 8);
}

TEST(ScreenLooks, AreNotShownByATerminalThatDiffersInAnyCell) {
    const TextScreen screen = sampleScreen();
    const auto looks = screenLooks(screen, ColourMode::Basic16);
    ASSERT_TRUE(showsCells(drawn(screen, ColourMode::Basic16), looks));
    EXPECT_FALSE(showsCells(TerminalModel(kColumns, kRows, kXterm), looks)) << "nothing written";

    const std::uint32_t background = looks[0].background.value, band = looks[0].foreground.value;
    const std::string inBand = "\x1b[0;" + ansi(band, true) + ";" + ansi(background, false) + "m";
    const std::string shade = "\xe2\x96\x91";
    struct Case {
        std::string bytes;  // written over the drawn screen
        bool shown;
    };
    const Case cases[] = {
        {"\x1b[1;1H" + inBand + shade, true},               // the band's first cell as it is
        {"\x1b[1;1H" + inBand + "x", false},                // another glyph
        {"\x1b[1;1H" + inBand + "\x1b[4m" + shade, false},  // underlined
        {"\x1b[1;1H\x1b[0;" + ansi(band, true) + ";48;2;0;0;0m" + shade, false},
        // The same colours in another form, or swapped and shown in reverse video.
        {"\x1b[1;1H\x1b[0;" + ansi(band, true) + ";48;5;" + std::to_string(background) + "m" +
             shade,
         true},
        {"\x1b[1;1H\x1b[0;" + ansi(background, true) + ";" + ansi(band, false) + ";7m" + shade,
         true},
        {"\x1b[6;8H" + inBand + "f", false},  // the "f" in the band's colour
        // A blank's foreground is not seen.
        {"\x1b[12;1H\x1b[0;" + ansi(band == 1 ? 2 : 1, true) + ";" + ansi(background, false) + "m ",
         true},
        {"\x1b[12;1H\x1b[0;" + ansi(band, true) + ";" + ansi(band, false) + "m ", false},
    };
    for (const Case& c : cases) {
        TerminalModel terminal = drawn(screen, ColourMode::Basic16);
        terminal.feed(c.bytes);
        ASSERT_TRUE(terminal.errors().empty()) << terminal.errors().front();
        EXPECT_EQ(showsCells(terminal, looks), c.shown) << c.bytes.substr(1);
    }
}

}  // namespace
