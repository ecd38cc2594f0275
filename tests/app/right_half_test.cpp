// The right half as a user fills it in: every typed value lands where it was meant, in either
// order and at any speed, the right half shows only results of the values on the screen, and the
// rows an entry or a wide line wrote give back what stood there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/scripted_run.h"

namespace {

using nelto::KeyPress;
using nelto::testing::expectScreen;
using nelto::testing::kKeyBarRow;
using nelto::testing::kMeasurementUnderline;
using nelto::testing::kModificationUnderline;
using nelto::testing::kRuleRow;
using nelto::testing::kTitleRow;
using nelto::testing::rowOf;
using nelto::testing::Screen;
using nelto::testing::ScriptedRun;
using nelto::testing::withRows;

// The README's worked example typed in on a first start: f 14.2, C 47, Qc 0, A 20.
constexpr const char* kWorkedExample = "f14.2\rc47\rq0\ra20\r";
// The right half filled in as a paste or a fast typist gives it: new f 7.1, new C 47, the coil
// as it is with 20 turns on 10 mm over 15 mm.
constexpr const char* kRightHalf = "\tf7.1\rc47\rn20\ri10\rl15\r";

// After the worked example, with the measurement half on.
Screen workedExample() {
    Screen s;
    s[1] = kTitleRow;
    s[4] = rowOf({{6, "  Measured :"}, {48, "To modify the coil :"}});
    s[5] = kMeasurementUnderline;
    s[6] = rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =   0.00 MHz"}});
    s[7] = rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =    0.0 pF"}});
    s[9] = rowOf({{5, "  Qc =10000.0"}});
    s[10] = rowOf({{5, "   A =   20.0 dB"}, {48, "toroid:"}});
    s[11] = rowOf({{48, "   old N =    0.0"}});
    s[15] = rowOf({{5, "   for the inductor:"}, {48, "cyl. coil:"}});
    s[16] = rowOf({{48, "   old N =    0.0"}});
    s[17] = rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =    0.0 mm"}});
    s[18] = rowOf({{5, "-> Q =   86.6"}, {48, "       l =    0.0 mm"}});
    s[20] = rowOf({{5, "-> X =  238.5 ohm"}});
    s[21] = rowOf({{5, "-> Rs =   2.75 ohm"}});
    s[22] = rowOf({{5, "-> Rp =  20.65 kohm"}});
    s[29] = kRuleRow;
    s[30] = kKeyBarRow;
    return s;
}

// The worked example with the right half filled in and calculated, the modification half on.
Screen filledIn() {
    return withRows(workedExample(),
                    {{5, kModificationUnderline},
                     {6, rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =   7.10 MHz"}})},
                     {7, rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =   47.0 pF"}})},
                     {8, rowOf({{52, "-> L =10691.1 nH"}})},
                     {11, rowOf({{48, "   old N =   20.0"}})},
                     {12, rowOf({{48, "-> new N =   40.0   (  20.0 )"}})},
                     {16, rowOf({{48, "   old N =   20.0"}, {68, "( k = 1.324 )"}})},
                     {17, rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =   10.0 mm"}})},
                     {18, rowOf({{5, "-> Q =   86.6"}, {48, "       l =   15.0 mm"}})},
                     {19, rowOf({{48, "-> new N =   66.7   (  46.7 )"}})},
                     {20, rowOf({{5, "-> X =  238.5 ohm"}, {48, "-> new l =   50.1 mm"}})}});
}

// Types the text one key at a time, each read when the program waits for it; a key typed while
// an iteration works goes in as the user would type it then.
void typeSlowly(ScriptedRun& session, const std::string& text, bool iterating) {
    for (const char c : text) {
        if (iterating) {
            session.keys().duringWork(KeyPress(1, c));
            iterating = false;
        } else {
            session.keys().key(KeyPress(1, c));
        }
    }
}

TEST(RightHalf, EveryValueLandsWhereItWasMeantTypedAtOnceOrSlowly) {
    struct Case {
        const char* name;
        bool pasted;
    };
    for (const Case& c : {Case{"pasted", true}, Case{"typed slowly", false}}) {
        ScriptedRun session;
        session.keys().type(kWorkedExample);
        if (c.pasted) {
            session.keys().paste(kRightHalf);
        } else {
            // new f 7.1 meets a zero new C, whose placeholder makes the iteration practically
            // endless: the "c" that follows is typed while it runs, stops it and opens its entry.
            session.keys().type("\tf7.1\r");
            typeSlowly(session, "c47\rn20\ri10\rl15\r", true);
        }
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        expectScreen(session, filledIn(), c.name);
        session.keys().key(nelto::extendedKey(nelto::scan::kF7));
        EXPECT_FALSE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(session.storedFile(), "14.2,47,20,10000,7.1,47,20,0,10,15\r\n") << c.name;
    }
}

TEST(RightHalf, OnAFirstStartTheRightHalfKeepsItsValuesWhileTheMeasurementHoldsPlaceholders) {
    // f and C hold their placeholders: every modification is skipped, and every value typed
    // after the first still goes to the right half.
    ScriptedRun session;
    session.keys().paste(kRightHalf);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.row(6), rowOf({{5, "   f =   0.00 MHz"}, {48, "   new f =   7.10 MHz"}}));
    EXPECT_EQ(session.row(7), rowOf({{5, "   C =    0.0 pF"}, {48, "   new C =   47.0 pF"}}));
    EXPECT_EQ(session.row(11), rowOf({{48, "   old N =   20.0"}}));
    EXPECT_EQ(session.row(17), rowOf({{5, "-> L =% 2533.0E+22 nH"}, {48, "      Di =   10.0 mm"}}));
    EXPECT_EQ(session.text(18, 48, 80), "       l =   15.0 mm");
    for (int row : {8, 12, 19}) EXPECT_EQ(session.text(row, 45, 80), "") << "row " << row;
    // Typed slowly, the same values end on the same screen.
    ScriptedRun slowly;
    typeSlowly(slowly, kRightHalf, false);
    ASSERT_TRUE(slowly.runUntilIdle());
    for (int row = 1; row <= 30; ++row) {
        EXPECT_EQ(slowly.row(row), session.row(row)) << "row " << row;
    }
    session.keys().key(nelto::extendedKey(nelto::scan::kF7));
    EXPECT_FALSE(session.runUntilIdle());
    EXPECT_EQ(session.storedFile(), ".000001,.000001,.000001,10000,7.1,47,20,0,10,15\r\n");
}

TEST(RightHalf, ASkippedModificationKeepsTheModificationHalfOn) {
    // new f holds the placeholder a former run stored: typing old N skips the modification; the
    // f typed next is the new frequency, and the measured one stays as it was.
    ScriptedRun session("14.2,47,20,0,.000001,47,0,0,0,0\r\n");
    session.keys().type("\tn20\r").type("f7.1\r");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.row(6), rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =   7.10 MHz"}}));
    EXPECT_EQ(session.row(17), rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =    1.0 mm"}}));
    EXPECT_EQ(session.row(8), rowOf({{52, "-> L =10691.1 nH"}}));
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =   40.0   (  20.0 )"}}));
}

TEST(RightHalf, AChangedMeasurementRecalculatesTheTurnsAndKeepsTheMeasurementHalfOn) {
    // The whole example in, then f 10: L is 5389.4 nH, and the right half follows it (the toroid
    // sqrt(10691.1 / 5389.4) x 20 = 28.2 turns, k 2.669, the cylinder 35.5 turns over 26.6 mm).
    // X = 10^6 / (2 pi 10 47) = 338.63 ohm, Rs = 25 / 9 - X / 10000 = 2.7439 ohm, Q = X / Rs =
    // 123.4, Rp = (X^2 / Rs + Rs) / 1000 = 41.79 kohm.
    ScriptedRun session("14.2,47,20,0,7.1,47,20,0,10,15\r\n");
    session.keys().type("f10\r");
    ASSERT_TRUE(session.runUntilIdle());
    expectScreen(
        session,
        withRows(filledIn(), {{5, kMeasurementUnderline},
                              {6, rowOf({{5, "   f =  10.00 MHz"}, {48, "   new f =   7.10 MHz"}})},
                              {12, rowOf({{48, "-> new N =   28.2   (   8.2 )"}})},
                              {16, rowOf({{48, "   old N =   20.0"}, {68, "( k = 2.669 )"}})},
                              {17, rowOf({{5, "-> L = 5389.4 nH"}, {48, "      Di =   10.0 mm"}})},
                              {18, rowOf({{5, "-> Q =  123.4"}, {48, "       l =   15.0 mm"}})},
                              {19, rowOf({{48, "-> new N =   35.5   (  15.5 )"}})},
                              {20, rowOf({{5, "-> X =  338.6 ohm"}, {48, "-> new l =   26.6 mm"}})},
                              {21, rowOf({{5, "-> Rs =   2.74 ohm"}})},
                              {22, rowOf({{5, "-> Rp =  41.79 kohm"}})}}),
        "f 10");

    // A measured value that makes the new turns a fault marks them instead.
    ScriptedRun negative("14.2,47,20,0,7.1,47,20,0,10,15\r\n");
    negative.keys().type("c-47\r");
    ASSERT_TRUE(negative.runUntilIdle());
    EXPECT_EQ(negative.row(12), rowOf({{48, "-> new N =-------   ( ----- )"}}));
    EXPECT_EQ(negative.text(19, 48, 80), "-> new N =-------   ( ----- )");
    EXPECT_EQ(negative.row(5), kMeasurementUnderline);
}

TEST(RightHalf, AMeasurementAfterTheRebuildLeavesTheRightHalfAsTheRebuildLeftIt) {
    // After the information pages the right half shows no results; a new measured value does
    // not bring them back until a modification key asks.
    ScriptedRun session("14.2,47,20,0,7.1,47,20,0,10,15\r\n");
    session.keys().key(nelto::extendedKey(nelto::scan::kF1)).key("\x1b").type("f10\r");
    ASSERT_TRUE(session.runUntilIdle());
    for (int row : {8, 12, 19, 20}) EXPECT_EQ(session.text(row, 45, 80), "") << "row " << row;
    EXPECT_EQ(session.row(16), rowOf({{48, "   old N =   20.0"}}));
    EXPECT_EQ(session.text(17, 5, 30), "-> L = 5389.4 nH");
}

TEST(RightHalf, ADivergedIterationTakesTheEarlierCylinderResultsAwayAndSaysSo) {
    ScriptedRun session("14.2,47,20,0,7.1,47,20,0,10,15\r\n");
    session.keys().type("\tf100\r");
    ASSERT_TRUE(session.runUntilIdle());
    // L new 10^9 / (4 pi^2 100^2 47) = 53.9 nH: 20 sqrt(53.9 / 2672.8) = 2.8 toroid turns.
    EXPECT_EQ(session.row(8), rowOf({{52, "-> L =   53.9 nH"}}));
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =    2.8   ( -17.2 )"}}));
    EXPECT_EQ(session.row(19), "");
    EXPECT_EQ(session.row(20), rowOf({{5, "-> X =  238.5 ohm"}}));
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}, {46, " No solution"}}));
    EXPECT_EQ(session.row(5), kModificationUnderline);
}

// The rows of a failed entry in the measurement half after the worked example: prompt row 12.
TEST(RightHalf, AFailedEntryShowsNothingOfWhatStoodOnTheRowsItWrites) {
    ScriptedRun session;
    session.keys().type(kWorkedExample).type("cabc\rabc\r");
    ASSERT_TRUE(session.runUntilIdle());
    const Screen expected = withRows(
        workedExample(), {{12, rowOf({{5, "   C / pF : ? abc"}})},
                          {14, "Redo from start"},
                          {15, "   C / pF : ? abc"},
                          {16, rowOf({{48, "   old N =    0.0"}})},  // the row skipped, as it was
                          {17, "Redo from start"},
                          {18, "   C / pF : ?"}});
    expectScreen(session, expected, "second prompt");

    ScriptedRun mismatch;
    mismatch.keys().type(kWorkedExample).type("a12.5%\r");
    ASSERT_TRUE(mismatch.runUntilIdle());
    EXPECT_EQ(mismatch.row(14), "Type mismatch");
    EXPECT_EQ(mismatch.row(15), "Redo from start");
    EXPECT_EQ(mismatch.row(16), "   A / dB : ?");

    // A long line typed into the new prompt runs on into the next row, which it owns too.
    ScriptedRun longLine;
    longLine.keys().type(kWorkedExample).type("cabc\r").type(std::string(70, '7'));
    ASSERT_TRUE(longLine.runUntilIdle());
    EXPECT_EQ(longLine.row(15), "   C / pF : ? " + std::string(66, '7'));
    EXPECT_EQ(longLine.row(16), "7777");

    // Once the value is taken the screen is as it was, with the new value.
    ScriptedRun taken;
    taken.keys().type(kWorkedExample).type("cabc\rabc\r47\r");
    ASSERT_TRUE(taken.runUntilIdle());
    expectScreen(taken, workedExample(), "value taken");
}

TEST(RightHalf, ALineThatRanOnIntoTheNextRowGivesItsTextBack) {
    // l 1e30 makes k too wide for its field: it runs past column 80 over the start of row 17.
    constexpr const char* kCoil = "14.2,47,20,0,14.2,47,20,0,10,15\r\n";
    ScriptedRun wide(kCoil);
    wide.keys().type("\tl1e30\r");
    ASSERT_TRUE(wide.runUntilIdle());
    ASSERT_EQ(wide.row(17), rowOf({{1, "+28 )> L = 2672.8 nH"}, {48, "      Di =   10.0 mm"}}))
        << "k does not run on as this test needs";
    // l 15 again: k fits, and row 17 shows "-> L" whole again, in its colour.
    ScriptedRun narrow(kCoil);
    narrow.keys().type("\tl1e30\rl15\r");
    ASSERT_TRUE(narrow.runUntilIdle());
    EXPECT_EQ(narrow.row(16), rowOf({{48, "   old N =   20.0"}, {68, "( k = 1.324 )"}}));
    EXPECT_EQ(narrow.row(17), rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =   10.0 mm"}}));
    EXPECT_EQ(narrow.colourAt(17, 5), 7);
    // Tab and Space keep it so.
    ScriptedRun later(kCoil);
    later.keys().type("\tl1e30\rl15\r\t\t ");
    ASSERT_TRUE(later.runUntilIdle());
    EXPECT_EQ(later.text(17, 1, 30), "    -> L = 2672.8 nH");
}

}  // namespace
