#include "console/terminal/frame_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/screen/cp437.h"
#include "tests/support/terminal_model.h"

namespace nelto {
namespace {

using testing::EmulatedCell;
using testing::SgrColour;
using testing::TerminalModel;
using Form = SgrColour::Form;

// Private mode 2026: the terminal holds back its display between these two sequences, so a frame
// appears at once. Each is 8 bytes long, which the size limits below count on.
constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";

// The main screen's palette entries: dark blue background, light grey text, yellow.
constexpr std::int64_t kDarkBlue = 40 * 65536;  // levels 0, 0, 40: 8-bit 0, 0, 162

// A set-up screen with a little of everything: text in three colours, the shade and the
// section sign, and a control code written as text.
TextScreen sampleScreen() {
    // Later tests rely on these positions. The title covers columns 25 to 52 of row 1 and leaves
    // 52 cells of the band in colour 14. On row 6 the "f" stands in column 8 and the digits in 13
    // to 17. On row 30 the last glyph is in column 18. Colour 7 stays current, so text a test adds
    // without choosing a colour gets that one.
    TextScreen screen;
    screen.setUpScreen();
    screen.setPaletteEntry(0, kDarkBlue);
    screen.setColour(14);
    screen.moveCursor(1, 1);
    screen.writeText(std::string(80, static_cast<char>(176)));
    screen.setColour(3);
    screen.moveCursor(1, 25);
    screen.writeText(" Q & Inductance Measurement ");
    screen.setColour(7);
    screen.moveCursor(6, 5);
    screen.writeText("   f =  10.50 MHz");
    screen.moveCursor(30, 1);
    screen.writeText("\x15 : Screen saver \x03");
    return screen;
}

// Codes 0 and 255 have no visible shape, so they are expected as plain blanks, just like the
// space. Any other code goes through the table for the character set in use.
char32_t expectedGlyph(std::uint8_t code, bool utf8) {
    if (code == 0 || code == ' ' || code == 255) return U' ';
    return utf8 ? cp437ToUnicode(code) : static_cast<char32_t>(cp437ToAscii(code));
}

// Every cell of the terminal shows the screen's glyph (the screen centred in a larger
// terminal), and every cell shows the background of palette entry 0; the cell of the line
// reader's mark, drawn otherwise, is left out.
void expectShows(const TerminalModel& terminal, const TextScreen& screen, bool utf8, int left = 0,
                 int top = 0) {
    ASSERT_TRUE(terminal.errors().empty()) << terminal.errors().front();
    const SgrColour background = terminal.cell(top + 1, left + 1).background;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (screen.cursorMark() != CursorMark::None && row == screen.cursorRow() &&
                column == screen.cursorColumn()) {
                continue;
            }
            const EmulatedCell& cell = terminal.cell(row + top, column + left);
            ASSERT_EQ(cell.glyph, expectedGlyph(screen.cell(row, column).code, utf8))
                << "row " << row << " column " << column;
            ASSERT_EQ(cell.background, background) << "row " << row << " column " << column;
        }
    }
}

// The final bytes of the erase and scroll sequences in a frame (ED J, EL K, ECH X, DL M,
// DECSTBM r), in order.
std::string eraseAndScrollFinals(std::string_view frame) {
    // For a frame holding ESC[1;28r, ESC[M and ESC[r this gives "rMr". Case matters: M deletes
    // lines, while the m of a colour sequence is passed over, as are cursor motions and the
    // synchronizing marks.
    std::string finals;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        if (frame[i] != '\x1b' || frame[i + 1] != '[') continue;
        // Parameter and intermediate bytes lie in 0x20 to 0x3f, so the first byte outside that
        // range is the final one. A sequence cut off by the end of the frame leaves j at the size
        // and adds nothing.
        std::size_t j = i + 2;
        while (j < frame.size() && frame[j] >= 0x20 && frame[j] < 0x40) ++j;
        if (j < frame.size() && std::string_view("JKXMr").find(frame[j]) != std::string::npos) {
            finals.push_back(frame[j]);
        }
        // Continuing from the final byte keeps the parameters from being scanned again; the loop's
        // increment then steps past it.
        i = j;
    }
    return finals;
}

TEST(FrameEncoder, FirstFramePaintsEveryCellInOneSynchronizedFrame) {
    for (const bool utf8 : {true, false}) {
        for (const bool erase : {true, false}) {
            FrameEncoder encoder({ColourMode::TrueColour, utf8, erase});
            TerminalModel terminal(80, 30);
            const TextScreen screen = sampleScreen();
            const std::string frame = encoder.encode(screen);
            ASSERT_TRUE(frame.starts_with(kSyncBegin));
            ASSERT_TRUE(frame.ends_with(kSyncEnd));
            terminal.feed(frame);
            EXPECT_EQ(terminal.syncBegins(), 1);
            EXPECT_EQ(terminal.syncEnds(), 1);
            EXPECT_EQ(terminal.touched().size(), 2400u);
            expectShows(terminal, screen, utf8);
            EXPECT_EQ(terminal.cell(1, 1).glyph, utf8 ? U'░' : U'.');
            EXPECT_EQ(terminal.cell(30, 1).glyph, utf8 ? U'§' : U'S');
            EXPECT_EQ(terminal.cell(30, 18).glyph, utf8 ? U'♥' : U'v');
            if (!utf8) {
                for (char byte : frame) EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
            }
            if (!erase) {
                EXPECT_EQ(eraseAndScrollFinals(frame), "");
            }
        }
    }
}

TEST(FrameEncoder, SendsNothingWhenNothingChanged) {
    FrameEncoder encoder({ColourMode::TrueColour, true});
    TextScreen screen = sampleScreen();
    encoder.encode(screen);
    // An unchanged screen gives an empty string, without even the synchronizing marks.
    EXPECT_EQ(encoder.encode(screen), "");
    // A change that is undone before the next frame shows nothing either.
    screen.moveCursor(6, 5);
    // The cell at 6,5 held a blank in colour 7, which is still the current colour, so the second
    // write restores it exactly. The encoder therefore has to compare contents with what the
    // terminal shows; noticing that a row was written is not enough.
    screen.writeText("X");
    screen.moveCursor(6, 5);
    screen.writeText(" ");
    EXPECT_EQ(encoder.encode(screen), "");
}

TEST(FrameEncoder, OneChangedCellCostsOneMotionAtMostOneColourAndOneGlyph) {
    struct Case {
        int row, column, colour;
    };
    const Case cases[] = {{12, 40, 7}, {12, 40, 4}, {30, 80, 14}, {1, 1, 3}, {17, 9, 15}};
    for (const auto& c : cases) {
        FrameEncoder encoder({ColourMode::TrueColour, true});
        TerminalModel terminal(80, 30);
        TextScreen screen = sampleScreen();
        terminal.feed(encoder.encode(screen));
        screen.setColour(c.colour);
        screen.moveCursor(c.row, c.column);
        screen.writeText("Z");
        terminal.resetCounts();
        const std::string frame = encoder.encode(screen);
        terminal.feed(frame);
        EXPECT_EQ(terminal.touched().size(), 1u) << c.row << "," << c.column;
        EXPECT_EQ(terminal.motionCount(), 1) << c.row << "," << c.column;
        EXPECT_LE(terminal.sgrCount(), 1) << c.row << "," << c.column;
        EXPECT_EQ(terminal.glyphCount(), 1) << c.row << "," << c.column;
        EXPECT_LE(frame.size(), kSyncBegin.size() + kSyncEnd.size() + 8 + 20 + 1);
        expectShows(terminal, screen, true);
    }
}

TEST(FrameEncoder, SendsOnlyTheChangedCellsOfARow) {
    FrameEncoder encoder({ColourMode::Basic16, true});
    TerminalModel terminal(80, 30);
    TextScreen screen = sampleScreen();
    terminal.feed(encoder.encode(screen));
    screen.moveCursor(6, 5);
    screen.writeText("   f =  12.75 MHz");  // three digits differ from "10.50"
    terminal.feed(encoder.encode(screen));
    // Columns 14, 16 and 17 differ; the one unchanged cell between may be rewritten.
    EXPECT_GE(terminal.touched().size(), 3u);
    EXPECT_LE(terminal.touched().size(), 4u);
    for (const auto& [row, column] : terminal.touched()) {
        EXPECT_EQ(row, 6);
        EXPECT_GE(column, 14);
        EXPECT_LE(column, 17);
    }
    expectShows(terminal, screen, true);
}

TEST(FrameEncoder, PaletteChangeRecoloursExactlyTheCellsOfThatEntry) {
    FrameEncoder encoder({ColourMode::TrueColour, true});
    TerminalModel terminal(80, 30);
    TextScreen screen = sampleScreen();
    terminal.feed(encoder.encode(screen));
    const std::uint32_t yellowBefore = terminal.cell(1, 1).foreground.value;

    screen.setPaletteEntry(14, 63 + 256 * 63);  // the band's colour becomes bright yellow
    terminal.feed(encoder.encode(screen));
    std::size_t band = 0;
    for (int column = 1; column <= 80; ++column) {
        if (screen.cell(1, column).colour == 14) ++band;
    }
    EXPECT_EQ(terminal.touched().size(), band);
    EXPECT_NE(terminal.cell(1, 1).foreground.value, yellowBefore);
    EXPECT_EQ(terminal.cell(1, 1).foreground, (SgrColour{Form::Rgb, 0xffff00}));

    screen.setPaletteEntry(0, 0);  // entry 0 is every cell's background: all of them change
    terminal.feed(encoder.encode(screen));
    EXPECT_EQ(terminal.touched().size(), 2400u);
    EXPECT_EQ(terminal.cell(15, 40).background, (SgrColour{Form::Rgb, 0x000000}));
    EXPECT_EQ(terminal.cell(1, 1).background, (SgrColour{Form::Rgb, 0x000000}));
}

TEST(FrameEncoder, ColoursGoOutInTheChosenModeWithTheirNearestValues) {
    struct Case {
        ColourMode mode;
        SgrColour white, darkBlue, lightGrey;
    };
    const Case cases[] = {
        {ColourMode::TrueColour,
         {Form::Rgb, 0xffffff},
         {Form::Rgb, 0x0000a2},
         {Form::Rgb, 0xaaaaaa}},
        {ColourMode::Palette256,
         {Form::Xterm256, 231},
         {Form::Xterm256, 19},
         {Form::Xterm256, 248}},
        {ColourMode::Basic16, {Form::Ansi16, 15}, {Form::Ansi16, 4}, {Form::Ansi16, 7}},
    };
    for (const auto& c : cases) {
        FrameEncoder encoder({c.mode, true});
        TerminalModel terminal(80, 30);
        TextScreen screen = sampleScreen();
        screen.setColour(15);
        screen.moveCursor(10, 1);
        screen.writeText("W");
        terminal.feed(encoder.encode(screen));
        ASSERT_TRUE(terminal.errors().empty()) << terminal.errors().front();
        EXPECT_EQ(terminal.cell(10, 1).foreground, c.white);
        EXPECT_EQ(terminal.cell(10, 1).background, c.darkBlue);
        EXPECT_EQ(terminal.cell(6, 8).foreground, c.lightGrey);  // the "f" in colour 7
    }
}

TEST(FrameEncoder, WithoutColoursSendsNoColourAndShowsTheBlockMarkReversed) {
    FrameEncoder encoder({ColourMode::None, true});
    TerminalModel terminal(80, 30);
    TextScreen screen = sampleScreen();
    screen.moveCursor(12, 10);
    screen.setCursorMark(CursorMark::Block);
    terminal.feed(encoder.encode(screen));
    ASSERT_TRUE(terminal.errors().empty()) << terminal.errors().front();
    EXPECT_EQ(terminal.cell(6, 8).foreground, SgrColour{});
    EXPECT_EQ(terminal.cell(6, 8).background, SgrColour{});
    EXPECT_TRUE(terminal.cell(12, 10).reverse);
    EXPECT_FALSE(terminal.cell(12, 11).reverse);
}

TEST(FrameEncoder, NeverSendsAControlByteAsText) {
    for (const auto mode : {ColourMode::TrueColour, ColourMode::Basic16}) {
        for (const bool utf8 : {true, false}) {
            FrameEncoder encoder({mode, utf8});
            TerminalModel terminal(80, 30);
            TextScreen screen;
            screen.setUpScreen();
            screen.setTextViewport(1, 30);
            for (int code = 0; code < 256; ++code) {
                screen.writeText(std::string(1, static_cast<char>(code)));
            }
            const std::string frame = encoder.encode(screen);
            terminal.feed(frame);  // the emulator rejects any control byte outside a sequence
            EXPECT_TRUE(terminal.errors().empty()) << terminal.errors().front();
            expectShows(terminal, screen, utf8);
            if (utf8) {
                EXPECT_EQ(terminal.cell(1, 22).glyph, U'§');
            }
        }
    }
}

TEST(FrameEncoder, LargerTerminalCentresTheScreenOnTheBackground) {
    FrameEncoder encoder({ColourMode::TrueColour, true}, 100, 40);
    TerminalModel terminal(100, 40);
    const TextScreen screen = sampleScreen();
    terminal.feed(encoder.encode(screen));
    EXPECT_EQ(terminal.touched().size(), 4000u);  // the margin is painted too
    expectShows(terminal, screen, true, 10, 5);
    const SgrColour darkBlue{Form::Rgb, 0x0000a2};
    for (const auto& [row, column] : {std::pair{1, 1}, {40, 100}, {6, 10}, {36, 91}}) {
        EXPECT_EQ(terminal.cell(row, column).glyph, U' ');
        EXPECT_EQ(terminal.cell(row, column).background, darkBlue);
    }
}

TEST(FrameEncoder, SmallTerminalShowsANoticeOnceAndTheScreenWhenLargeAgain) {
    FrameEncoder encoder({ColourMode::TrueColour, true}, 60, 20);
    TextScreen screen = sampleScreen();
    TerminalModel small(60, 20);
    const std::string notice = encoder.encode(screen);
    small.feed(notice);
    ASSERT_TRUE(small.errors().empty()) << small.errors().front();
    std::u32string all;  // the notice's lines, trimmed and joined by blanks
    for (int row = 1; row <= 20; ++row) {
        std::u32string line = small.rowText(row);
        line.erase(0, line.find_first_not_of(U' '));
        line.erase(line.find_last_not_of(U' ') + 1);
        if (!line.empty()) all += (all.empty() ? U"" : U" ") + line;
    }
    EXPECT_NE(all.find(U"needs a terminal of at least 80x30"), std::u32string::npos);
    EXPECT_NE(all.find(U"this one is 60x20"), std::u32string::npos);
    EXPECT_NE(all.find(U"Ctrl+C quits."), std::u32string::npos);
    EXPECT_EQ(small.syncBegins(), 1);

    screen.moveCursor(6, 5);
    screen.writeText("changed while small");
    EXPECT_EQ(encoder.encode(screen), "");  // the notice stays; nothing else is sent

    encoder.resize(80, 30);
    TerminalModel large(80, 30);
    large.feed(encoder.encode(screen));
    EXPECT_EQ(large.touched().size(), 2400u);
    expectShows(large, screen, true);
}

TEST(FrameEncoder, NoticeFitsATinyTerminalAndKeepsTheWayOut) {
    struct Case {
        int columns, rows;
        std::u32string lastLines;  // the bottom rows of the notice, trimmed and joined
    };
    for (const auto& c :
         {Case{1, 1, U"C"}, Case{10, 3, U"Ctrl+C quits."}, Case{13, 2, U"Ctrl+C quits."},
          Case{79, 30, U"Ctrl+C quits."}, Case{80, 24, U"Ctrl+C quits."}}) {
        FrameEncoder encoder({ColourMode::Basic16, true}, c.columns, c.rows);
        TerminalModel terminal(c.columns, c.rows);
        terminal.feed(encoder.encode(sampleScreen()));
        EXPECT_TRUE(terminal.errors().empty())
            << c.columns << "x" << c.rows << ": " << terminal.errors().front();
        EXPECT_FALSE(encoder.fits());
        std::vector<std::u32string> lines;
        for (int row = 1; row <= c.rows; ++row) {
            std::u32string line = terminal.rowText(row);
            line.erase(0, line.find_first_not_of(U' '));
            line.erase(line.find_last_not_of(U' ') + 1);
            if (!line.empty()) lines.push_back(line);
        }
        std::u32string joined;
        for (std::size_t i = lines.size() - std::min<std::size_t>(lines.size(), 2);
             i < lines.size(); ++i)
            joined += (joined.empty() ? U"" : U" ") + lines[i];
        EXPECT_TRUE(joined.ends_with(c.lastLines)) << c.columns << "x" << c.rows;
    }
}

TEST(FrameEncoder, InvalidateRepaintsEverything) {
    FrameEncoder encoder({ColourMode::Palette256, true});
    const TextScreen screen = sampleScreen();
    encoder.encode(screen);
    encoder.invalidate();
    TerminalModel terminal(80, 30);
    terminal.feed(encoder.encode(screen));
    EXPECT_EQ(terminal.touched().size(), 2400u);
    expectShows(terminal, screen, true);
}

TEST(FrameEncoder, ScreenTurnedBlankInANewBackgroundIsErasedWhereTheTerminalErasesInIt) {
    for (const bool erase : {true, false}) {
        FrameEncoder encoder({ColourMode::TrueColour, true, erase});
        TerminalModel terminal(80, 30);
        TextScreen screen = sampleScreen();
        terminal.feed(encoder.encode(screen));
        screen.setPaletteEntry(0, 0);
        screen.clearScreen(ClearKind::AllRows);
        terminal.resetCounts();
        const std::string frame = encoder.encode(screen);
        terminal.feed(frame);
        ASSERT_TRUE(terminal.errors().empty()) << terminal.errors().front();
        EXPECT_EQ(eraseAndScrollFinals(frame), erase ? "J" : "") << erase;
        EXPECT_EQ(terminal.glyphCount(), erase ? 0 : 2400) << erase;
        EXPECT_EQ(terminal.touched().size(), 2400u) << erase;
        for (int row = 1; row <= 30; ++row) {
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(terminal.cell(row, column).glyph, U' ') << row << "," << column;
                ASSERT_EQ(terminal.cell(row, column).background, (SgrColour{Form::Rgb, 0}))
                    << row << "," << column;
            }
        }
    }
}

TEST(FrameEncoder, RunsOfBlanksAreErasedWhenThatIsShorterThanWritingThem) {
    struct Case {
        int row, column, blanks;
        std::string_view erase;  // the erase sent where the terminal erases in the background
    };
    const Case cases[] = {
        {6, 5, 17, "K"},   // "   f =  10.50 MHz" gone: the rest of the row is erased
        {1, 30, 20, "X"},  // twenty cells in the middle of the band
        {1, 30, 2, ""},    // two cells: cheaper written
        {30, 1, 19, "K"},  // the key bar's text, to the end of the row
    };
    for (const Case& c : cases) {
        for (const bool erase : {true, false}) {
            for (const auto mode : {ColourMode::Basic16, ColourMode::Palette256}) {
                FrameEncoder encoder({mode, true, erase});
                TerminalModel terminal(80, 30);
                TextScreen screen = sampleScreen();
                terminal.feed(encoder.encode(screen));
                screen.moveCursor(c.row, c.column);
                screen.writeText(std::string(static_cast<std::size_t>(c.blanks), ' '));
                const std::string frame = encoder.encode(screen);
                terminal.feed(frame);
                EXPECT_EQ(eraseAndScrollFinals(frame), erase ? c.erase : "")
                    << c.row << "," << c.column << " erase " << erase;
                for (const auto& [row, column] : terminal.touched()) EXPECT_EQ(row, c.row);
                expectShows(terminal, screen, true);
            }
        }
    }
}

// The text screen with the viewport at rows 1-28, a different text on every row.
TextScreen screenFullOfLines() {
    TextScreen screen = sampleScreen();
    screen.setColour(7);
    // Each row has its own number and its own count of marks, so a row can match only one place on
    // the old screen, and a scroll by the wrong distance would show up. Row 29 lies below the
    // viewport and has to stay where it is.
    for (int row = 2; row <= 29; ++row) {
        screen.moveCursor(row, 3);
        screen.writeText("line " + std::to_string(row) +
                         std::string(static_cast<std::size_t>(row), '#'));
    }
    screen.setTextViewport(1, 28);
    return screen;
}

TEST(FrameEncoder, ViewportScrolledUpIsMovedWithAScrollRegionAndOnlyTheNewRowIsWritten) {
    struct Case {
        int columns, rows, left, top;
    };
    for (const Case c : {Case{80, 30, 0, 0}, Case{100, 40, 10, 5}}) {
        for (const bool erase : {true, false}) {
            FrameEncoder encoder({ColourMode::Palette256, true, erase}, c.columns, c.rows);
            TerminalModel terminal(c.columns, c.rows);
            TextScreen screen = screenFullOfLines();
            terminal.feed(encoder.encode(screen));
            screen.moveCursor(28, 1);
            screen.lineBreak();  // rows 1-28 move up; 29 and 30 stay
            screen.setColour(14);
            screen.writeText("the new bottom row of the viewport");
            terminal.resetCounts();
            const std::string frame = encoder.encode(screen);
            terminal.feed(frame);
            EXPECT_EQ(eraseAndScrollFinals(frame).substr(0, 3), "rMr") << c.columns << erase;
            EXPECT_EQ(terminal.scrollCount(), 1);
            EXPECT_EQ(terminal.scrollRegion(), (std::pair{1, c.rows}));  // reset at the end
            ASSERT_FALSE(terminal.touched().empty());
            for (const auto& [row, column] : terminal.touched()) {
                EXPECT_EQ(row, c.top + 28) << c.columns << " erase " << erase;
            }
            expectShows(terminal, screen, true, c.left, c.top);
            // Without erasing in the background the row that came in is written whole.
            if (!erase) {
                EXPECT_EQ(terminal.touched().size(), static_cast<std::size_t>(c.columns));
            }
        }
    }
}

TEST(FrameEncoder, RepaintsInsteadOfScrollingWhenFewRowsWouldMove) {
    FrameEncoder encoder({ColourMode::TrueColour, true});
    TerminalModel terminal(80, 30);
    TextScreen screen = sampleScreen();
    terminal.feed(encoder.encode(screen));
    // Row 6 moves up to row 5 and nothing else: writing it is shorter than a scroll.
    screen.moveCursor(5, 1);
    screen.writeText(screen.rowText(6));
    screen.moveCursor(6, 1);
    screen.writeText(std::string(80, ' '));
    const std::string frame = encoder.encode(screen);
    terminal.feed(frame);
    EXPECT_EQ(eraseAndScrollFinals(frame).find('r'), std::string::npos);
    expectShows(terminal, screen, true);
}

}  // namespace
}  // namespace nelto

namespace nelto {
namespace {

bool wrapped(std::string_view frame) {
    return frame.starts_with(kSyncBegin) && frame.ends_with(kSyncEnd);
}

TEST(FrameEncoder, SynchronizesOnlyFramesThatCouldBeSeenHalfDrawn) {
    struct Case {
        const char* name;
        std::function<void(TextScreen&)> change;
        bool wrapped;
        std::function<void(TextScreen&)> before = [](TextScreen&) {};  // shown first
    };
    const std::vector<Case> cases{
        {"one cell", [](TextScreen& s) { s.moveCursor(12, 9), s.writeText("7"); }, false},
        {"a typed digit and the line reader's mark after it",
         [](TextScreen& s) {
             s.moveCursor(12, 9), s.writeText("7"), s.setCursorMark(CursorMark::Block);
         },
         false},
        {"two rows",
         [](TextScreen& s) {
             s.moveCursor(12, 9), s.writeText("7"), s.moveCursor(13, 9), s.writeText("8");
         },
         true},
        {"one row in more bytes than a small frame",
         [](TextScreen& s) {
             s.moveCursor(12, 1);
             for (int column = 1; column <= 80; ++column) {
                 s.setColour(column % 2 ? 4 : 14);
                 s.writeText("=");
             }
         },
         true},
        {"the rows of the viewport moved up",
         [](TextScreen& s) { s.moveCursor(29, 1), s.lineBreak(); }, true,
         [](TextScreen& s) {
             for (int row = 2; row <= 28; ++row) {
                 s.moveCursor(row, 1), s.writeText("row " + std::to_string(row * 37));
             }
         }},
    };
    for (const Case& c : cases) {
        for (const bool synchronized : {true, false}) {
            FrameStyle style{ColourMode::TrueColour, true};
            style.synchronizedOutput = synchronized;
            FrameEncoder encoder(style);
            TerminalModel terminal(80, 30);
            TextScreen screen = sampleScreen();
            c.before(screen);
            const std::string first = encoder.encode(screen);
            EXPECT_EQ(wrapped(first), synchronized) << "the first frame";
            terminal.feed(first);
            c.change(screen);
            const std::string frame = encoder.encode(screen);
            ASSERT_FALSE(frame.empty()) << c.name;
            EXPECT_EQ(wrapped(frame), c.wrapped && synchronized) << c.name << ": " << frame.size();
            if (!c.wrapped) {
                EXPECT_LE(frame.size(), kSmallFrame) << c.name;
            }
            terminal.feed(frame);
            expectShows(terminal, screen, true);
        }
    }
}

// The line reader's block mark: the glyph in the exclusive-or colour on the current colour; and a
// character typed at it, the mark moving on, is one small frame.
TEST(FrameEncoder, BlockMarkShowsTheCurrentColourAndATypedCharacterCostsLittle) {
    for (const auto mode : {ColourMode::TrueColour, ColourMode::Palette256, ColourMode::Basic16}) {
        FrameEncoder encoder({mode, true});
        TerminalModel terminal(80, 30);
        TextScreen screen = sampleScreen();
        screen.setColour(4);      // standard levels 42, 0, 0
        screen.moveCursor(6, 8);  // the "f" of row 6, in colour 7
        screen.setCursorMark(CursorMark::Block);
        terminal.feed(encoder.encode(screen));
        const auto shown = [&](int row, int column) {
            const EmulatedCell& c = terminal.cell(row, column);
            return c.reverse ? std::pair{c.background, c.foreground}
                             : std::pair{c.foreground, c.background};
        };
        // Entry 3 (7 xor 4) on entry 4, as the other cells of the mode show those entries.
        const auto [glyph, behind] = shown(6, 8);
        EXPECT_EQ(terminal.cell(6, 8).glyph, U'f');
        screen.setCursorMark(CursorMark::None);
        screen.moveCursor(30, 1);
        screen.writeText("\x03");  // entry 4 as a glyph colour, entry 3 beside it
        screen.setColour(3);
        screen.writeText("\x03");
        screen.setColour(4);
        terminal.feed(encoder.encode(screen));
        EXPECT_EQ(behind, terminal.cell(30, 1).foreground);
        EXPECT_EQ(glyph, terminal.cell(30, 2).foreground);
        // The mark on a blank, then a character typed there and the mark one cell on.
        screen.moveCursor(12, 10);
        screen.setCursorMark(CursorMark::Block);
        terminal.feed(encoder.encode(screen));
        EXPECT_EQ(shown(12, 10).second, terminal.cell(30, 1).foreground);
        screen.writeText("7");
        const std::string frame = encoder.encode(screen);
        terminal.feed(frame);
        expectShows(terminal, screen, true);
        EXPECT_EQ(shown(12, 11).second, terminal.cell(30, 1).foreground);
        EXPECT_EQ(terminal.cell(12, 10).glyph, U'7');
        EXPECT_LE(frame.size(), 20u) << frame.substr(1);
    }
}

// The rows an encoder looks at come from the stamps of the screen it is given, whichever
// screen that is: another one, an earlier copy, a copy that went its own way.
TEST(FrameEncoder, DrawsEveryScreenRightWhateverScreenCameBefore) {
    FrameEncoder encoder({ColourMode::Palette256, true});
    TerminalModel terminal(80, 30);
    TextScreen screen = sampleScreen();
    const auto show = [&](const TextScreen& s, const char* what) {
        terminal.feed(encoder.encode(s));
        SCOPED_TRACE(what);
        expectShows(terminal, s, true);
        EXPECT_EQ(encoder.encode(s), "") << what << ": shown twice";
    };
    show(screen, "the first screen");
    const TextScreen earlier = screen;
    screen.moveCursor(6, 5);
    screen.writeText("   f =  99.99 MHz");
    show(screen, "a change");
    show(earlier, "an earlier copy");
    TextScreen apart = earlier;
    apart.moveCursor(6, 5);
    apart.writeText("   f =  99.99 GHz");
    show(apart, "a copy that went its own way");
    show(screen, "the screen again");
    TextScreen other;
    other.setUpScreen();
    other.moveCursor(9, 30);
    other.writeText("another screen");
    show(other, "another screen");
    show(TextScreen(), "a screen never set up");
    show(screen, "the screen once more");
    // Rows written and then put back as an earlier copy had them: repainted where the terminal
    // showed what was written, and nothing sent where it never did.
    const TextScreen beforeEntry = screen;
    screen.moveCursor(12, 5);
    screen.writeText("   C / pF : ? 47");
    show(screen, "an entry's prompt");
    screen.restoreRows(beforeEntry);
    show(screen, "the rows put back after it");
    screen.moveCursor(13, 5);
    screen.writeText("never shown");
    screen.restoreRows(beforeEntry);
    EXPECT_EQ(encoder.encode(screen), "") << "a row put back before the terminal saw it";
    // The line reader's mark on one row and then on another leaves nothing on the first.
    screen.setColour(4);
    screen.moveCursor(12, 12);
    screen.setCursorMark(CursorMark::Block);
    show(screen, "the mark on row 12");
    // The background a cell shows, reverse video taken into account.
    const auto shownBackground = [&](int row, int column) {
        const EmulatedCell& cell = terminal.cell(row, column);
        return cell.reverse ? cell.foreground : cell.background;
    };
    EXPECT_NE(shownBackground(12, 12), shownBackground(12, 11));
    screen.moveCursor(14, 12);
    show(screen, "the mark moved to row 14");
    EXPECT_EQ(shownBackground(12, 12), shownBackground(12, 11));
    EXPECT_NE(shownBackground(14, 12), shownBackground(14, 11));
    screen.setColour(7);
    show(screen, "the mark in another colour");
}

}  // namespace
}  // namespace nelto
