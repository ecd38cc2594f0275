#include "console/screen/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen/fault.h"

namespace nelto {
namespace {

std::string trimmed(const TextScreen& s, int row) {
    std::string text = s.rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class TextScreenTest : public ::testing::Test {
protected:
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
    screen.setTextViewport(5, 5);
    screen.writeText("gone");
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
    EXPECT_EQ(screen.viewportTop(), 5);
    EXPECT_EQ(screen.viewportBottom(), 5);
}

TEST_F(TextScreenTest, MoveCursorAcceptsViewportRowsAndRow30Only) {
    screen.setTextViewport(1, 28);
    EXPECT_THROW(screen.moveCursor(29, 1), Fault);
    EXPECT_NO_THROW(screen.moveCursor(30, 1));
    EXPECT_THROW(screen.moveCursor(10, 0), Fault);
    EXPECT_THROW(screen.moveCursor(10, 81), Fault);
    EXPECT_EQ(screen.cursorRow(), 30);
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
    screen.clearScreen(1);
    EXPECT_EQ(trimmed(screen, 4), "four");
    EXPECT_EQ(trimmed(screen, 30), "");
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 1);
    screen.clearScreen(0);
    EXPECT_EQ(trimmed(screen, 4), "");
    EXPECT_THROW(screen.clearScreen(2), Fault);
}

TEST_F(TextScreenTest, PaletteTakesPackedLevelsAndRejectsOutOfRangeValues) {
    screen.setPaletteEntry(4, 2306610);
    EXPECT_EQ(screen.paletteEntry(4), (Rgb{50, 50, 35}));
    screen.setPaletteEntry(4, -1);
    EXPECT_EQ(screen.paletteEntry(4), (Rgb{50, 50, 35}));
    const auto before = screen.version();
    EXPECT_THROW(screen.setPaletteEntry(16, 0), Fault);
    EXPECT_THROW(screen.setPaletteEntry(-1, 0), Fault);
    EXPECT_THROW(screen.setPaletteEntry(1, 64), Fault);               // red level 64
    EXPECT_THROW(screen.setPaletteEntry(1, 64 << 16), Fault);         // blue level 64
    EXPECT_THROW(screen.setPaletteEntry(1, 0x01000000), Fault);       // a top byte
    EXPECT_THROW(screen.setPaletteEntry(1, -2), Fault);
    EXPECT_THROW(screen.setColour(16), Fault);
    EXPECT_EQ(screen.version(), before);
    EXPECT_EQ(screen.paletteEntry(1), (Rgb{0, 0, 42}));
    EXPECT_EQ(packColour(Rgb{0, 0, 40}), 2621440);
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

}  // namespace
}  // namespace nelto
