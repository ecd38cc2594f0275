// A whole session as a new user has it: first start, a measurement, a coil modification, exit,
// and the next start with the stored values.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/scripted_run.h"

namespace {

using nelto::extendedKey;
using nelto::testing::kKeyBarRow;
using nelto::testing::kRuleRow;
using nelto::testing::kTitleRow;
using nelto::testing::rowOf;
using nelto::testing::ScriptedRun;
namespace scan = nelto::scan;

TEST(FirstUse, FirstMeasurementAndModificationThenExitAndRestart) {
    ScriptedRun session;
    session.keys().type("f14.2\r").type("c47\r").type("a20\r");
    session.keys().key("\t");
    // The first new f meets a zero new C, which the placeholder replaces: the iteration would
    // run practically forever, and a key stops it.
    session.keys().type("f7.1\r").duringWork(" ");
    session.keys().type("c47\r").type("n20\r").type("i10\r").type("l15\r");
    session.keys().key(extendedKey(scan::kF7));
    EXPECT_FALSE(session.runUntilIdle());
    EXPECT_EQ(session.status(), 0);

    // Results that overflowed their fields earlier (L new "% 5024.8E+08", the toroid line that
    // wrapped into row 13, L, X and Rp with the placeholders) leave nothing of their wider
    // texts, and no prompt, echo or notice is left standing.
    const std::string expected[31] = {
        "",
        kTitleRow,
        "",
        "",
        rowOf({{6, "  Measured :"}, {48, "To modify the coil :"}}),
        rowOf({{45, "  ----------------------------"}}),
        rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =   7.10 MHz"}}),
        rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =   47.0 pF"}}),
        rowOf({{52, "-> L =10691.1 nH"}}),
        rowOf({{5, "  Qc =10000.0"}}),
        rowOf({{5, "   A =   20.0 dB"}, {48, "toroid:"}}),
        rowOf({{48, "   old N =   20.0"}}),
        rowOf({{48, "-> new N =   40.0   (  20.0 )"}}),
        "",
        "",
        rowOf({{5, "   for the inductor:"}, {48, "cyl. coil:"}}),
        rowOf({{48, "   old N =   20.0"}, {68, "( k = 1.324 )"}}),
        rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =   10.0 mm"}}),
        rowOf({{5, "-> Q =   86.6"}, {48, "       l =   15.0 mm"}}),
        rowOf({{48, "-> new N =   66.7   (  46.7 )"}}),
        rowOf({{5, "-> X =  238.5 ohm"}, {48, "-> new l =   50.1 mm"}}),
        rowOf({{5, "-> Rs =   2.75 ohm"}}),
        rowOf({{5, "-> Rp =  20.65 kohm"}}),
        "",
        "",
        "",
        "",
        "",
        "",
        kRuleRow,
        kKeyBarRow,
    };
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(session.row(r), expected[r]) << "row " << r;
    EXPECT_EQ(session.storedFile(), "14.2,47,20,10000,7.1,47,20,0,10,15\r\n");

    // The next start reads the values back and runs both calculations at once.
    ScriptedRun next(*session.storedFile());
    ASSERT_TRUE(next.runUntilIdle());
    EXPECT_EQ(next.row(5), rowOf({{5, "  --------------------"}}));
    EXPECT_EQ(next.row(8), rowOf({{52, "-> L =10691.1 nH"}}));
    EXPECT_EQ(next.row(12), rowOf({{48, "-> new N =   40.0   (  20.0 )"}}));
    EXPECT_EQ(next.row(19), rowOf({{48, "-> new N =   66.7   (  46.7 )"}}));
    EXPECT_EQ(next.row(20), rowOf({{5, "-> X =  238.5 ohm"}, {48, "-> new l =   50.1 mm"}}));
    EXPECT_EQ(next.program().passCount(), 1);
}

}  // namespace
