// The terminal model that checks the frame encoder (in its tests and its fuzz target) and both
// renderers (in the byte benchmark): what each sequence does to the cells, so that a checker that
// ignored or misplaced something cannot pass a wrong renderer; and what each repertoire refuses,
// so that a frame with a sequence no frame may hold fails its test.

#include "tests/support/terminal_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using nelto::testing::EmulatedCell;
using nelto::testing::Repertoire;
using nelto::testing::SgrColour;
using nelto::testing::TerminalModel;
using nelto::testing::TerminalOptions;
using Form = SgrColour::Form;

constexpr TerminalOptions kXterm{.repertoire = Repertoire::Xterm};

SgrColour ansi(std::uint32_t n) {
    return {Form::Ansi16, n};
}
SgrColour xterm256(std::uint32_t n) {
    return {Form::Xterm256, n};
}
SgrColour rgb(std::uint32_t v) {
    return {Form::Rgb, v};
}

std::u32string rowText(const TerminalModel& t, int row, int count) {
    return t.rowText(row).substr(0, static_cast<std::size_t>(count));
}

// The bytes as a C string literal, for messages.
std::string shown(std::string_view bytes) {
    return ::testing::PrintToString(std::string(bytes));
}

std::string firstError(const TerminalModel& t) {
    return t.errors().empty() ? "" : t.errors().front();
}

// Save and restore the cursor, and index ("\x1b7" would be read as one escape).
const std::string kSave = std::string("\x1b") + "7", kRestore = std::string("\x1b") + "8",
                  kIndex = std::string("\x1b") + "D";

TEST(TerminalModel, PlacesTextByEveryCursorMotion) {
    struct Case {
        std::string bytes;
        int row, column;  // where "X" lands, 1-based
        bool inFrame;     // taken without an error in the frame repertoire too
    };
    const Case cases[] = {
        {"\x1b[3;5HX", 3, 5, true},
        {"\x1b[HX", 1, 1, true},
        {"\x1b[2;2H\x1b[3CX", 2, 5, true},
        {"\x1b[2;5H\x1b[2DX", 2, 3, true},
        {"\x1b[4;4H\x1b[AX", 3, 4, true},
        {"\x1b[4;4H\x1b[2BX", 6, 4, true},
        {"\x1b[4;4H\x1b[9GX", 4, 9, true},
        {"\x1b[4;4H\x1b[7dX", 7, 4, true},
        {"\x1b[1;79HabX", 1, 80, true},
        {"\x1b[4;4H\x1b[99CX", 4, 80, true},         // stops at the right edge
        {"\x1b[3;5r\x1b[4;1H\x1b[2AX", 3, 1, true},  // stops at the top margin
        {"\x1b[3;5r\x1b[4;1H\x1b[9BX", 5, 1, true},  // stops at the bottom margin
        {"\x1b[4;4H\bX", 4, 3, false},
        {"\x1b[4;4H\rX", 4, 1, false},
        {"\x1b[4;4H\nX", 5, 4, false},
        {"\x1b[4;4H\tX", 4, 9, false},
        {"\x1b[3;4fX", 3, 4, false},
        {"\x1b[4;4H\x1b[2EX", 6, 1, false},
        {"\x1b[4;4H\x1b[FX", 3, 1, false},
        {"\x1b[4;4H\x1b[9`X", 4, 9, false},
        {"\x1b[4;4H" + kSave + "\x1b[9;9H" + kRestore + "X", 4, 4, false},
        {"\x1b[4;4H\x1b[9AX", 1, 4, false},  // off the top of the screen
        {"\x1b[4;4H\x1b[9DX", 4, 1, false},  // off its left edge
        {"\x1b[40;1HX", 30, 1, false},       // below it
        {"\x1b[4;4H\x1b[31dX", 30, 4, false},
    };
    for (const Case& c : cases) {
        TerminalModel xterm(80, 30, kXterm);
        xterm.feed(c.bytes);
        EXPECT_EQ(xterm.cell(c.row, c.column).glyph, U'X') << shown(c.bytes);
        EXPECT_TRUE(xterm.errors().empty()) << shown(c.bytes) << ": " << firstError(xterm);

        TerminalModel frames(80, 30);
        frames.feed(c.bytes);
        EXPECT_EQ(frames.errors().empty(), c.inFrame)
            << shown(c.bytes) << ": " << firstError(frames);
        if (c.inFrame) {
            EXPECT_EQ(frames.cell(c.row, c.column).glyph, U'X') << shown(c.bytes);
        }
    }
}

TEST(TerminalModel, WrapsOnlyWithAutowrapAndOnlyWhenTheNextCharacterComes) {
    TerminalModel wrapping(80, 30, {.repertoire = Repertoire::Xterm, .autowrap = true});
    wrapping.feed("\x1b[1;80Ha");
    EXPECT_FALSE(wrapping.cell(2, 1).written) << "the wrap waits for a character";
    wrapping.feed("b");
    EXPECT_EQ(wrapping.cell(1, 80).glyph, U'a');
    EXPECT_EQ(wrapping.cell(2, 1).glyph, U'b');

    TerminalModel clipped(80, 30, kXterm);
    clipped.feed("\x1b[1;80Hab");
    EXPECT_EQ(clipped.cell(1, 80).glyph, U'b');
    EXPECT_FALSE(clipped.cell(2, 1).written);

    // Autowrap set and reset by the terminal's mode 7.
    TerminalModel switched(80, 30, kXterm);
    switched.feed("\x1b[?7h\x1b[1;80Hab");
    EXPECT_EQ(switched.cell(2, 1).glyph, U'b');
    switched.feed("\x1b[?7l\x1b[3;80Hab");
    EXPECT_EQ(switched.cell(3, 80).glyph, U'b');
    EXPECT_FALSE(switched.cell(4, 1).written);
}

TEST(TerminalModel, ReadsEveryColourFormAndAttribute) {
    struct Case {
        const char* sgr;
        SgrColour foreground, background;
        bool reverse, underline;
        bool inFrame;
    };
    const Case cases[] = {
        {"\x1b[31;42m", ansi(1), ansi(2), false, false, true},
        {"\x1b[91;102m", ansi(9), ansi(10), false, false, true},
        {"\x1b[38;5;200;48;5;19m", xterm256(200), xterm256(19), false, false, true},
        {"\x1b[38;2;1;2;3;48;2;4;5;6m", rgb(0x010203), rgb(0x040506), false, false, true},
        {"\x1b[38:2::1:2:3m\x1b[48:2::4:5:6m", rgb(0x010203), rgb(0x040506), false, false, false},
        {"\x1b[38:5:7m", xterm256(7), {}, false, false, false},
        {"\x1b[38;5;9m\x1b[39;49m", {}, {}, false, false, false},
        {"\x1b[7;4m", {}, {}, true, true, true},
        {"\x1b[7;4m\x1b[27;24m", {}, {}, false, false, true},
        {"\x1b[31;7m\x1b[m", {}, {}, false, false, true},
        {"\x1b[31;7;0;4m", {}, {}, false, true, true},
    };
    for (const Case& c : cases) {
        TerminalModel xterm(80, 30, kXterm), frames(80, 30);
        for (TerminalModel* t : {&xterm, &frames}) t->feed(std::string(c.sgr) + "X");
        EXPECT_TRUE(xterm.errors().empty()) << c.sgr + 1 << ": " << firstError(xterm);
        EXPECT_EQ(frames.errors().empty(), c.inFrame) << c.sgr + 1 << ": " << firstError(frames);
        for (const TerminalModel* t : {&xterm, &frames}) {
            if (t == &frames && !c.inFrame) continue;
            const EmulatedCell& cell = t->cell(1, 1);
            EXPECT_EQ(cell.foreground, c.foreground) << c.sgr + 1;
            EXPECT_EQ(cell.background, c.background) << c.sgr + 1;
            EXPECT_EQ(cell.reverse, c.reverse) << c.sgr + 1;
            EXPECT_EQ(cell.underline, c.underline) << c.sgr + 1;
        }
    }
    TerminalModel direct(80, 30, {.repertoire = Repertoire::Xterm, .rgbIndexed = true});
    direct.feed("\x1b[34;41mX\x1b[94mY");
    EXPECT_EQ(direct.cell(1, 1).foreground, rgb(4));
    EXPECT_EQ(direct.cell(1, 1).background, rgb(1));
    EXPECT_EQ(direct.cell(1, 2).foreground, ansi(12)) << "the bright colours stay indexed";
}

TEST(TerminalModel, TellsTheSameColourInEitherIndexedForm) {
    struct Case {
        SgrColour a, b;
        bool same;
    };
    const Case cases[] = {
        {ansi(4), xterm256(4), true}, {xterm256(15), ansi(15), true},
        {ansi(4), ansi(4), true},     {ansi(4), xterm256(12), false},
        {ansi(4), rgb(4), false},     {rgb(4), rgb(4), true},
        {{}, ansi(0), false},         {{}, {}, true},
        {{}, rgb(0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nelto::testing::sameShownColour(c.a, c.b), c.same)
            << static_cast<int>(c.a.form) << ":" << c.a.value << " " << static_cast<int>(c.b.form)
            << ":" << c.b.value;
        EXPECT_EQ(nelto::testing::sameShownColour(c.b, c.a), c.same);
    }
}

TEST(TerminalModel, ErasesInTheCurrentBackground) {
    TerminalModel t(10, 3, kXterm);
    t.feed("abcdefghij\x1b[2;1Habcdefghij\x1b[3;1Habcdefghij");
    t.feed("\x1b[48;5;19m\x1b[1;3H\x1b[4X\x1b[2;8H\x1b[K\x1b[3;3H\x1b[1K");
    EXPECT_EQ(rowText(t, 1, 10), U"ab    ghij");
    EXPECT_EQ(rowText(t, 2, 10), U"abcdefg   ");
    EXPECT_EQ(rowText(t, 3, 10), U"   defghij");
    EXPECT_EQ(t.cell(1, 3).background, xterm256(19));
    EXPECT_EQ(t.cell(1, 7).background, SgrColour{});
    t.feed("\x1b[2J");
    EXPECT_EQ(rowText(t, 2, 10), U"          ");
    EXPECT_EQ(t.cell(2, 6).background, xterm256(19));
    // The other modes of erasing in the display and in the line.
    t.feed("\x1b[49m\x1b[1;1Habcdefghij\x1b[2;1Habcdefghij\x1b[3;1Habcdefghij\x1b[2;5H\x1b[J");
    EXPECT_EQ(rowText(t, 1, 10), U"abcdefghij");
    EXPECT_EQ(rowText(t, 2, 10), U"abcd      ");
    EXPECT_EQ(rowText(t, 3, 10), U"          ");
    t.feed("\x1b[1;1Habcdefghij\x1b[2;1Habcdefghij\x1b[2;5H\x1b[1J");
    EXPECT_EQ(rowText(t, 1, 10), U"          ");
    EXPECT_EQ(rowText(t, 2, 10), U"     fghij");
    t.feed("\x1b[2;5H\x1b[2K");
    EXPECT_EQ(rowText(t, 2, 10), U"          ");
}

TEST(TerminalModel, ScrollsOnlyInsideTheRegion) {
    TerminalModel t(4, 5, kXterm);
    t.feed("\x1b[1Haaaa\x1b[2Hbbbb\x1b[3Hcccc\x1b[4Hdddd\x1b[5Heeee");
    t.feed(
        "\x1b[2;4r\x1b[4;1H\x1b"
        "D\n\x1b[r");  // index and line feed at the bottom margin
    EXPECT_EQ(rowText(t, 1, 4), U"aaaa");
    EXPECT_EQ(rowText(t, 2, 4), U"dddd");
    EXPECT_EQ(rowText(t, 3, 4), U"    ");
    EXPECT_EQ(rowText(t, 4, 4), U"    ");
    EXPECT_EQ(rowText(t, 5, 4), U"eeee");
    t.feed("\x1b[2;1H\x1b[L");  // insert a line inside the whole-screen region
    EXPECT_EQ(rowText(t, 3, 4), U"dddd");
}

TEST(TerminalModel, DeleteLineMovesTheRegionUpWithoutTouchingTheRowsItMoves) {
    TerminalModel t(4, 5);
    t.feed("\x1b[1Haaaa\x1b[2Hbbbb\x1b[3Hcccc\x1b[4Hdddd\x1b[5Heeee");
    t.feed("\x1b[48;5;4m\x1b[2;4r\x1b[2;1H\x1b[M");
    ASSERT_TRUE(t.errors().empty()) << firstError(t);
    EXPECT_EQ(t.scrollRegion(), (std::pair{2, 4}));
    EXPECT_EQ(t.scrollCount(), 1);
    EXPECT_TRUE(t.touched().empty());
    EXPECT_EQ(rowText(t, 1, 4), U"aaaa");
    EXPECT_EQ(rowText(t, 2, 4), U"cccc");
    EXPECT_EQ(rowText(t, 3, 4), U"dddd");
    EXPECT_EQ(rowText(t, 4, 4), U"    ");
    EXPECT_EQ(rowText(t, 5, 4), U"eeee");
    EXPECT_EQ(t.cell(4, 2).background, xterm256(4)) << "the row that came in";
    EXPECT_TRUE(t.cell(4, 2).written);
    // More lines than the region holds below the cursor: only those go.
    t.feed("\x1b[2;4r\x1b[3;1H\x1b[9M\x1b[r");
    EXPECT_EQ(t.scrollCount(), 3);
    EXPECT_EQ(t.scrollRegion(), (std::pair{1, 5}));
    EXPECT_EQ(rowText(t, 2, 4), U"cccc");
    EXPECT_EQ(rowText(t, 3, 4), U"    ");
    EXPECT_TRUE(t.errors().empty()) << firstError(t);
}

TEST(TerminalModel, CountsWhatTheBytesDidAndTheCellsTheyTouched) {
    TerminalModel t(10, 4);
    t.feed("\x1b[?2026h\x1b[0;31m\x1b[2;3Hab\x1b[K\x1b[1;1HZ\x1b[?2026l");
    ASSERT_TRUE(t.errors().empty()) << firstError(t);
    EXPECT_EQ(t.syncBegins(), 1);
    EXPECT_EQ(t.syncEnds(), 1);
    EXPECT_EQ(t.sgrCount(), 1);
    EXPECT_EQ(t.motionCount(), 2);
    EXPECT_EQ(t.glyphCount(), 3);
    const std::vector<std::pair<int, int>> touched = {{2, 3}, {2, 4}, {2, 5},  {2, 6}, {2, 7},
                                                      {2, 8}, {2, 9}, {2, 10}, {1, 1}};
    EXPECT_EQ(t.touched(), touched);
    // The next bytes start afresh; a cell written twice is there once.
    t.feed("\x1b[3;1HQ\x1b[3;1HR\x1b[3;1H\x1b[5X");
    EXPECT_EQ(t.touched(),
              (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}));
    EXPECT_EQ(t.glyphCount(), 5);
    EXPECT_EQ(t.motionCount(), 5);
    EXPECT_EQ(t.cell(3, 1).glyph, U' ') << "erased after it was written";
    t.resetCounts();
    EXPECT_EQ(t.syncBegins() + t.syncEnds() + t.sgrCount() + t.motionCount() + t.glyphCount() +
                  t.scrollCount(),
              0);
}

TEST(TerminalModel, TellsCellsNeverWrittenFromErasedOnes) {
    TerminalModel t(3, 2);
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column <= 3; ++column) EXPECT_FALSE(t.cell(row, column).written);
    }
    t.feed("\x1b[2;2HX\x1b[1;1H\x1b[2X");
    EXPECT_TRUE(t.cell(2, 2).written);
    EXPECT_TRUE(t.cell(1, 1).written);
    EXPECT_TRUE(t.cell(1, 2).written);
    EXPECT_FALSE(t.cell(1, 3).written);
    EXPECT_FALSE(t.cell(2, 1).written);
    EXPECT_EQ(t.rowText(2), U" X ");

    TerminalModel alternate(3, 2, kXterm);
    alternate.feed("\x1b[?1049h");  // the alternate screen starts cleared
    EXPECT_TRUE(alternate.cell(2, 3).written);
}

TEST(TerminalModel, RepeatsTheLastCharacterAndDecodesUtf8AcrossFeeds) {
    TerminalModel t(80, 30, kXterm);
    t.feed("\xe2\x96");
    t.feed("\x91\x1b[3b");
    EXPECT_EQ(rowText(t, 1, 4), U"░░░░");
    EXPECT_TRUE(t.errors().empty()) << firstError(t);
    // A sequence cut off between feeds takes effect when its end comes.
    t.feed("\x1b[3");
    t.feed("1mX");
    EXPECT_EQ(t.cell(1, 5).foreground, ansi(1));
    EXPECT_TRUE(t.errors().empty()) << firstError(t);
}

TEST(TerminalModel, FramesMayNotEndInTheMiddleOfASequenceOrACharacter) {
    for (const char* bytes : {"\x1b", "\x1b[3", "\x1b[?2026", "\xe2\x96", "\x1b]0;title"}) {
        TerminalModel t(80, 30);
        t.feed(bytes);
        EXPECT_FALSE(t.errors().empty()) << shown(bytes);
    }
}

// Each is read by the Xterm repertoire and refused by the frames'.
TEST(TerminalModel, FramesRefuseWhatOnlyOtherRenderersSend) {
    const std::vector<std::string> controlBytes = {"\r", "\n", "\b", "\t", "\a"};
    const std::vector<std::string> escapes = {
        kSave,    kRestore, kIndex,           "\x1bM",
        "\x1b=",  "\x1b>",  "\x1b]0;title\a", "\x1b]0;title\x1b\\",
        "\x1b(B", "\x1b)B"};
    const std::vector<std::string> modes = {"\x1b[?25l", "\x1b[?7h", "\x1b[?1049h", "\x1b[?2026;1h",
                                            "\x1b[>c",   "\x1b[?u",  "\x1b[2 q"};
    const std::vector<std::string> sequences = {
        "\x1b[J",        "\x1b[0J",  "\x1b[1J",  "\x1b[1K",      "\x1b[2K",
        "\x1b[3b",       "\x1b[2@",  "\x1b[P",   "\x1b[L",       "\x1b[S",
        "\x1b[T",        "\x1b[2E",  "\x1b[F",   "\x1b[5`",      "\x1b[3;4f",
        "\x1b[8;30;80t", "\x1b[39m", "\x1b[49m", "\x1b[38:5:3m", "\x1b[38:2::1:2:3m",
        "\x1b[1;38:5:3H"};
    // Scroll regions that are none, a delete line below the region, motions off the screen.
    const std::vector<std::string> misuses = {
        "\x1b[5r", "\x1b[5;3r", "\x1b[2;31r", "\x1b[;5r",  "\x1b[2;5r\x1b[10;1H\x1b[M",
        "\x1b[A",  "\x1b[D",    "\x1b[31d",   "\x1b[31;1H"};
    for (const auto* cases : {&controlBytes, &escapes, &modes, &sequences, &misuses}) {
        for (const std::string& bytes : *cases) {
            TerminalModel xterm(80, 30, kXterm);
            xterm.feed(bytes);
            EXPECT_TRUE(xterm.errors().empty()) << shown(bytes) << ": " << firstError(xterm);
            TerminalModel frames(80, 30);
            frames.feed(bytes);
            EXPECT_FALSE(frames.errors().empty()) << shown(bytes);
        }
    }
}

// What the frames' repertoire refuses shows nothing, as on a terminal that knows only frames: a
// test that looks only at the cells fails as well.
TEST(TerminalModel, FramesLeaveWhatTheyRefuseWithoutEffect) {
    struct Case {
        std::string bytes;
        std::u32string row;    // the first row's first four cells
        SgrColour foreground;  // of its first cell
    };
    const Case cases[] = {
        {"ab\rX", U"abX ", {}},
        {"ab\x1b[3b", U"ab  ", {}},
        {"\x1b[38:5:7mX", U"X   ", {}},
        {"\x1b[31m\x1b[39mX", U"X   ", ansi(1)},
        {"abcd\x1b[1;2H\x1b[2P", U"abcd", {}},
        {"ab" + kSave + "\x1b[1;4H" + kRestore + "X", U"ab X", {}},
        {"\x1b[?7h\x1b[1;78Habcd", U"    ", {}},
    };
    for (const Case& c : cases) {
        TerminalModel t(80, 30);
        t.feed(c.bytes);
        EXPECT_FALSE(t.errors().empty()) << shown(c.bytes);
        EXPECT_EQ(t.rowText(1).substr(0, 4), c.row) << shown(c.bytes);
        EXPECT_EQ(t.cell(1, 1).foreground, c.foreground) << shown(c.bytes);
        EXPECT_FALSE(t.cell(2, 1).written) << shown(c.bytes);
    }
}

TEST(TerminalModel, FramesTakeEverythingAFrameMayHold) {
    TerminalModel t(80, 30);
    t.feed(
        "\x1b[?2026h\x1b[0;38;2;170;170;170;48;2;0;0;162m\x1b[2J\x1b[H"
        "\x1b[3;5Hf = 10.50\x1b[K\x1b[3;40H\x1b[4X\x1b[12G\x1b[7dA\x1b[4A\x1b[2D\x1b[3C\x1b[BB"
        "\x1b[2;29r\x1b[2H\x1b[2M\x1b[r\x1b[30;78H\x1b[7;4;38;5;19;48;5;231;91;102mZ\x1b[27;24m"
        "\xe2\x96\x91\xc2\xa7\xf0\x9f\x99\x82\x1b[?2026l");  // the last two in the last column
    EXPECT_TRUE(t.errors().empty()) << firstError(t);
    const EmulatedCell& z = t.cell(30, 78);
    EXPECT_EQ(z.glyph, U'Z');
    EXPECT_EQ(z.foreground, ansi(9));
    EXPECT_EQ(z.background, ansi(10));
    EXPECT_TRUE(z.reverse);
    EXPECT_TRUE(z.underline);
    EXPECT_EQ(t.cell(30, 79).glyph, U'░');
    EXPECT_FALSE(t.cell(30, 79).reverse);
    EXPECT_FALSE(t.cell(30, 79).underline);
    EXPECT_EQ(t.cell(30, 80).glyph, U'\U0001F642');
    // Rows 2 and 3 deleted from the region: what was on rows 4 and 7 is on rows 2 and 5.
    EXPECT_EQ(t.cell(2, 14).glyph, U'B');
    EXPECT_EQ(t.cell(5, 12).glyph, U'A');
    EXPECT_EQ(t.cell(5, 12).foreground, rgb(0xaaaaaa));
    EXPECT_EQ(t.cell(5, 12).background, rgb(0x0000a2));
    EXPECT_EQ(t.rowText(3), std::u32string(80, U' '));
    EXPECT_EQ(t.scrollCount(), 2);
    EXPECT_EQ(t.syncBegins(), 1);
    EXPECT_EQ(t.syncEnds(), 1);
}

TEST(TerminalModel, NotesWhatItDoesNotKnow) {
    for (const TerminalOptions options : {kXterm, TerminalOptions{}}) {
        TerminalModel t(80, 30, options);
        t.feed("\x1b[5n\x1b[99m\x1bZ\x01");
        EXPECT_EQ(t.errors().size(), 4u);
    }
    // Refused by both repertoires: bytes that are neither text nor a control byte it knows (the
    // last a lead byte before an "A"), and sequences it does not know.
    const std::vector<std::string> bytes = {"\x01", "\x7f", "\xff", "\xc0\x80", "\x80", "\xe2\x41"};
    const std::vector<std::string> sequences = {
        "\x1b\x7f",   "\x1b(0",         "\x1b[?5i",     "\x1b[1$p", "\x1b[\x01",         "\x1b[5n",
        "\x1b[38;5m", "\x1b[38;5;256m", "\x1b[38;3;1m", "\x1b[53m", "\x1b[48;2;1;2;300m"};
    for (const auto* cases : {&bytes, &sequences}) {
        for (const std::string& fed : *cases) {
            for (const TerminalOptions options : {kXterm, TerminalOptions{}}) {
                TerminalModel t(80, 30, options);
                t.feed(fed);
                EXPECT_FALSE(t.errors().empty()) << shown(fed);
            }
        }
    }
}

TEST(TerminalModel, ReportsEachFaultOnceInTheOrderMet) {
    TerminalModel t(80, 30);
    t.feed("\r\x1b[99mX\r\x1b[99m");
    t.feed("\r");
    EXPECT_EQ(t.errors(), (std::vector<std::string>{"\\x0d: a control byte outside a sequence",
                                                    "\\e[99m: SGR 99 not known"}));
}

}  // namespace
