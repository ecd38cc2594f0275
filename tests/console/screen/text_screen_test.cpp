#include "console/screen/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/screen/fault.h"

namespace nelto {
namespace {

std::string trimmed(const TextScreen& s, int row) {
    std::string text = s.rowText(row);
    // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the whole text
    // is erased and the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class TextScreenTest : public ::testing::Test {
  protected:
    // The screen is set up before the body of each fixture test, so a setUpScreen call inside a
    // test is already a later one.
    TextScreenTest() { screen.setUpScreen(); }
    TextScreen screen;
};

TEST_F(TextScreenTest, FirstSetUpGivesBlankScreenStandardPaletteAndViewportToRow29) {
    EXPECT_TRUE(screen.isSetUp());
    EXPECT_EQ(screen.colour(), 15);
    EXPECT_EQ(screen.viewportTop(), 1);
    EXPECT_EQ(screen.viewportBottom(), 29);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(screen.rowText(r), std::string(80, ' '));
    EXPECT_EQ(screen.paletteEntry(3), (Rgb{0, 42, 42}));
    EXPECT_EQ(screen.paletteEntry(14), (Rgb{63, 63, 21}));
    // Row 30 lies outside the viewport but may still be written.
    screen.moveCursor(30, 1);
    screen.writeText("key bar");
    EXPECT_EQ(trimmed(screen, 30), "key bar");
}

TEST_F(TextScreenTest, LaterSetUpKeepsEverything) {
    screen.setTextViewport(1, 28);
    screen.setColour(4);
    // Packed colours hold red in the lowest byte, then green, then blue: 2621440 is 40 * 65536, so
    // blue is 40 and the others are 0.
    screen.setPaletteEntry(0, 2621440);
    screen.moveCursor(5, 7);
    screen.writeText("kept");
    screen.setUpScreen();
    EXPECT_EQ(screen.viewportBottom(), 28);
    EXPECT_EQ(screen.colour(), 4);
    EXPECT_EQ(screen.paletteEntry(0), (Rgb{0, 0, 40}));
    EXPECT_EQ(screen.cursorColumn(), 11);
    EXPECT_EQ(trimmed(screen, 5), "      kept");
}

TEST_F(TextScreenTest, EightyCharactersLeaveAPendingWrapThatOneLineBreakResolves) {
    screen.writeText(std::string(80, 'x'));
    EXPECT_EQ(screen.cursorRow(), 1);
    // Column 81 means that the row is full and the wrap is still owed. If the cursor moved down at
    // once, the line break after a full row would leave an empty row behind.
    EXPECT_EQ(screen.cursorColumn(), 81);
    screen.lineBreak();
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, The81stCharacterGoesToColumnOneOfTheNextRow) {
    screen.writeText(std::string(80, 'x') + "y");
    EXPECT_EQ(screen.cell(2, 1).code, 'y');
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST_F(TextScreenTest, WriteStringBreaksTheLineWhenTheTextDoesNotFitButWriteTextWraps) {
    // Columns 75 to 80 hold six characters, too few for ten. writeString therefore moves the whole
    // text to row 4, while writeText below fills the six cells and carries "6789" over.
    screen.moveCursor(3, 75);
    screen.writeString("0123456789");
    EXPECT_EQ(trimmed(screen, 4), "0123456789");
    EXPECT_EQ(trimmed(screen, 3), "");

    screen.moveCursor(10, 75);
    screen.writeText("0123456789");
    EXPECT_EQ(screen.rowText(10).substr(74), "012345");
    EXPECT_EQ(trimmed(screen, 11), "6789");
}

TEST_F(TextScreenTest, WriteStringDoesNotMoveALongTextThatStartsInColumnOne) {
    screen.moveCursor(3, 1);
    // No row can hold 85 characters, so a break from column 1 would gain nothing and leave row 3
    // blank. The text wraps after 80 instead.
    screen.writeString(std::string(85, 'z'));
    EXPECT_EQ(screen.rowText(3), std::string(80, 'z'));
    EXPECT_EQ(trimmed(screen, 4), "zzzzz");
    screen.moveCursor(6, 1);
    screen.writeString("");
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, CharactersTakeTheCurrentColour) {
    screen.setColour(7);
    screen.moveCursor(2, 2);
    screen.writeText("a");
    EXPECT_EQ(screen.cell(2, 2), (Cell{'a', 7}));
}

TEST_F(TextScreenTest, LineBreakOnBottomRowScrollsOnlyTheViewport) {
    screen.setTextViewport(1, 30);
    // Each row holds its own number, so after the scroll the number shows where a row came from:
    // row 1 reads "2", while rows 29 and 30, below the viewport, keep theirs.
    for (int r = 1; r <= 30; ++r) {
        screen.moveCursor(r, 1);
        screen.writeText(std::to_string(r));
    }
    screen.setTextViewport(1, 28);
    screen.moveCursor(28, 1);
    screen.lineBreak();
    EXPECT_EQ(trimmed(screen, 1), "2");
    EXPECT_EQ(trimmed(screen, 27), "28");
    EXPECT_EQ(trimmed(screen, 28), "");
    EXPECT_EQ(trimmed(screen, 29), "29");
    EXPECT_EQ(trimmed(screen, 30), "30");
    EXPECT_EQ(screen.cursorRow(), 28);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, LineBreakOnRow30ScrollsTheViewportAndLandsOnItsBottomRow) {
    screen.moveCursor(1, 1);
    screen.writeText("top");
    screen.moveCursor(30, 1);
    // Row 30 is outside the viewport 1 to 29. The break scrolls the viewport, which pushes "top"
    // out, but leaves the text on row 30 in place.
    screen.writeLine(std::string(77, 'k'));
    EXPECT_EQ(screen.rowText(30).substr(0, 77), std::string(77, 'k'));
    EXPECT_EQ(trimmed(screen, 1), "");
    EXPECT_EQ(screen.cursorRow(), 29);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(TextScreenViewport, OneRowViewportIsBlankedByALineBreak) {
    TextScreen screen;
    screen.setUpScreen();
    screen.moveCursor(4, 1);
    screen.writeText("above");
    // Setting the viewport also moves the cursor to its first row, so the next text lands on row 5
    // without a moveCursor.
    screen.setTextViewport(5, 5);
    screen.writeText("gone");
    // With one row there is no row below to move up, so scrolling amounts to blanking it.
    screen.lineBreak();
    EXPECT_EQ(trimmed(screen, 5), "");
    EXPECT_EQ(trimmed(screen, 4), "above");
    EXPECT_EQ(screen.cursorRow(), 5);
}

TEST_F(TextScreenTest, ViewportRangesAndCursorAfterAValidCall) {
    EXPECT_NO_THROW(screen.setTextViewport(1, 30));
    EXPECT_NO_THROW(screen.setTextViewport(5, 5));
    EXPECT_EQ(screen.cursorRow(), 5);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_THROW(screen.setTextViewport(1, 31), Fault);
    EXPECT_THROW(screen.setTextViewport(0, 10), Fault);
    EXPECT_THROW(screen.setTextViewport(12, 11), Fault);
    // The three refused calls leave the last valid viewport, 5 to 5, in force.
    EXPECT_EQ(screen.viewportTop(), 5);
    EXPECT_EQ(screen.viewportBottom(), 5);
}

TEST_F(TextScreenTest, MoveCursorAcceptsViewportRowsAndRow30Only) {
    screen.setTextViewport(1, 28);
    EXPECT_THROW(screen.moveCursor(29, 1), Fault);
    EXPECT_NO_THROW(screen.moveCursor(30, 1));
    EXPECT_THROW(screen.moveCursor(10, 0), Fault);
    EXPECT_THROW(screen.moveCursor(10, 81), Fault);
    // The cursor is still where the one accepted move put it.
    EXPECT_EQ(screen.cursorRow(), 30);
    // placeCursor is wider than moveCursor: it takes row 29 outside the viewport and column 81,
    // the pending wrap, but still no row beyond 30.
    EXPECT_NO_THROW(screen.placeCursor(29, 81));
    EXPECT_THROW(screen.placeCursor(31, 1), Fault);
}

TEST_F(TextScreenTest, ClearKindsBlankTheirRowsAndHomeTheCursorToTheViewportTop) {
    screen.setTextViewport(3, 28);
    screen.moveCursor(4, 1);
    screen.writeText("four");
    screen.moveCursor(30, 1);
    screen.writeText("thirty");
    screen.moveCursor(10, 10);
    // LastRow means row 30 of the screen, not the bottom of the viewport. The cursor goes to the
    // viewport top, row 3, even though that row was not cleared.
    screen.clearScreen(ClearKind::LastRow);
    EXPECT_EQ(trimmed(screen, 4), "four");
    EXPECT_EQ(trimmed(screen, 30), "");
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 1);
    screen.clearScreen(ClearKind::AllRows);
    EXPECT_EQ(trimmed(screen, 4), "");
    // The cast makes a value that names no kind, which must be refused and not treated as one of
    // the two.
    EXPECT_THROW(screen.clearScreen(static_cast<ClearKind>(2)), Fault);
}

TEST_F(TextScreenTest, PaletteTakesPackedLevelsAndRejectsOutOfRangeValues) {
    // 2306610 is 50 + 50 * 256 + 35 * 65536.
    screen.setPaletteEntry(4, 2306610);
    EXPECT_EQ(screen.paletteEntry(4), (Rgb{50, 50, 35}));
    // -1 is the one negative value accepted, and it keeps the entry as it is; -2 is refused below.
    screen.setPaletteEntry(4, -1);
    EXPECT_EQ(screen.paletteEntry(4), (Rgb{50, 50, 35}));
    const auto before = screen.version();
    EXPECT_THROW(screen.setPaletteEntry(16, 0), Fault);
    EXPECT_THROW(screen.setPaletteEntry(-1, 0), Fault);
    EXPECT_THROW(screen.setPaletteEntry(1, 64), Fault);          // red level 64
    EXPECT_THROW(screen.setPaletteEntry(1, 64 << 16), Fault);    // blue level 64
    EXPECT_THROW(screen.setPaletteEntry(1, 0x01000000), Fault);  // a top byte
    EXPECT_THROW(screen.setPaletteEntry(1, -2), Fault);
    EXPECT_THROW(screen.setColour(16), Fault);
    // A refused call must not move the version, or a display would redraw an unchanged screen.
    EXPECT_EQ(screen.version(), before);
    EXPECT_EQ(screen.paletteEntry(1), (Rgb{0, 0, 42}));
    EXPECT_EQ(packColour(Rgb{0, 0, 40}), 2621440);
    // Levels run from 0 to 63 and are scaled by 255 / 63 to the nearest whole number: 40 gives
    // 161.9, so 162, and 21 gives exactly 85.
    EXPECT_EQ(levelTo8Bit(40), 162);
    EXPECT_EQ(levelTo8Bit(63), 255);
    EXPECT_EQ(levelTo8Bit(21), 85);
}

TEST_F(TextScreenTest, RejectedCallsLeaveTheScreenUnchanged) {
    screen.moveCursor(7, 9);
    screen.writeText("x");
    const TextScreen before = screen;
    EXPECT_THROW(screen.moveCursor(0, 1), Fault);
    EXPECT_THROW(screen.setTextViewport(3, 2), Fault);
    EXPECT_EQ(screen.cursorRow(), before.cursorRow());
    EXPECT_EQ(screen.cursorColumn(), before.cursorColumn());
    EXPECT_EQ(screen.viewportBottom(), before.viewportBottom());
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(screen.row(r), before.row(r));
}

// The stamps of the rows a change touched, and whether the version moved.
struct Touched {
    // Touched rows in rising order, with the palette's 0 after them. Expected lists must keep that
    // order, since vectors compare element by element.
    std::vector<int> rows;
    bool shown = false;
    bool scrolled = false;
};

// Takes every stamp before the change runs and compares afterwards, so it reports what the screen
// says has changed, not which cells differ.
Touched touchedBy(TextScreen& screen, const std::function<void(TextScreen&)>& change) {
    std::array<std::uint64_t, kRows> before{};
    for (int r = 1; r <= kRows; ++r) before[static_cast<std::size_t>(r - 1)] = screen.rowStamp(r);
    const auto version = screen.version();
    const auto palette = screen.paletteStamp();
    const auto scroll = screen.scrollStamp();
    change(screen);
    Touched touched;
    for (int r = 1; r <= kRows; ++r) {
        if (screen.rowStamp(r) != before[static_cast<std::size_t>(r - 1)])
            touched.rows.push_back(r);
    }
    if (screen.paletteStamp() != palette) touched.rows.push_back(0);  // 0: the palette
    touched.shown = screen.version() != version;
    touched.scrolled = screen.scrollStamp() != scroll;
    return touched;
}

TEST_F(TextScreenTest, ChangesStampTheRowsTheyAlterAndOnlyThose) {
    struct Case {
        const char* name;
        std::function<void(TextScreen&)> change;
        std::vector<int> rows;  // 0 stands for the palette
        bool shown;
        bool marked = false;   // the line reader's mark is shown before the change
        bool scrolls = false;  // the viewport's rows move up
    };
    const std::vector<Case> cases{
        {"a text on a row",
         [](TextScreen& s) { s.moveCursor(4, 1), s.writeText("abc"); },
         {4},
         true},
        {"the same text again",
         [](TextScreen& s) { s.moveCursor(3, 1), s.writeText("ab"); },
         {},
         false},
        {"the same text in another colour",
         [](TextScreen& s) { s.setColour(7), s.moveCursor(3, 1), s.writeText("ab"); },
         {3},
         true},
        {"a text wrapping into the next row",
         [](TextScreen& s) { s.moveCursor(5, 79), s.writeText("wxyz"); },
         {5, 6},
         true},
        {"a line break that scrolls",
         [](TextScreen& s) { s.moveCursor(29, 1), s.lineBreak(); },
         {1, 2, 3, 28, 29},
         true,
         false,
         true},
        {"blanking blank rows",
         [](TextScreen& s) { s.clearScreen(ClearKind::LastRow); },
         {},
         false},
        {"clearing the screen",
         [](TextScreen& s) { s.clearScreen(ClearKind::AllRows); },
         {2, 3, 29},
         true},
        {"a cursor move without a mark", [](TextScreen& s) { s.moveCursor(9, 9); }, {}, false},
        {"a colour without a mark", [](TextScreen& s) { s.setColour(3); }, {}, false},
        {"a cursor move with the mark shown",
         [](TextScreen& s) { s.moveCursor(9, 9); },
         {},
         true,
         true},
        {"erasing cells across a row's end, some already blank",
         [](TextScreen& s) { s.eraseCells(2, 3, 80); },
         {2, 3},
         true},
        {"erasing blank cells", [](TextScreen& s) { s.eraseCells(10, 1, 90); }, {}, false},
        {"putting back the rows as they are",
         [](TextScreen& s) { s.restoreRows(TextScreen(s)); },
         {},
         false},
        {"a palette entry", [](TextScreen& s) { s.setPaletteEntry(3, 1); }, {0}, true},
        {"a palette entry set as it is",
         [](TextScreen& s) { s.setPaletteEntry(3, 42 * 256 + 42 * 65536); },
         {},
         false},
    };
    for (const Case& c : cases) {
        TextScreen s;
        s.setUpScreen();
        s.moveCursor(3, 1);
        s.writeText("ab");
        s.moveCursor(29, 1);
        s.writeText("last");
        s.moveCursor(2, 1);
        s.writeText("two");
        if (c.marked) s.setCursorMark(CursorMark::Block);
        const Touched touched = touchedBy(s, c.change);
        EXPECT_EQ(touched.rows, c.rows) << c.name;
        EXPECT_EQ(touched.shown, c.shown) << c.name;
        EXPECT_EQ(touched.scrolled, c.scrolls) << c.name;
    }
}

TEST_F(TextScreenTest, RowsChangedSinceACopyComeBackWithTheStampsTheyHadThen) {
    screen.moveCursor(3, 1);
    screen.writeText("ab");
    const TextScreen before = screen;
    screen.setColour(4);
    screen.moveCursor(7, 1);
    screen.writeText("x");
    screen.moveCursor(3, 1);
    screen.writeText("y");
    const TextScreen during = screen;
    // The old stamps come back along with the cells, so a row's stamp can return to an earlier
    // value. A display must therefore test whether stamps differ, not whether they have grown.
    screen.restoreRows(before);
    for (int r = 1; r <= kRows; ++r) {
        EXPECT_EQ(screen.row(r), before.row(r)) << r;
        EXPECT_EQ(screen.rowStamp(r), before.rowStamp(r)) << r;
    }
    // What a display that showed the rows in between sees: rows 3 and 7 changed.
    EXPECT_NE(screen.rowStamp(3), during.rowStamp(3));
    EXPECT_NE(screen.rowStamp(7), during.rowStamp(7));
    // The version does not go back with the rows, since the picture differs from the one last
    // shown.
    EXPECT_NE(screen.version(), during.version());
    // Only cells come back: colour and cursor are as the writes left them.
    EXPECT_EQ(screen.colour(), 4);
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST_F(TextScreenTest, ACopyKeepsItsStampsAndCopiesThatGoApartDoNotShareNewOnes) {
    screen.moveCursor(4, 1);
    screen.writeText("same");
    TextScreen copy = screen;
    EXPECT_EQ(copy.rowStamp(4), screen.rowStamp(4));
    // The same change to both: the rows hold the same, but the stamps tell the changes apart.
    screen.moveCursor(4, 1);
    screen.writeText("else");
    copy.moveCursor(4, 1);
    copy.writeText("else");
    // If both copies gave out the same next stamp, a display switching between them could take
    // different rows for the same one. Row 5, untouched in both, still shares its stamp.
    EXPECT_NE(copy.rowStamp(4), screen.rowStamp(4));
    EXPECT_EQ(copy.rowStamp(5), screen.rowStamp(5));
    EXPECT_NE(TextScreen().rowStamp(4), screen.rowStamp(4));
}

}  // namespace
}  // namespace nelto
