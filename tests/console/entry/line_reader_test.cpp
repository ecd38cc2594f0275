/*
 * Feeds scripted keys to LineReader and checks three results: the returned string, the screen left
 * behind and the number of bells. The fixture ties a ScriptedDevice to a Console. Keys are queued
 * first and readLine then consumes them, so a script has to contain the key that ends the read.
 * Most tests start at row 12, column 20, which leaves 61 cells up to column 80; the wrapping and
 * scrolling numbers follow from that. Later tests cover the 255-character limit, keys that arrive
 * in one group or paste, the cursor mark, and the break keys, which leave readLine by an
 * exception.
 */
#include "console/entry/line_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen/fault.h"
#include "tests/console/entry/key_script.h"
#include "tests/support/scripted_device.h"

namespace nelto {
namespace {

using namespace nelto::testing;

// The main screen's situation: viewport rows 1-28, colour 4, the line starting at row 12,
// column 20 (right after a measurement prompt and "? ").
class LineReaderTest : public ::testing::Test {
  protected:
    // The viewport and the colour are set after setUpScreen, so the tests run with rows 1 to 28
    // and colour 4 whatever the set-up chose.
    LineReaderTest() : console(device) {
        console.setUpScreen();
        console.setTextViewport(1, 28);
        console.setColour(4);
    }

    // The cursor is placed first because the line begins wherever it stands. The whole script is
    // queued before the call and nothing is added while readLine runs, so it must end the line
    // itself. Each call makes a new LineReader, but the device and console, with their bell count
    // and screen text, carry on from the call before.
    std::string readAt(int row, int column, const Script& script) {
        console.moveCursor(row, column);
        deliver(device, script);
        return LineReader(console).readLine();
    }
    std::string read(const Script& script) { return readAt(12, 20, script); }

    // The row number is 1-based, but the returned string is indexed from 0: column 20 is at index
    // 19.
    std::string row(int r) const { return console.screen().rowText(r); }
    // The text of a row from a column on, without the blanks at its end.
    std::string rowFrom(int r, int column) const {
        // Columns count from 1 and string positions from 0, hence the minus one.
        std::string text = row(r).substr(static_cast<std::size_t>(column - 1));
        // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // text is erased and the result is empty.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    void expectCursor(int r, int column) const {
        EXPECT_EQ(console.screen().cursorRow(), r);
        EXPECT_EQ(console.screen().cursorColumn(), column);
    }

    // Must stay declared before console, which is constructed from it. Members are built in this
    // order and destroyed in reverse, so the device outlives the console.
    ScriptedDevice device;
    Console console;
};

// One row of the key table: the keys pressed, the line they must return and the bells they must
// ring. Most rows leave out the last field and so demand silence.
struct EditCase {
    const char* what;
    Script keys;  // Enter is added
    std::string line;
    int bells = 0;
};

// Checks the returned line and the bells for each key sequence, not the screen. The position of
// the cursor is made visible by typing one more character after the key under test: 47, Left, x
// gives 4x, so Left went from index 2 to index 1.
TEST_F(LineReaderTest, EditingKeysChangeTheLineAsTheKeyTableSays) {
    const std::string eight(8, ' ');
    // Typing starts in overwrite mode, so 47, Home, 1 gives 17. Rows that want insert mode press
    // Ins or Ctrl+R after Home, because Home itself switches insert off. Tab stops count from the
    // start of the line, not from the screen column: after abc at index 3, five blanks lead to
    // index 8.
    const EditCase cases[] = {
        {"typed characters", typed("47"), "47"},
        {"Home, then overwriting", typed("47") + kHome + typed("1"), "17"},
        {"Home, Ins, then inserting", typed("47") + kHome + kInsert + typed("1"), "147"},
        {"Home switches insert off", typed("47") + kInsert + kHome + typed("1"), "17"},
        {"Ctrl+R switches insert on", typed("47") + kHome + control('R') + typed("1"), "147"},
        {"Ins twice is overwrite", typed("47") + kHome + kInsert + kInsert + typed("1"), "17"},
        {"Ctrl+K is Home", typed("47") + control('K') + typed("1"), "17"},
        {"Backspace at the end", typed("47") + kBackspace, "4"},
        {"Backspace inside", typed("123") + kLeft + kBackspace, "13"},
        {"Backspace at 0 removes the character under the cursor", typed("47") + kHome + kBackspace,
         "7"},
        {"Backspace on an empty line", kBackspace, ""},
        {"Del under the cursor", typed("123") + kHome + kDelete, "23"},
        {"Del at the end does nothing", typed("12") + kDelete, "12"},
        {"Left", typed("47") + kLeft + typed("x"), "4x"},
        {"Left at 0 does nothing", typed("47") + kHome + kLeft + typed("x"), "x7"},
        {"Ctrl+] is Left", typed("47") + typed("\x1d") + typed("x"), "4x"},
        {"Left switches insert off", typed("47") + kInsert + kLeft + typed("x"), "4x"},
        {"Right inside", typed("47") + kHome + kRight + typed("x"), "4x"},
        {"Right at the end enters a blank", typed("47") + kRight, "47 "},
        {"Right at the end in insert mode appends", typed("47") + kInsert + kRight + typed("x"),
         "47 x"},
        {"Ctrl+\\ is Right", typed("47") + typed("\x1c") + typed("x"), "47 x"},
        {"End", typed("47") + kHome + kEnd + typed("x"), "47x"},
        {"Ctrl+N is End", typed("47") + kHome + control('N') + typed("x"), "47x"},
        {"Tab on an empty line", kTab, eight},
        {"Tab after three characters", typed("abc") + kTab + typed("|"), "abc     |"},
        {"Tab at a multiple of 8", typed("abcdefgh") + kTab + typed("|"), "abcdefgh" + eight + "|"},
        {"Tab overwrites in overwrite mode", typed("abcdefghij") + kHome + kTab, eight + "ij"},
        {"Tab inserts in insert mode", typed("ab") + kHome + kInsert + kTab, eight + "ab"},
        {"word left from the end", typed("12 345 6") + kWordLeft + typed("x"), "12 345 x"},
        {"word left twice", typed("12 345 6") + kWordLeft + kWordLeft + typed("x"), "12 x45 6"},
        {"word left from inside a word", typed("12 345") + kLeft + kWordLeft + typed("x"),
         "12 x45"},
        {"Ctrl+B is word left", typed("ab.cd") + control('B') + control('B') + typed("x"), "xb.cd"},
        {"word right", typed("12 345 6") + kHome + kWordRight + typed("x"), "12 x45 6"},
        {"word right to the end", typed("12 345") + kHome + kWordRight + kWordRight + typed("x"),
         "12 345x"},
        {"Ctrl+F is word right; punctuation separates words",
         typed("ab..cd") + kHome + control('F') + typed("x"), "ab..xd"},
        {"Ctrl+End removes the rest", typed("12345") + kHome + kRight + kRight + kCtrlEnd, "12"},
        {"Ctrl+E is Ctrl+End", typed("12345") + kLeft + control('E'), "1234"},
        {"Esc empties the line", typed("12") + kEsc, ""},
        {"Ctrl+U is Esc", typed("12") + control('U') + typed("5"), "5"},
        {"Ctrl+J only switches insert off",
         typed("47") + kHome + kInsert + control('J') + typed("1"), "17"},
        {"Ctrl+T does nothing, silently", typed("47") + kHome + kInsert + control('T') + typed("1"),
         "147"},
        {"function keys are ignored silently",
         typed("4") + extended(scan::kF1) + extended(scan::kF10) + extended(scan::kF11) +
             extended(scan::kF12) + typed("7"),
         "47"},
        {"keys that only ring the bell",
         typed("47") + kHome + kInsert + extended(scan::kUp) + extended(scan::kDown) +
             extended(scan::kCtrlHome) + extended(scan::kCtrlPageDown) + extended(scan::kPageUp) +
             control('G') + control('L') + typed("\x1e\x1f") + typed("1"),
         "147", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The device counts bells over all cases, so only the difference belongs to this one. The
        // last row expects 9: five extended keys, Ctrl+G, Ctrl+L and the two codes 1e and 1f.
        const int bellsBefore = device.bells();
        EXPECT_EQ(read(c.keys + kEnter), c.line);
        EXPECT_EQ(device.bells() - bellsBefore, c.bells);
    }
}

// These 14 codes are not editing keys, so they must come back unchanged in the line and stand
// unchanged in the cells from column 20 to 33.
TEST_F(LineReaderTest, ControlCharactersAndHighCodesAreEnteredAndShownAsGlyphs) {
    const std::string entered = "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a\x80\xb0\xff";
    EXPECT_EQ(read(typed(entered) + kEnter), entered);
    EXPECT_EQ(row(12).substr(19, entered.size()), entered);
    EXPECT_EQ(console.screen().cell(12, 20).colour, 4);
}

// After 123 the cursor is at column 23 and Left puts it at 22. Enter must neither move it to the
// end of the line nor start a new row; a caller that wants a line break makes it itself.
TEST_F(LineReaderTest, EchoesAtTheCursorAndEnterLeavesTheCursorWhereItStood) {
    EXPECT_EQ(read(typed("123") + kLeft + kEnter), "123");
    EXPECT_EQ(rowFrom(12, 20), "123");
    expectCursor(12, 22);
    EXPECT_EQ(console.screen().cursorMark(), CursorMark::None);
}

// Only cells that the line once covered may be blanked; text further right has to survive.
TEST_F(LineReaderTest, ShorterLineIsBlankedWhereItNoLongerReaches) {
    console.moveCursor(12, 20);
    console.writeText("old text under the line");
    // Typing 12345 covers the first five characters of the old text, "old t". Two deletions
    // shorten the line to 345 and blank the two cells it gave up, so the rest, "ext under the
    // line", keeps its place.
    EXPECT_EQ(read(typed("12345") + kHome + kDelete + kDelete + kEnter), "345");
    EXPECT_EQ(rowFrom(12, 20), "345  ext under the line");
    // The second line covers 34 with 12, and Esc blanks just those two cells. The 5 left by the
    // first line is not part of the second and stays.
    EXPECT_EQ(read(typed("12") + kEsc + kEnter), "");
    EXPECT_EQ(rowFrom(12, 20), "  5  ext under the line");
}

// A line that exactly fills its row already needs the next one, because its cursor stands behind
// the last character.
TEST_F(LineReaderTest, LineWrapsAfterColumn80AndAPendingWrapMovesTheCursorDown) {
    console.moveCursor(13, 1);
    console.writeText("zz");
    const std::string first(61, 'a');  // columns 20 to 80
    const std::string line = read(typed(first) + kEnter);
    EXPECT_EQ(line, first);
    // The cursor went on to row 13, column 1, where a blank was written; Enter leaves it there.
    expectCursor(13, 1);
    // Of the earlier zz only the first z is replaced, by the blank under the cursor.
    EXPECT_EQ(row(13).substr(0, 2), " z");
    EXPECT_EQ(console.screen().cell(13, 1).colour, 4);
    EXPECT_EQ(read(typed(first + "bc") + kEnter), first + "bc");
    EXPECT_EQ(rowFrom(12, 20), first);
    EXPECT_EQ(rowFrom(13, 1), "bc");
}

// Of the 70 characters 61 fit on row 12 and 9 go to row 13. Home brings the cursor back to row 12,
// and Enter must leave it there although the line reaches further down.
TEST_F(LineReaderTest, TwoRowLineWithEnterOnItsFirstRowLeavesTheCursorOnThatRow) {
    EXPECT_EQ(read(typed(std::string(70, '7')) + kHome + kEnter), std::string(70, '7'));
    expectCursor(12, 20);
    EXPECT_EQ(rowFrom(13, 1), std::string(9, '7'));
}

// The 62 characters put b on row 13. Inserting X at the front pushes each character one cell on,
// so the last a moves from column 80 of row 12 to column 1 of row 13, in front of b.
TEST_F(LineReaderTest, EditingInsideAWrappedLineRewritesAcrossTheRowBoundary) {
    const std::string text(61, 'a');
    EXPECT_EQ(read(typed(text + "b") + kHome + kInsert + typed("X") + kEnter),
              std::string("X") + text + "b");
    EXPECT_EQ(rowFrom(12, 20), std::string("X") + std::string(60, 'a'));
    EXPECT_EQ(rowFrom(13, 1), "ab");
    expectCursor(12, 21);
}

// Writing 80 characters leaves the cursor behind column 80 without moving it down yet. The line
// has to begin at row 6, column 1, and the full row 5 must stay whole.
TEST_F(LineReaderTest, LineStartingAtAPendingWrapBeginsOnTheNextRow) {
    console.moveCursor(5, 1);
    console.writeText(std::string(80, '-'));  // the cursor is at column 81 now
    deliver(device, typed("12") + kEnter);
    EXPECT_EQ(LineReader(console).readLine(), "12");
    EXPECT_EQ(rowFrom(6, 1), "12");
    EXPECT_EQ(row(5), std::string(80, '-'));
}

// From column 70 eleven characters fit, so the twelfth, b, forces a scroll. The start of the line
// is then on row 27, and Home and X must use that new row: X lands at column 70 and the cursor at
// 71.
TEST_F(LineReaderTest, LinePassingTheLastRowScrollsTheViewportAndMovesUpWithIt) {
    console.moveCursor(30, 1);  // outside the viewport; stays as it is
    console.writeText("row 30");
    console.moveCursor(28, 70);
    deliver(device, typed("0123456789ab") + kHome + typed("X") + kEnter);
    EXPECT_EQ(LineReader(console).readLine(), "X123456789ab");
    EXPECT_EQ(rowFrom(27, 70), "X123456789a");
    EXPECT_EQ(rowFrom(28, 1), "b");
    EXPECT_EQ(rowFrom(29, 1), "");
    EXPECT_EQ(rowFrom(30, 1), "row 30");
    expectCursor(27, 71);
}

// Ten characters from column 71 end exactly at column 80. No character needs another row, but the
// cursor does, so the viewport scrolls and the line ends up on row 27.
TEST_F(LineReaderTest, FullLastRowScrollsBeforeTheCursorGoesToTheNextRow) {
    console.moveCursor(28, 71);
    deliver(device, typed("0123456789") + kEnter);
    EXPECT_EQ(LineReader(console).readLine(), "0123456789");
    EXPECT_EQ(rowFrom(27, 71), "0123456789");
    EXPECT_EQ(rowFrom(28, 1), "");
    expectCursor(28, 1);
}

// Home puts the cursor on a character that has scrolled out of view, and editing there must not
// touch rows outside 10 and 11.
TEST_F(LineReaderTest, LineLongerThanASmallViewportKeepsItsCursorInsideTheViewport) {
    console.setTextViewport(10, 11);
    console.moveCursor(30, 1);
    console.writeText("row 30");
    console.moveCursor(10, 1);
    // 200 characters need three rows; the viewport has two.
    deliver(device, typed(std::string(200, 'x')) + kHome + typed("y") + kEnd + kBackspace + kEnter);
    // The y replaces the first x and Backspace removes the last one, so 199 characters come back:
    // y and 198 x. The y is in the line although it is not on the screen.
    EXPECT_EQ(LineReader(console).readLine(), std::string("y") + std::string(198, 'x'));
    // The viewport shows the line from its 81st character on: 80 on row 10 and the remaining 39 on
    // row 11.
    EXPECT_EQ(rowFrom(10, 1), std::string(80, 'x'));
    EXPECT_EQ(rowFrom(11, 1), std::string(39, 'x'));
    EXPECT_EQ(rowFrom(30, 1), "row 30");
    for (int r : {1, 9, 12, 29}) EXPECT_EQ(rowFrom(r, 1), "") << "row " << r;
}

// The line holds 255 characters at most. A further one is dropped with one bell and the line stays
// as it was.
TEST_F(LineReaderTest, The256thCharacterIsRefusedWithTheBell) {
    const std::string full(255, '9');
    EXPECT_EQ(read(typed(full + "8") + kEnter), full);
    EXPECT_EQ(device.bells(), 1);
    // Replacing inside a full line is always possible; Right at its end and Tab are refused.
    EXPECT_EQ(read(typed(full) + kHome + typed("1") + kEnd + kRight + kTab + kEnter),
              std::string("1") + full.substr(1));
    // The count runs on from the first read: one bell there, then one for Right and one for Tab.
    // Replacing the first character rang none.
    EXPECT_EQ(device.bells(), 3);
}

// From index 250 the next stop is 256, six blanks away, but only five fit. Tab enters those five
// and still rings, unlike a group of typed characters, which is taken whole or not at all.
TEST_F(LineReaderTest, TabNearTheLimitEntersTheBlanksThatFit) {
    const std::string text(250, 'a');
    EXPECT_EQ(read(typed(text) + kTab + kEnter), text + std::string(5, ' '));
    EXPECT_EQ(device.bells(), 1);
}

// Ten characters that arrive together at length 250 would make 260. Not even the five that fit are
// taken, and the group rings one bell, not one for each character.
TEST_F(LineReaderTest, GroupTypedAheadThatDoesNotFitIsRefusedWhole) {
    const std::string text(250, 'a');
    deliver(device, typed(text));
    device.together(typed("0123456789"));
    deliver(device, kEnter);
    console.moveCursor(12, 20);
    EXPECT_EQ(LineReader(console).readLine(), text);
    EXPECT_EQ(device.bells(), 1);
}

TEST_F(LineReaderTest, GroupsTypedAheadHoldAtMostSixteenCharacters) {
    // 20 characters arrive together at 240: the first 16 would make 256 and are refused; the
    // remaining 4 are a group of their own and fit.
    deliver(device, typed(std::string(240, 'a')));
    device.together(typed("0123456789ABCDEFGHIJ"));
    deliver(device, kEnter);
    console.moveCursor(12, 20);
    EXPECT_EQ(LineReader(console).readLine(), std::string(240, 'a') + "GHIJ");
    EXPECT_EQ(device.bells(), 1);
}

TEST_F(LineReaderTest, PasteThatDoesNotFitIsRefusedToItsEnd) {
    // The 250 characters of a first paste fit. Of a second one, the first 16 characters would
    // make 266: they are refused with the bell, and so is the rest of that paste, its last 4
    // characters and its Enter too, although they would fit. A later paste and typed keys are
    // taken as usual.
    device.paste(std::string(250, '1'));
    device.paste("23456789012345678901\r");
    device.paste("77");
    deliver(device, typed("4") + kEnter);
    console.moveCursor(12, 20);
    // The line ends with 253 characters: 250 from the first paste, 77 from the third and the typed
    // 4.
    EXPECT_EQ(LineReader(console).readLine(), std::string(250, '1') + "774");
    EXPECT_EQ(device.bells(), 1);
}

// All keys arrive in one read, but must act in order: ab is entered, Home goes to index 0, c
// replaces the a, and Enter returns cb.
TEST_F(LineReaderTest, GroupEndsAtAnEditingKeyWhichIsHandledAfterIt) {
    device.together(typed("ab") + kHome + typed("c") + kEnter);
    console.moveCursor(12, 20);
    EXPECT_EQ(LineReader(console).readLine(), "cb");
    EXPECT_EQ(rowFrom(12, 20), "cb");
}

// The mark is there only while a line is being read, so it is checked in the last frame the device
// received, not on the console's screen after the call.
TEST_F(LineReaderTest, CursorMarkShowsTheModeWithoutChangingTheCell) {
    deliver(device, typed("4") + kEnter);
    console.moveCursor(12, 20);
    LineReader(console).readLine();
    // Stops the test here if there is no frame, since the lines below dereference it.
    ASSERT_TRUE(device.lastFrame());
    EXPECT_EQ(device.lastFrame()->cursorMark(), CursorMark::Block);
    EXPECT_EQ(device.lastFrame()->cursorColumn(), 21);
    // The cell under the mark still holds a blank: the mark is kept beside the cell contents and
    // does not replace them.
    EXPECT_EQ(device.lastFrame()->cell(12, 21).code, ' ');

    deliver(device, typed("47") + kHome + kInsert + kEnter);
    console.moveCursor(14, 20);
    LineReader(console).readLine();
    EXPECT_EQ(device.lastFrame()->cursorMark(), CursorMark::LowerHalf);
    EXPECT_EQ(device.lastFrame()->cursorColumn(), 20);
    EXPECT_EQ(device.lastFrame()->cell(14, 20).code, '4');

    deliver(device, typed("12") + kInsert + kEsc + kEnter);  // Esc switches insert off
    console.moveCursor(16, 20);
    LineReader(console).readLine();
    EXPECT_EQ(device.lastFrame()->cursorMark(), CursorMark::Block);
    EXPECT_EQ(console.screen().cursorMark(), CursorMark::None);
}

// Adds a key as parameter to the fixture, so that both break keys run through the same test.
class LineReaderBreakTest : public LineReaderTest,
                            public ::testing::WithParamInterface<KeyPress> {};

// The cursor is moved Home before the break, to show that the notice goes behind the end of the
// line, giving 12*Break*, and does not overwrite it from the cursor on.
TEST_P(LineReaderBreakTest, BreakWritesTheNoticeWaitsForAKeyAndEndsTheProgram) {
    console.moveCursor(12, 20);
    deliver(device, typed("12") + kHome + Script{GetParam()});
    device.key("x");  // the key that ends the wait
    // The end of the program arrives as a ProgramEnd exception. If readLine returns normally, FAIL
    // leaves the test at once and the checks below do not run.
    try {
        LineReader(console).readLine();
        FAIL() << "the program should have ended";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(rowFrom(12, 20), "12*Break*");
    EXPECT_EQ(rowFrom(13, 1), "Hit any key to return to system");
    expectCursor(14, 1);
    // The x was used up by the wait: nothing is left in the device or in the console to be taken
    // for later input.
    EXPECT_EQ(device.pending(), 0u);
    EXPECT_EQ(console.pollKey(), "");
    EXPECT_EQ(console.screen().cursorMark(), CursorMark::None);
}

// Character code 3 is Ctrl+C; Ctrl+Break arrives as an extended key with a scan code.
INSTANTIATE_TEST_SUITE_P(CtrlCAndCtrlBreak, LineReaderBreakTest,
                         ::testing::Values(characterKey(3), extendedKey(scan::kBreak)));

}  // namespace
}  // namespace nelto
