// The information pages and the screen saver as the program flow enters and leaves them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/scripted_run.h"

namespace {

using nelto::characterKey;
using nelto::extendedKey;
using nelto::KeyPress;
using nelto::Rgb;
using nelto::testing::expectNoModificationResults;
using nelto::testing::kDiverging;
using nelto::testing::kKeyBarRow;
using nelto::testing::kMeasurementUnderline;
using nelto::testing::kModificationUnderline;
using nelto::testing::kRuleRow;
using nelto::testing::kTitleRow;
using nelto::testing::kUsable;
using nelto::testing::rowOf;
using nelto::testing::ScriptedRun;
namespace scan = nelto::scan;

const KeyPress kCtrlU = characterKey(21);  // also a typed section sign
const KeyPress kAltY = extendedKey(21);    // its scan code is 21
const std::string kPageOneHeading = "    ****   Information of the program Nelto  ****";

// The main screen as a screen set-up leaves it with kUsable's values and the counter above 0.
void expectRebuiltMainScreen(const ScriptedRun& session, const std::string& name) {
    EXPECT_EQ(session.row(1), kTitleRow) << name;
    EXPECT_EQ(session.row(5), kMeasurementUnderline) << name;
    EXPECT_EQ(session.row(6), rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =  14.20 MHz"}}))
        << name;
    EXPECT_EQ(session.row(17), rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =   10.0 mm"}}))
        << name;
    EXPECT_EQ(session.row(29), kRuleRow) << name;
    EXPECT_EQ(session.row(30), kKeyBarRow) << name;
    // The screen saver turns entry 0 black, so this shows that the background colour came back
    // with the text.
    EXPECT_EQ(session.screen().paletteEntry(0), (Rgb{0, 0, 40})) << name;
    expectNoModificationResults(session);
    // The start-up raises the counter to 1 and a rebuild must not raise it again. Above 0 a
    // measurement is not followed by the modification, which is why a rebuilt screen lacks the
    // modification results.
    EXPECT_EQ(session.program().passCount(), 1) << name;
}

// Each sequence is played after a fresh start-up. Whichever half the pages were opened from, the
// rebuild ends in the measurement half.
TEST(HelpFlow, LeavingTheInformationPagesRebuildsTheScreenWithoutModificationResults) {
    struct Case {
        const char* name;
        std::vector<KeyPress> keys;
    };
    // Space, Page Down and Q each turn one page, so three of them lead from page 1 to page 4, and
    // a fourth Space leads back to page 1. Typed ; and A work because they share the codes of F1
    // and F7.
    const std::vector<Case> cases{
        {"F1 and Esc from the measurement half", {extendedKey(scan::kF1), "\x1b"}},
        {"typed ; and Esc", {";", "\x1b"}},
        {"F1 and Esc from the modification half", {"\t", extendedKey(scan::kF1), "\x1b"}},
        {"typed ; from the modification half", {"\t", ";", "\x1b"}},
        {"F7 on a page", {extendedKey(scan::kF1), extendedKey(scan::kF7)}},
        {"typed A on a page", {extendedKey(scan::kF1), "A"}},
        {"paging with Space, Page Down and Q, then F7 on page 4",
         {extendedKey(scan::kF1), " ", extendedKey(scan::kPageDown), "Q", extendedKey(scan::kF7)}},
        {"page 4 leads back to page 1, then Esc",
         {extendedKey(scan::kF1), " ", " ", " ", " ", "\x1b"}},
    };
    for (const Case& c : cases) {
        ScriptedRun session(kUsable);
        for (const KeyPress& key : c.keys) session.keys().key(key);
        ASSERT_TRUE(session.runUntilIdle()) << c.name << ": the program did not end";
        // F7 and A close a page here instead of ending the program, so no exit status is set and
        // the settings file keeps its text.
        EXPECT_FALSE(session.status()) << c.name;
        EXPECT_EQ(session.storedFile(), kUsable) << c.name << ": nothing was stored";
        expectRebuiltMainScreen(session, c.name);
    }
}

TEST(HelpFlow, InformationPagesShowOnAClearedScreenWhileOpen) {
    struct Case {
        const char* name;
        std::vector<KeyPress> keys;
        int row;
        std::string text;
    };
    // No sequence here contains a key that leaves the pages, so the script runs out with a page
    // still open and its text can be read.
    const std::vector<Case> cases{
        {"page 1 from the measurement half", {extendedKey(scan::kF1)}, 2, kPageOneHeading},
        {"page 1 from the modification half", {"\t", ";"}, 2, kPageOneHeading},
        {"page 2",
         {";", " "},
         2,
         "    Input values are entered by stroking the respective character,"},
        {"page 1 again after page 4", {";", " ", " ", " ", " "}, 2, kPageOneHeading},
    };
    for (const Case& c : cases) {
        ScriptedRun session(kUsable);
        for (const KeyPress& key : c.keys) session.keys().key(key);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(session.row(c.row), c.text) << c.name;
        // The page text checked above stands in row 2. Empty rows 1 and 30 show that the title and
        // the key bar were cleared and not left standing around the page.
        EXPECT_EQ(session.row(1), "") << c.name;
        EXPECT_EQ(session.row(30), "") << c.name << ": the key bar is gone too";
    }
}

TEST(HelpFlow, ScreenSaverBlanksTheScreenBlackUntilAKey) {
    // Both keys carry the code 21, one as a character and one as an extended key, and either must
    // start the screen saver.
    for (const KeyPress& saver : {kCtrlU, kAltY}) {
        ScriptedRun session(kUsable);
        session.keys().key(saver);
        ASSERT_TRUE(session.runUntilIdle());
        for (int r = 1; r <= 30; ++r) EXPECT_EQ(session.row(r), "") << "row " << r;
        // Blank rows alone do not prove a black screen: the main screen's background is entry 0 at
        // (0, 0, 40), so the palette has to change as well.
        EXPECT_EQ(session.screen().paletteEntry(0), (Rgb{0, 0, 0}));
    }
}

TEST(HelpFlow, KeyThatEndsTheScreenSaverActsOnTheRebuiltScreen) {
    for (const KeyPress& saver : {kCtrlU, kAltY}) {
        ScriptedRun session(kUsable);
        session.keys().key(saver).key("f");
        ASSERT_TRUE(session.runUntilIdle());
        // The whole row can be compared because the rebuild leaves out the toroid's new N, which
        // would stand at column 48 of this row.
        EXPECT_EQ(session.row(12), rowOf({{5, "   f / MHz : ?"}})) << "the f entry is open";
        EXPECT_EQ(session.colourAt(12, 5), 4);
        expectRebuiltMainScreen(session, "f after the screen saver");
    }

    // A key without a command of the measurement half ends it and does nothing more.
    ScriptedRun other(kUsable);
    other.keys().key(kCtrlU).key("x");
    ASSERT_TRUE(other.runUntilIdle());
    EXPECT_EQ(other.row(12), "");
    expectRebuiltMainScreen(other, "x after the screen saver");

    ScriptedRun modifier(kUsable);
    modifier.keys().key(kCtrlU).modifierAlone();
    ASSERT_TRUE(modifier.runUntilIdle());
    EXPECT_EQ(modifier.row(12), "") << "a modifier alone leaves no command";
    expectRebuiltMainScreen(modifier, "modifier after the screen saver");
}

TEST(HelpFlow, WithTheCounterAtZeroTheRebuildsIterationTakesTheKeyThatEndedTheScreenSaver) {
    // The start-up iteration diverges, so the counter stays 0 and every measurement is followed
    // by the modification. After the screen saver the rebuild's iteration polls the waiting "f":
    // it stops the iteration, which hands over to the modification half as at start-up, and
    // opens the new f entry there.
    ScriptedRun session(kDiverging);
    session.keys().key(kCtrlU).key("f");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.program().passCount(), 0);
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =    0.9   ( -19.1 )"}}));
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}, {46, "   f / MHz : ?"}}));
    EXPECT_EQ(session.text(12, 5, 47), "") << "no measured f entry";

    // Leaving the pages leaves no key waiting: the rebuild's iteration diverges as at start-up.
    ScriptedRun pages(kDiverging);
    pages.keys().key(extendedKey(scan::kF1)).key("\x1b");
    ASSERT_TRUE(pages.runUntilIdle());
    EXPECT_EQ(pages.program().passCount(), 0);
    EXPECT_EQ(pages.row(5), kMeasurementUnderline);
    EXPECT_EQ(pages.row(12), rowOf({{48, "-> new N =    0.9   ( -19.1 )"}}));
}

}  // namespace
