/*
 * Tests readNumber from the keys typed to the returned float and the screen rows it leaves. The
 * call shows the prompt and "? ", reads a line and, if the text is refused, writes "Redo from
 * start" and asks again, so a script with a refused line needs a further line that is accepted.
 * Row numbers carry most of the checks: the row below a refused line is skipped, an optional
 * message comes next, then the redo notice, then the new prompt at column 1. The fixture holds one
 * device and one console, while the table test builds a fresh pair for each text.
 */
#include "console/entry/number_entry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "console/screen/fault.h"
#include "tests/console/entry/key_script.h"
#include "tests/support/scripted_device.h"

namespace nelto {
namespace {

using namespace nelto::testing;

// The prompt has 13 characters and "? " adds two. Shown from column 5 it ends at column 19 and the
// line starts at 20; from column 46 the line starts at 61.
constexpr std::string_view kPrompt = "   f / MHz : ";
const std::string kEcho = std::string(kPrompt) + "? ";  // the prompt as shown, before the line

// For blanks only, find_last_not_of gives npos and npos + 1 wraps to 0, so the result is the empty
// string.
std::string withoutEndBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Comparing bit patterns tells 0 from -0, which == treats as equal.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The main screen's situation: viewport rows 1-28, colour 4.
class NumberEntryTest : public ::testing::Test {
  protected:
    NumberEntryTest() : console(device) {
        console.setUpScreen();
        console.setTextViewport(1, 28);
        console.setColour(4);
    }

    // Queues the whole script before the call, so it must bring the call to an end: an accepted
    // line, after any refused ones, or a break key.
    float readAt(int row, int column, const Script& script) {
        console.moveCursor(row, column);
        deliver(device, script);
        return readNumber(console, kPrompt);
    }

    // The text of a row from a column on, without the blanks at its end.
    std::string rowFrom(int r, int column = 1) const {
        return trimmed(console.screen(), r, column);
    }
    // Takes the screen as an argument so that it also serves the device's last frame and the
    // separate consoles of the table test.
    static std::string trimmed(const TextScreen& screen, int r, int column) {
        return withoutEndBlanks(screen.rowText(r).substr(static_cast<std::size_t>(column - 1)));
    }
    void expectCursor(int r, int column) const {
        EXPECT_EQ(console.screen().cursorRow(), r);
        EXPECT_EQ(console.screen().cursorColumn(), column);
    }

    // Declared before console because console is constructed from it and must be destroyed first.
    ScriptedDevice device;
    Console console;
};

// What a typed line leads to: its value, or the message before "Redo from start" ("" for none).
struct TypedCase {
    std::string_view typed;
    // Empty when the text is refused and the prompt has to come again.
    std::optional<float> value;
    std::string_view message = "";
};

// Each text is typed at a prompt on row 12, column 5. An accepted one must give its exact float
// and put the cursor on row 13; a refused one must leave its text standing and ask again below.
TEST_F(NumberEntryTest, TypedTextGivesItsValueOrIsAskedAgain) {
    const float kMax = std::numeric_limits<float>::max();
    const TypedCase cases[] = {
        {"47", 47},
        {"  7.5  ", 7.5f},
        {"1 000", 1000},
        {"- 5", -5},
        {"-.5", -0.5f},
        {"2.2e3", 2200},
        {"2.2E+3", 2200},
        {"2.2d3", 2200},
        {"1e", 1},
        {"e5", 0},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"+", 0},
        {".", 0},
        {"0.1", 0.1f},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&17", 15},
        {"&O17", 15},
        {"&HFFFF", -1},
        {"12%", 12},
        {"12!", 12},
        {"12 #", 12},
        {"3.4028235E+38", kMax},
        {"1E-50", 0},
        {"12.0%", {}, "Type mismatch"},
        {"40000%", {}, "Type mismatch"},
        {"1,5", {}},
        {"7.5 MHz", {}},
        {"abc", {}},
        {"1.2.3", {}},
        {"5-", {}},
        {"1e5.5", {}},
        {"&H 1F", {}},
        {"4E38", {}, "Overflow"},
        {"1E400", {}, "Overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("typed \"" + std::string(c.typed) + "\"");
        // A new device and console for each case keep rows 13 to 16 free of what an earlier case
        // wrote.
        ScriptedDevice fresh;
        Console screen(fresh);
        screen.setUpScreen();
        screen.setTextViewport(1, 28);
        screen.moveCursor(12, 5);
        deliver(fresh, typed(c.typed) + kEnter);
        // A refused text does not end the call, so a second line, 1, is queued to finish it.
        if (!c.value) deliver(fresh, typed("1") + kEnter);
        const float value = readNumber(screen, kPrompt);
        // Screen rows are compared without end blanks, so the expected text loses its own too: for
        // an empty line both sides end in the question mark.
        EXPECT_EQ(trimmed(screen.screen(), 12, 5), withoutEndBlanks(kEcho + std::string(c.typed)));
        if (c.value) {
            // The bits must match, so a lone minus sign has to give 0 and not -0.
            EXPECT_EQ(bits(value), bits(*c.value)) << value;
            EXPECT_EQ(screen.screen().cursorRow(), 13);
            continue;
        }
        EXPECT_EQ(value, 1);
        EXPECT_EQ(trimmed(screen.screen(), 13, 1), "") << "the row below the line is skipped";
        // The text is on row 12 and row 13 is skipped. Without a message the notice is on row 14;
        // with one, such as Overflow for 4E38, the message takes row 14 and the notice moves to
        // 15.
        const int redoRow = c.message.empty() ? 14 : 15;
        if (!c.message.empty()) {
            EXPECT_EQ(trimmed(screen.screen(), 14, 1), c.message);
        }
        EXPECT_EQ(trimmed(screen.screen(), redoRow, 1), "Redo from start");
        // The repeated prompt starts at column 1, not at the column of the first one. Its line, 1,
        // is accepted, which takes the cursor one row further.
        EXPECT_EQ(trimmed(screen.screen(), redoRow + 1, 1), "   f / MHz : ? 1");
        EXPECT_EQ(screen.screen().cursorRow(), redoRow + 2);
        EXPECT_EQ(screen.screen().cursorColumn(), 1);
    }
}

// The 1 stands at column 20 and 60 blanks fill columns 21 to 80, so the 2 is the first character
// on row 13. Blanks inside a number are skipped, so the value is 12 across the row boundary.
TEST_F(NumberEntryTest, MeasurementPromptEndsAtColumn19AndThe62ndCharacterGoesToRow13) {
    const float value = readAt(12, 5, typed("1" + std::string(60, ' ') + "2") + kEnter);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(console.screen().rowText(12).substr(4, 15), "   f / MHz : ? ");
    EXPECT_EQ(console.screen().cell(12, 20).code, '1');
    EXPECT_EQ(console.screen().cell(13, 1).code, '2');
    EXPECT_EQ(console.screen().cell(13, 1).colour, 4);
    expectCursor(14, 1);  // Enter on row 13: the line break goes below it
}

// The line starts at column 61. The 1 and 19 blanks reach column 80 and the 5 wraps to row 23,
// giving 15.
TEST_F(NumberEntryTest, ModificationPromptLeavesRoomForTwentyCharactersOnItsRow) {
    const float value = readAt(22, 46, typed("1" + std::string(19, ' ') + "5") + kEnter);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(rowFrom(22, 46), "   f / MHz : ? 1");
    EXPECT_EQ(console.screen().cell(22, 80).code, ' ');
    EXPECT_EQ(rowFrom(23), "5");
}

// Two refused lines bring the prompt down to the last viewport row, and the third line, accepted
// there, forces a scroll that must leave rows 29 and 30 alone.
TEST_F(NumberEntryTest, RepeatedFailuresFlowDownAndThenScrollOnlyTheViewport) {
    // The viewport is widened for a moment to write on row 29 and then set back, which leaves that
    // row just outside.
    console.setTextViewport(1, 29);
    console.moveCursor(29, 1);
    console.writeText("row 29");
    console.setTextViewport(1, 28);
    console.moveCursor(30, 1);
    console.writeText("row 30");
    console.moveCursor(23, 1);
    console.writeText("left as it was");
    const float value =
        readAt(22, 46, typed("x") + kEnter + typed("y") + kEnter + typed("5") + kEnter);
    EXPECT_EQ(value, 5);

    // As it stood while the third line was typed: the second failure put the prompt on row 28.
    const TextScreen& before = *device.lastFrame();
    EXPECT_EQ(trimmed(before, 22, 46), "   f / MHz : ? x");
    // Row 23 is the row skipped after the first failure. The line break passes over it without
    // clearing it.
    EXPECT_EQ(trimmed(before, 23, 1), "left as it was");
    EXPECT_EQ(trimmed(before, 24, 1), "Redo from start");
    EXPECT_EQ(trimmed(before, 25, 1), "   f / MHz : ? y");
    EXPECT_EQ(trimmed(before, 26, 1), "");
    EXPECT_EQ(trimmed(before, 27, 1), "Redo from start");
    EXPECT_EQ(trimmed(before, 28, 1), "   f / MHz : ? 5");
    EXPECT_EQ(before.cell(24, 1).colour, 4);

    // The line break after the accepted line scrolled rows 1 to 28 by one row.
    EXPECT_EQ(rowFrom(21, 46), "   f / MHz : ? x");
    // Everything in the viewport moved up by one: the first prompt from row 22 to 21, the last
    // from 28 to 27.
    EXPECT_EQ(rowFrom(27), "   f / MHz : ? 5");
    EXPECT_EQ(rowFrom(28), "");
    EXPECT_EQ(rowFrom(29), "row 29");
    EXPECT_EQ(rowFrom(30), "row 30");
    expectCursor(28, 1);
}

TEST_F(NumberEntryTest, LineBreakGoesBelowTheRowOnWhichEnterWasPressed) {
    // 70 characters from row 12, column 20 reach row 13; Enter is pressed back on row 12, so the
    // two line breaks of a failure land on rows 13 and 14 and row 13 keeps the end of the line.
    const std::string line(70, 'x');
    EXPECT_EQ(readAt(12, 5, typed(line) + kHome + kEnter + typed("3") + kEnter), 3);
    // The 61 characters up to column 80 stay on row 12 and the other 9 on row 13.
    EXPECT_EQ(rowFrom(12, 20), line.substr(0, 61));
    EXPECT_EQ(rowFrom(13), line.substr(61));
    EXPECT_EQ(rowFrom(14), "Redo from start");
    EXPECT_EQ(rowFrom(15), "   f / MHz : ? 3");
    expectCursor(16, 1);
}

// The prompt is on row 22, so the skipped row is 23 and the message, the notice and the new prompt
// follow on 24, 25 and 26.
TEST_F(NumberEntryTest, OverflowShowsItsMessageBetweenTheSkippedRowAndRedoFromStart) {
    EXPECT_EQ(readAt(22, 46, typed("4E38") + kEnter + typed("2") + kEnter), 2);
    EXPECT_EQ(rowFrom(23), "");
    EXPECT_EQ(rowFrom(24), "Overflow");
    EXPECT_EQ(rowFrom(25), "Redo from start");
    EXPECT_EQ(rowFrom(26), "   f / MHz : ? 2");
}

// The value comes from the edited line, not from the keys in the order they were pressed: Esc
// leaves an empty line, which counts as 0, and Backspace at the start of 47 removes the 4 and
// leaves 7.
TEST_F(NumberEntryTest, EditedLinesAreScannedAsTheyStandAtEnter) {
    EXPECT_EQ(readAt(12, 5, typed("47") + kRight + kEnter), 47);  // the blank Right entered
    EXPECT_EQ(readAt(12, 5, typed("12") + kEsc + kEnter), 0);
    EXPECT_EQ(readAt(12, 5, typed("47") + kHome + kInsert + typed("1") + kEnter), 147);
    EXPECT_EQ(readAt(12, 5, typed("47") + kHome + kBackspace + kEnter), 7);
}

// Six characters of the prompt fit in columns 75 to 80. The rest, the question mark and the typed
// line go on at row 13, column 1.
TEST_F(NumberEntryTest, PromptLongerThanTheRestOfTheRowContinuesOnTheNextRow) {
    EXPECT_EQ(readAt(12, 75, typed("5") + kEnter), 5);
    EXPECT_EQ(rowFrom(12, 75), "   f /");
    EXPECT_EQ(rowFrom(13), " MHz : ? 5");
}

// ProgramEnd passes through readNumber, so the 12 typed so far is neither scanned nor asked for
// again. The x is the key that ends the wait after the notice.
TEST_F(NumberEntryTest, BreakEndsTheProgramWithStatusZero) {
    console.moveCursor(12, 5);
    deliver(device, typed("12") + kCtrlBreak + typed("x"));
    try {
        readNumber(console, kPrompt);
        FAIL() << "the program should have ended";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(rowFrom(12, 5), "   f / MHz : ? 12*Break*");
    EXPECT_EQ(rowFrom(13), "Hit any key to return to system");
}

}  // namespace
}  // namespace nelto
