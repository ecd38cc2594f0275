// The calculations as the main screen shows them, typed in through the keys.

#include "app/calculation_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/scripted_run.h"

namespace {

using nelto::testing::kMeasurementUnderline;
using nelto::testing::kModificationUnderline;
using nelto::testing::rowOf;
using nelto::testing::ScriptedRun;

// The five measurement result lines of rows 17 to 22 (row 19 holds none of them), each as its
// template writes it, trailing blanks included; the left half of the row after it is blank,
// whatever wider text an earlier calculation wrote there.
struct MeasurementRows {
    std::string l, q, x, rs, rp;
};

void expectMeasurementResults(const ScriptedRun& session, const MeasurementRows& expected,
                              const std::string& name) {
    EXPECT_EQ(session.written(17, 5, expected.l.size()), expected.l) << name;
    EXPECT_EQ(session.written(18, 5, expected.q.size()), expected.q) << name;
    EXPECT_EQ(session.written(20, 5, expected.x.size()), expected.x) << name;
    EXPECT_EQ(session.written(21, 5, expected.rs.size()), expected.rs) << name;
    EXPECT_EQ(session.written(22, 5, expected.rp.size()), expected.rp) << name;
    const std::pair<int, const std::string*> lines[]{{17, &expected.l},
                                                     {18, &expected.q},
                                                     {20, &expected.x},
                                                     {21, &expected.rs},
                                                     {22, &expected.rp}};
    for (const auto& [row, line] : lines) {
        EXPECT_EQ(session.text(row, 5 + static_cast<int>(line->size()), 44), "")
            << name << ": row " << row << " after its result";
    }
}

// The results of f 14.2, C 47, Qc 0 (10000), A 20.
const MeasurementRows kFirstExample{"-> L = 2672.8 nH   ", "-> Q =   86.6      ",
                                    "-> X =  238.5 ohm  ", "-> Rs =   2.75 ohm ",
                                    "-> Rp =  20.65 kohm "};

TEST(MeasurementScreen, TypedValueRedrawsItsLineAndTheResults) {
    // C was 0 at start-up (the placeholder took its place); now 47 is typed in.
    ScriptedRun typing("14.2,0,20,0,14.2,47,20,0,10,15\r\n");
    typing.keys().type("c47");
    ASSERT_TRUE(typing.runUntilIdle());
    EXPECT_EQ(typing.row(12), rowOf({{5, "   C / pF : ? 47"}}));
    for (int column : {5, 16, 17, 18, 19, 20}) {
        EXPECT_EQ(typing.colourAt(12, column), 4) << column;
    }
    EXPECT_EQ(typing.screen().cursorColumn(), 21) << "the line cursor after the typed text";

    ScriptedRun session("14.2,0,20,0,14.2,47,20,0,10,15\r\n");
    session.keys().type("c47\r");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(7), rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =   47.0 pF"}}));
    EXPECT_EQ(session.colourAt(7, 12), 7);
    EXPECT_EQ(session.row(12), "") << "the prompt is blanked";
    EXPECT_EQ(session.row(9), rowOf({{5, "  Qc =10000.0"}}));
    expectMeasurementResults(session, kFirstExample, "C 47");
    for (int r : {17, 18, 20, 21, 22}) EXPECT_EQ(session.colourAt(r, 8), 7) << r;
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    EXPECT_EQ(session.program().passCount(), 1);

    // At start-up, with the placeholder for C, L was 1.2562E+12 nH and its line five characters
    // longer: "-> L =% 1256.2E+09 nH   ". Nothing of it is left beyond the new line.
    EXPECT_EQ(session.text(17, 5, 47), "-> L = 2672.8 nH");
}

TEST(MeasurementScreen, WorkedExamplesTypedInShowTheirResults) {
    struct Case {
        const char* name;
        const char* typed;
        std::string qcRow;
        MeasurementRows rows;
    };
    const std::vector<Case> cases{
        {"f 14.2, C 47, Qc 0, A 20", "f14.2\rc47\rq0\ra20\r", rowOf({{5, "  Qc =10000.0"}}),
         kFirstExample},
        {"f 3.5, C 100, Qc 500, A 12",
         "f3.5\rc100\rq500\ra12\r",
         rowOf({{5, "  Qc =  500.0"}}),
         {"-> L =20677.7 nH   ", "-> Q =   60.8      ", "-> X =  454.7 ohm  ",
          "-> Rs =   7.48 ohm ", "-> Rp =  27.66 kohm "}},
        {"A typed as 0 after a measurement replaces only A",
         "f14.2\rc47\rq0\ra20\ra0\r",
         rowOf({{5, "  Qc =10000.0"}}),
         {"-> L = 2672.8 nH   ", "-> Q =    0.0      ", "-> X =  238.5 ohm  ",
          "-> Rs =% 217.15E+06 ohm ", "-> Rp =%217147.23 kohm "}},
        {"all zero",
         "f0\rc0\rq0\ra0\r",
         rowOf({{5, "  Qc =10000.0"}}),
         {"-> L =% 2533.0E+22 nH   ", "-> Q =%-10000.1      ", "-> X =% 1591.5E+14 ohm  ",
          "-> Rs =%-159.15E+11 ohm ", "-> Rp =%-159.16E+16 kohm "}},
    };
    for (const Case& c : cases) {
        ScriptedRun session;
        session.keys().type(c.typed);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(session.row(9), c.qcRow) << c.name;
        expectMeasurementResults(session, c.rows, c.name);
        EXPECT_EQ(session.row(12), "") << c.name;
    }
}

TEST(MeasurementScreen, ZeroInputsShowAndKeepTheirPlaceholders) {
    ScriptedRun session;
    session.keys().type("f14.2\rc47\ra20\ra0\r");
    ASSERT_TRUE(session.runUntilIdle());
    const nelto::CoilInputs& inputs = session.program().inputs();
    EXPECT_FLOAT_EQ(inputs.a, 0.000001f);
    EXPECT_FLOAT_EQ(inputs.f, 14.2f);
    EXPECT_FLOAT_EQ(inputs.c, 47.0f);
    EXPECT_FLOAT_EQ(inputs.qc, 10000.0f);
    EXPECT_EQ(session.row(10), rowOf({{5, "   A =    0.0 dB"}, {48, "toroid:"}}));
}

// f 14.2, C 47, A 20, Qc 0 (L = 2672.8 nH); old N 20, Di 10, l 15; new f and new C as measured.
constexpr const char* kMeasured = "14.2,47,20,0,14.2,47,20,0,10,15\r\n";

TEST(ModificationScreen, WorkedExamplesTypedInShowTheirResults) {
    struct Case {
        const char* name;
        const char* typed;  // in the modification half
        std::string lNew, toroid, k, cylinderN, cylinderL;
        std::string notice;  // at the prompt's place once the calculation is over
    };
    const std::string k = "( k = 1.324 )";
    const std::vector<Case> cases{
        {"new f 14.2, new C 47", "\r", "-> L = 2672.8 nH", "-> new N =   20.0   (   0.0 )", k,
         "-> new N =   20.0   (   0.0 )", "-> new l =   15.0 mm", ""},
        {"new f 7.1", "f7.1\r", "-> L =10691.1 nH", "-> new N =   40.0   (  20.0 )", k,
         "-> new N =   66.7   (  46.7 )", "-> new l =   50.1 mm", ""},
        {"new C 100", "c100\r", "-> L = 1256.2 nH", "-> new N =   13.7   (  -6.3 )", k,
         "-> new N =   11.2   (  -8.8 )", "-> new l =    8.4 mm", ""},
        {"new f 28.4", "f28.4\r", "-> L =  668.2 nH", "-> new N =   10.0   ( -10.0 )", k,
         "-> new N =    7.1   ( -12.9 )", "-> new l =    5.3 mm", ""},
        // Diverges: no cylinder results, not even those of new C 470 at new f 14.2 typed before
        // (L new 267.28 nH, which the scaled formula meets near N = 3.90, l = 0.75 N), and the
        // notice says why. The modification half stays on.
        {"new f 100, new C 470", "c470\rf100\r", "-> L =    5.4 nH",
         "-> new N =    0.9   ( -19.1 )", k, "", "", " No solution"},
    };
    for (const Case& c : cases) {
        ScriptedRun session(kMeasured);
        session.keys().key("\t").type(c.typed);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(session.row(8), rowOf({{52, c.lNew}})) << c.name;
        EXPECT_EQ(session.row(12), rowOf({{48, c.toroid}})) << c.name;
        EXPECT_EQ(session.row(16), rowOf({{48, "   old N =   20.0"}, {68, c.k}})) << c.name;
        EXPECT_EQ(session.row(19), rowOf({{48, c.cylinderN}})) << c.name;
        EXPECT_EQ(session.text(20, 48, 80), c.cylinderL) << c.name;
        EXPECT_EQ(session.text(22, 46, 80), c.notice) << c.name;
        EXPECT_EQ(session.row(5), kModificationUnderline) << c.name;
        EXPECT_EQ(session.program().passCount(), 1) << c.name;
    }
}

TEST(ModificationScreen, FlatSpiralKeepsItsZeroLength) {
    ScriptedRun session("14.2,47,20,0,7.1,47,20,0,10,0\r\n");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(19), rowOf({{48, "-> new N =   39.9   (  19.9 )"}}));
    EXPECT_EQ(session.text(20, 48, 80), "-> new l =    0.0 mm");
    EXPECT_EQ(session.row(16), rowOf({{48, "   old N =   20.0"}, {68, "( k = 0.305 )"}}));
    EXPECT_EQ(session.program().passCount(), 1);
}

TEST(ModificationScreen, ZeroOldNAndDiameterAreReplacedShownAndKept) {
    ScriptedRun session("14.2,47,20,0,14.2,47,0,0,0,15\r\n");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(11), rowOf({{48, "   old N =   10.0"}}));
    // k is too wide for its field: "( k =%419.552 )" runs past column 80 and wraps, and as it is
    // written after the Di line its end lands in front of it on row 17.
    EXPECT_EQ(session.row(16), rowOf({{48, "   old N =   10.0"}, {68, "( k =%419.552"}}));
    EXPECT_EQ(session.row(17),
              rowOf({{1, " )"}, {5, "-> L = 2672.8 nH"}, {48, "      Di =    1.0 mm"}}));
    EXPECT_EQ(session.program().inputs().oldN, 10.0f);
    EXPECT_EQ(session.program().inputs().di, 1.0f);
}

TEST(ModificationScreen, ModificationBlanksItsPromptAndTheNotice) {
    ScriptedRun session(kMeasured);
    session.keys().key("\t").type("c100\r");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}}));
    EXPECT_EQ(session.row(14), "");
}

TEST(ModificationScreen, KeyDuringTheIterationStopsItAndTakesTheEarlierCylinderResultsAway) {
    for (const char* key : {" ", "\r", "\x1b"}) {
        ScriptedRun session(kMeasured);
        // A zero new f: the placeholder makes the iteration practically endless.
        session.keys().key("\t").type("f0\r").duringWork(key);
        ASSERT_TRUE(session.runUntilIdle());
        EXPECT_EQ(session.row(5), kModificationUnderline);
        EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}, {46, " Stopped"}}));
        EXPECT_EQ(session.colourAt(22, 47), 7);
        EXPECT_EQ(session.row(19), "") << "the results of new f 14.2 are not those of new f 0";
        EXPECT_EQ(session.text(20, 48, 80), "");
        EXPECT_EQ(session.program().passCount(), 1);
        EXPECT_EQ(session.program().inputs().newC, 47.0f) << "the key only stopped it";
    }
}

TEST(ModificationScreen, AnyOtherKeyThatStopsTheIterationThenActs) {
    ScriptedRun session(kMeasured);
    // "c" stops the endless iteration and opens the new C entry, without the notice.
    session.keys().key("\t").type("f0\r").duringWork("c").type("4");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}, {46, "   C / pF  : ? 4"}}));
    EXPECT_EQ(session.row(19), "");

    ScriptedRun other(kMeasured);
    // "x" means nothing in the modification half: the notice says why there is no result.
    other.keys().key("\t").type("f0\r").duringWork("x");
    ASSERT_TRUE(other.runUntilIdle());
    EXPECT_EQ(other.text(22, 46, 80), " Stopped");
    // The key after it takes the notice away and acts as usual; an entry does not bring it back.
    ScriptedRun next(kMeasured);
    next.keys().key("\t").type("f0\r").duringWork("x").type("l15\r");
    ASSERT_TRUE(next.runUntilIdle());
    EXPECT_EQ(next.text(22, 40, 80), "");
    EXPECT_EQ(next.program().inputs().l, 15.0f);

    ScriptedRun ended(kMeasured);
    ended.keys().key("\t").type("f0\r").duringWork(nelto::extendedKey(nelto::scan::kF7));
    EXPECT_FALSE(ended.runUntilIdle()) << "F7 during the iteration ends the program at once";
    EXPECT_EQ(ended.status(), 0);
    EXPECT_EQ(ended.storedFile(), "14.2,47,20,10000,.000001,47,20,0,10,15\r\n");
}

// The iteration towards new f 7.1 MHz, ready for its first pass, on a console of its own.
struct ReadyIteration : ::testing::Test {
    void SetUp() override {
        console.setUpScreen();
        console.setColour(7);
        ASSERT_TRUE(nelto::runMeasurementCalculation(screen, inputs, measurement));
        ASSERT_EQ(nelto::runModificationCalculation(screen, inputs, measurement, results),
                  nelto::ModificationOutcome::Ready);
    }
    nelto::testing::ScriptedDevice device;
    nelto::Console console{device};
    nelto::MainScreen screen{console};
    nelto::CoilInputs inputs{14.2f, 47, 20, 10000, 7.1f, 47, 20, 0, 10, 15};
    nelto::MeasurementResults measurement;
    nelto::ModificationResults results;
};

TEST_F(ReadyIteration, AWaitingKeyStopsThePassAndStaysForItsCommand) {
    EXPECT_EQ(console.screen().rowText(22).substr(45, 13), " Iterating ..");
    // Two keys waiting: the pass stops for the first and leaves the state alone.
    device.together({"x", "y"});
    console.waitForInput();
    const nelto::IterationState before = results.iteration;
    EXPECT_EQ(nelto::runIterationPass(screen, results), nelto::PassOutcome::KeyWaiting);
    EXPECT_EQ(results.iteration, before);
    EXPECT_EQ(console.screen().rowText(22).substr(45, 13), std::string(13, ' '));
    EXPECT_EQ(console.pollKey(), "x") << "the key that stopped it waits to act";
    EXPECT_EQ(console.pollKey(), "y");
}

TEST_F(ReadyIteration, SpaceOnlyStopsThePass) {
    device.together({" ", "y"});
    console.waitForInput();
    EXPECT_EQ(nelto::runIterationPass(screen, results), nelto::PassOutcome::KeyPressed);
    EXPECT_EQ(console.pollKey(), "y") << "Space was taken";
}

TEST_F(ReadyIteration, PassWithNoKeyWaitingTakesOneStep) {
    // The 7.1 MHz target is far: the first passes each ask for another.
    for (int pass = 0; pass < 3; ++pass) {
        const nelto::IterationStep expected = nelto::stepIteration(results.iteration);
        EXPECT_EQ(nelto::runIterationPass(screen, results), nelto::PassOutcome::Continue);
        EXPECT_EQ(results.iteration, expected.state) << "pass " << pass;
        EXPECT_EQ(console.screen().rowText(22).substr(45, 13), " Iterating ..");
    }
    EXPECT_NE(results.iteration.turns, 20.0f) << "the turns number has moved";
}

TEST(CalculationFaults, MeasurementFaultMarksItsResultsAndStaysInTheMeasurementHalf) {
    // A notch depth so small that its power of ten is exactly 1: R total has no value, and
    // neither have Rs, Q and Rp, which are computed from it.
    ScriptedRun session(kMeasured);
    session.keys().type("a1E-30\r");
    ASSERT_TRUE(session.runUntilIdle());
    expectMeasurementResults(session,
                             {"-> L = 2672.8 nH   ", "-> Q =-------      ", "-> X =  238.5 ohm  ",
                              "-> Rs =------- ohm ", "-> Rp =------- kohm "},
                             "A 1E-30");
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    EXPECT_EQ(session.program().passCount(), 1);

    // Correcting the value replaces the marks.
    ScriptedRun corrected(kMeasured);
    corrected.keys().type("a1E-30\ra20\r");
    ASSERT_TRUE(corrected.runUntilIdle());
    expectMeasurementResults(corrected, kFirstExample, "A 20 again");
}

TEST(CalculationFaults, MeasurementFaultAtStartUpSkipsTheModificationAndKeepsTheCounter) {
    // L for f = 1E-20 MHz is beyond the float range.
    ScriptedRun session("1E-20,47,20,0,14.2,47,20,0,10,15\r\n");
    ASSERT_TRUE(session.runUntilIdle());
    expectMeasurementResults(
        session,
        {"-> L =------- nH   ", "-> Q =%-10000.0      ", "-> X =% 3386.3E+20 ohm  ",
         "-> Rs =%-338.63E+17 ohm ", "-> Rp =%-338.63E+22 kohm "},
        "f 1E-20");
    EXPECT_EQ(session.program().passCount(), 0);
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    EXPECT_EQ(session.row(8), "") << "no modification ran";
    EXPECT_EQ(session.row(12), "");

    // The corrected f is measured and, the counter still 0, followed by the modification.
    ScriptedRun corrected("1E-20,47,20,0,14.2,47,20,0,10,15\r\n");
    corrected.keys().type("f14.2\r");
    ASSERT_TRUE(corrected.runUntilIdle());
    EXPECT_EQ(corrected.text(17, 5, 47), "-> L = 2672.8 nH");
    EXPECT_EQ(corrected.row(12), rowOf({{48, "-> new N =   20.0   (   0.0 )"}}));
    EXPECT_EQ(corrected.program().passCount(), 1);
}

const std::string kMarkedCylinderN = "-> new N =-------   ( ----- )";
const std::string kMarkedCylinderL = "-> new l =------- mm";

TEST(CalculationFaults, ToroidFaultMarksItsLineAndStaysInTheModificationHalf) {
    // A negative new C gives a negative quotient under the toroid's square root.
    ScriptedRun session(kMeasured);
    session.keys().key("\t").type("c-47\r");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(8), rowOf({{52, "-> L =-2672.8 nH"}}));
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =-------   ( ----- )"}}));
    EXPECT_EQ(session.row(16), rowOf({{48, "   old N =   20.0"}, {68, "( k = 1.324 )"}}));
    // No iteration: the cylinder lines have no values either, and the start-up's are gone.
    EXPECT_EQ(session.row(19), rowOf({{48, kMarkedCylinderN}}));
    EXPECT_EQ(session.text(20, 48, 80), kMarkedCylinderL);
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}})) << "no iteration notice";
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.program().passCount(), 1);

    ScriptedRun corrected(kMeasured);
    corrected.keys().key("\t").type("c-47\rc100\r");
    ASSERT_TRUE(corrected.runUntilIdle());
    EXPECT_EQ(corrected.row(12), rowOf({{48, "-> new N =   13.7   (  -6.3 )"}}));
    EXPECT_EQ(corrected.row(19), rowOf({{48, "-> new N =   11.2   (  -8.8 )"}}));
}

TEST(CalculationFaults, ScaleFaultMarksKAndStartsNoIteration) {
    // k for an old N of 1E-20 is beyond the float range.
    ScriptedRun session(kMeasured);
    session.keys().key("\t").type("n1E-20\r");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =    0.0   (   0.0 )"}}));
    EXPECT_EQ(session.row(16), rowOf({{48, "   old N =    0.0"}, {68, "( k =------ )"}}));
    EXPECT_EQ(session.row(19), rowOf({{48, kMarkedCylinderN}}));
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.program().passCount(), 1);

    ScriptedRun corrected(kMeasured);
    corrected.keys().key("\t").type("n1E-20\rn20\r");
    ASSERT_TRUE(corrected.runUntilIdle());
    EXPECT_EQ(corrected.row(16), rowOf({{48, "   old N =   20.0"}, {68, "( k = 1.324 )"}}));
    EXPECT_EQ(corrected.row(19), rowOf({{48, "-> new N =   20.0   (   0.0 )"}}));
}

TEST(CalculationFaults, IterationFaultMarksTheCylinderLinesAndKeepsTheOthers) {
    // A flat spiral (l = 0) aimed at new f 100, new C 470 overshoots until the formula leaves
    // the float range.
    ScriptedRun session("14.2,47,20,0,100,470,20,0,10,0\r\n");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(8), rowOf({{52, "-> L =    5.4 nH"}}));
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =    0.9   ( -19.1 )"}}));
    EXPECT_EQ(session.row(19), rowOf({{48, kMarkedCylinderN}}));
    EXPECT_EQ(session.text(20, 48, 80), kMarkedCylinderL);
    EXPECT_EQ(session.text(22, 46, 80), " No solution") << "in place of the iteration's notice";
    EXPECT_EQ(session.row(5), kMeasurementUnderline) << "at start-up";
    EXPECT_EQ(session.program().passCount(), 0);

    // From the modification half the fault returns there.
    ScriptedRun again("14.2,47,20,0,100,470,20,0,10,0\r\n");
    again.keys().key("\t").key("\r");
    ASSERT_TRUE(again.runUntilIdle());
    EXPECT_EQ(again.row(5), kModificationUnderline);
    EXPECT_EQ(again.row(19), rowOf({{48, kMarkedCylinderN}}));
    EXPECT_EQ(again.program().passCount(), 0);

    // A usable target clears the marks. The first one completed raises the counter; the
    // modification half stays on, as after every calculation started from it.
    ScriptedRun corrected("14.2,47,20,0,100,470,20,0,10,0\r\n");
    corrected.keys().key("\t").type("f7.1\r").type("c47\r");
    ASSERT_TRUE(corrected.runUntilIdle());
    EXPECT_EQ(corrected.row(19), rowOf({{48, "-> new N =   39.9   (  19.9 )"}}));
    EXPECT_EQ(corrected.text(20, 48, 80), "-> new l =    0.0 mm");
    EXPECT_EQ(corrected.row(5), kModificationUnderline);
    EXPECT_EQ(corrected.program().passCount(), 1);
}

TEST(CalculationFaults, ModificationFaultAtStartUpGoesToTheMeasurementHalf) {
    ScriptedRun session("14.2,47,20,0,14.2,-47,20,0,10,15\r\n");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =-------   ( ----- )"}}));
    EXPECT_EQ(session.row(19), rowOf({{48, kMarkedCylinderN}}));
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    EXPECT_EQ(session.program().passCount(), 0);
}

}  // namespace
