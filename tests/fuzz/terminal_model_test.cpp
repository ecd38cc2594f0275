// The terminal emulator that checks the frame encoder (in its fuzz target) and both renderers
// (in the byte benchmark): what each sequence does to the cells, so that a checker that
// ignored or misplaced something cannot pass a wrong renderer.

#include "tests/bench/terminal_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nelto::bench::TermColour;
using nelto::bench::TerminalModel;

// Makes a palette colour; a plain TermColour{} in the tests stands for the terminal's default
// colour instead.
TermColour index(std::uint32_t n) {
    return {TermColour::Kind::Index, n};
}
// The value packs red, green and blue as 0xRRGGBB, so 38;2;1;2;3 is expected as 0x010203.
TermColour rgb(std::uint32_t v) {
    return {TermColour::Kind::Rgb, v};
}

std::u32string rowText(const TerminalModel& t, int row, int from, int count) {
    std::u32string text;
    for (int c = from; c < from + count; ++c) text.push_back(t.cell(row, c).glyph);
    return text;
}

TEST(TerminalModel, PlacesTextByEveryCursorMotion) {
    struct Case {
        const char* bytes;
        int row, column;  // where "X" lands, 0-based
    };
    // Sequence parameters count from 1 and the expected cells from 0, so 3;5H puts X at row 2,
    // column 4. In the last case a lands in column 78 and b in column 79; with autowrap off the
    // cursor stays there and X replaces b.
    const Case cases[] = {
        {"\x1b[3;5HX", 2, 4},        {"\x1b[HX", 0, 0},           {"\x1b[2;2H\x1b[3CX", 1, 4},
        {"\x1b[2;5H\x1b[2DX", 1, 2}, {"\x1b[4;4H\x1b[AX", 2, 3},  {"\x1b[4;4H\x1b[2BX", 5, 3},
        {"\x1b[4;4H\x1b[9GX", 3, 8}, {"\x1b[4;4H\x1b[7dX", 6, 3}, {"\x1b[4;4H\bX", 3, 2},
        {"\x1b[4;4H\rX", 3, 0},      {"\x1b[4;4H\nX", 4, 3},      {"\x1b[1;79HabX", 0, 79},
    };
    for (const Case& c : cases) {
        TerminalModel t(80, 30, /*autowrap=*/false);
        t.feed(c.bytes);
        // The + 1 skips the leading escape byte, so that a failure message does not begin with a
        // control character.
        EXPECT_EQ(t.cell(c.row, c.column).glyph, U'X') << c.bytes + 1;
        EXPECT_TRUE(t.unknown().empty()) << c.bytes + 1;
    }
}

TEST(TerminalModel, WrapsOnlyWithAutowrapAndOnlyWhenTheNextCharacterComes) {
    TerminalModel wrapping(80, 30, true);
    // Column 80 is the last, so a fills it and leaves the wrap pending. The glyph 0xffffffff marks
    // a cell that nothing has written or erased yet.
    wrapping.feed("\x1b[1;80Ha");
    EXPECT_EQ(wrapping.cell(1, 0).glyph, 0xffffffffu) << "the wrap waits for a character";
    wrapping.feed("b");
    EXPECT_EQ(wrapping.cell(0, 79).glyph, U'a');
    EXPECT_EQ(wrapping.cell(1, 0).glyph, U'b');

    TerminalModel clipped(80, 30, false);
    clipped.feed("\x1b[1;80Hab");
    EXPECT_EQ(clipped.cell(0, 79).glyph, U'b');
    EXPECT_EQ(clipped.cell(1, 0).glyph, 0xffffffffu);
}

TEST(TerminalModel, ReadsEveryColourFormAndAttribute) {
    struct Case {
        const char* sgr;
        TermColour foreground, background;
        bool reverse, underline;
    };
    // Bright colours continue the palette: 91 gives 91 - 90 + 8 = 9 and 102 gives 100 less, plus
    // 8, so 10. The colon form carries an empty colour space field before red.
    const Case cases[] = {
        {"\x1b[31;42m", index(1), index(2), false, false},
        {"\x1b[91;102m", index(9), index(10), false, false},
        {"\x1b[38;5;200;48;5;19m", index(200), index(19), false, false},
        {"\x1b[38;2;1;2;3;48;2;4;5;6m", rgb(0x010203), rgb(0x040506), false, false},
        {"\x1b[38:2::1:2:3m\x1b[48:2::4:5:6m", rgb(0x010203), rgb(0x040506), false, false},
        {"\x1b[38;5;9m\x1b[39;49m", {}, {}, false, false},
        {"\x1b[7;4m", {}, {}, true, true},
        {"\x1b[7;4m\x1b[27;24m", {}, {}, false, false},
        {"\x1b[31;7m\x1b[m", {}, {}, false, false},
    };
    for (const Case& c : cases) {
        TerminalModel t(80, 30, false);
        t.feed(std::string(c.sgr) + "X");
        const auto& cell = t.cell(0, 0);
        EXPECT_EQ(cell.foreground, c.foreground) << c.sgr + 1;
        EXPECT_EQ(cell.background, c.background) << c.sgr + 1;
        EXPECT_EQ(cell.reverse, c.reverse) << c.sgr + 1;
        EXPECT_EQ(cell.underline, c.underline) << c.sgr + 1;
        EXPECT_TRUE(t.unknown().empty()) << c.sgr + 1;
    }
    // With rgbIndexed the palette number 4 of code 34 arrives as the Rgb value 4, not as Index 4.
    TerminalModel direct(80, 30, false, /*rgbIndexed=*/true);
    direct.feed("\x1b[34mX");
    EXPECT_EQ(direct.cell(0, 0).foreground, rgb(4));
}

TEST(TerminalModel, ErasesInTheCurrentBackground) {
    TerminalModel t(10, 3, false);
    t.feed("abcdefghij\x1b[2;1Habcdefghij\x1b[3;1Habcdefghij");
    // The background is set first because erased cells take it. Then 4X blanks columns 3-6 of row
    // 1, K blanks row 2 from column 8 to the end, and 1K blanks row 3 up to and including column
    // 3.
    t.feed("\x1b[48;5;19m\x1b[1;3H\x1b[4X\x1b[2;8H\x1b[K\x1b[3;3H\x1b[1K");
    EXPECT_EQ(rowText(t, 0, 0, 10), U"ab    ghij");
    EXPECT_EQ(rowText(t, 1, 0, 10), U"abcdefg   ");
    EXPECT_EQ(rowText(t, 2, 0, 10), U"   defghij");
    EXPECT_EQ(t.cell(0, 2).background, index(19));
    EXPECT_EQ(t.cell(0, 6).background, TermColour{});
    t.feed("\x1b[2J");
    EXPECT_EQ(rowText(t, 1, 0, 10), U"          ");
    EXPECT_EQ(t.cell(1, 5).background, index(19));
}

TEST(TerminalModel, ScrollsOnlyInsideTheRegion) {
    TerminalModel t(4, 5, false);
    t.feed("\x1b[1Haaaa\x1b[2Hbbbb\x1b[3Hcccc\x1b[4Hdddd\x1b[5Heeee");
    // Both scrolls happen on row 4, the bottom of region 2-4, so bbbb and cccc leave and dddd ends
    // on row 2. The literal is split because D is a hex digit and would join the \x1b escape.
    t.feed(
        "\x1b[2;4r\x1b[4;1H\x1b"
        "D\n\x1b[r");  // index and line feed at the bottom margin
    EXPECT_EQ(rowText(t, 0, 0, 4), U"aaaa");
    EXPECT_EQ(rowText(t, 1, 0, 4), U"dddd");
    EXPECT_EQ(rowText(t, 2, 0, 4), U"    ");
    EXPECT_EQ(rowText(t, 3, 0, 4), U"    ");
    EXPECT_EQ(rowText(t, 4, 0, 4), U"eeee");
    t.feed("\x1b[2;1H\x1b[L");  // insert a line inside the whole-screen region
    EXPECT_EQ(rowText(t, 2, 0, 4), U"dddd");
}

TEST(TerminalModel, RepeatsTheLastCharacterAndDecodesUtf8AcrossFeeds) {
    TerminalModel t(80, 30, false);
    // The three bytes of U+2591 are split over two feeds, so the decoder must keep its partial
    // state. 3b then adds three copies to the one printed.
    t.feed("\xe2\x96");
    t.feed("\x91\x1b[3b");
    EXPECT_EQ(rowText(t, 0, 0, 4), U"░░░░");
}

TEST(TerminalModel, NotesWhatItDoesNotKnow) {
    TerminalModel t(80, 30, false);
    // Four separate entries are due: a status request, an SGR code, an escape sequence and a
    // control byte.
    t.feed("\x1b[5n\x1b[99m\x1bZ\x01");
    EXPECT_EQ(t.unknown().size(), 4u);
}

}  // namespace
