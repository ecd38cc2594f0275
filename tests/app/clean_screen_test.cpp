// Whole screens after key sequences that once left stale text behind: wider values written
// before narrower ones, failed and long entries, a skipped modification, a stopped iteration.
// Every row is compared, the blank ones included.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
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
using nelto::testing::kUsable;
using nelto::testing::kZeroNewF;
using nelto::testing::rowOf;
using nelto::testing::Screen;
using nelto::testing::ScriptedRun;
using nelto::testing::withRows;

// The screen of f 14.2, C 47, A 20, Qc 0 (10000), old N 20, Di 10, l 15 with new f and new C
// as measured, once both calculations have run; the measurement half is on.
Screen measuredScreen() {
    // Rows not assigned below stay empty strings and are compared as such, so rows 2, 3, 13, 14
    // and 23 to 28 must be blank.
    Screen s;
    s[1] = kTitleRow;
    s[4] = rowOf({{6, "  Measured :"}, {48, "To modify the coil :"}});
    s[5] = kMeasurementUnderline;
    s[6] = rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =  14.20 MHz"}});
    s[7] = rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =   47.0 pF"}});
    // New f and new C repeat f and C, so the inductance aimed at equals the measured one: 1 / ((2
    // pi x 14.2 MHz) squared x 47 pF) = 2672.8 nH. That is why both new N further down equal old
    // N, with an increment of 0.
    s[8] = rowOf({{52, "-> L = 2672.8 nH"}});
    s[9] = rowOf({{5, "  Qc =10000.0"}});
    s[10] = rowOf({{5, "   A =   20.0 dB"}, {48, "toroid:"}});
    s[11] = rowOf({{48, "   old N =   20.0"}});
    s[12] = rowOf({{48, "-> new N =   20.0   (   0.0 )"}});
    s[15] = rowOf({{5, "   for the inductor:"}, {48, "cyl. coil:"}});
    s[16] = rowOf({{48, "   old N =   20.0"}, {68, "( k = 1.324 )"}});
    s[17] = rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =   10.0 mm"}});
    s[18] = rowOf({{5, "-> Q =   86.6"}, {48, "       l =   15.0 mm"}});
    s[19] = rowOf({{48, "-> new N =   20.0   (   0.0 )"}});
    // X = 2 pi f L = 238.5 ohm. The next two rows follow from it and Q: Rs = 238.5 / 86.6 = 2.75
    // ohm, Rp = 238.5 x 86.6 = 20.65 kohm.
    s[20] = rowOf({{5, "-> X =  238.5 ohm"}, {48, "-> new l =   15.0 mm"}});
    s[21] = rowOf({{5, "-> Rs =   2.75 ohm"}});
    s[22] = rowOf({{5, "-> Rp =  20.65 kohm"}});
    s[29] = kRuleRow;
    s[30] = kKeyBarRow;
    return s;
}

struct Case {
    const char* name;
    std::optional<const char*> settings;  // nothing: the first start
    std::string typed;                    // each character one key; "\t" switches sections
    Screen expected;
};

TEST(CleanScreen, KeySequencesLeaveOnlyWhatTheProgramMeans) {
    const Screen measured = measuredScreen();
    const Screen modifying = withRows(measured, {{5, kModificationUnderline}});
    const std::vector<Case> cases{
        {"first start, then f 14.2, C 47 and A 20: the placeholders' wider results go whole",
         std::nullopt, "f14.2\rc47\ra20\r",
         withRows(measured, {{6, rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =   0.00 MHz"}})},
                             {7, rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =    0.0 pF"}})},
                             {8, ""},
                             {11, rowOf({{48, "   old N =    0.0"}})},
                             {12, ""},
                             {16, rowOf({{48, "   old N =    0.0"}})},
                             {17, rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =    0.0 mm"}})},
                             {18, rowOf({{5, "-> Q =   86.6"}, {48, "       l =    0.0 mm"}})},
                             {19, ""},
                             {20, rowOf({{5, "-> X =  238.5 ohm"}})}})},
        {"a skipped modification leaves no prompt and no results, and the next prompt stands "
         "alone",
         kUsable, "\tc0.000001\rf7",
         withRows(modifying,
                  {{7, rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =    0.0 pF"}})},
                   {8, ""},
                   {12, ""},
                   {16, rowOf({{48, "   old N =   20.0"}})},
                   {19, ""},
                   {20, rowOf({{5, "-> X =  238.5 ohm"}})},
                   {22, rowOf({{5, "-> Rp =  20.65 kohm"}, {46, "   f / MHz : ? 7"}})}})},
        {"a failed entry's message and second prompt go", kUsable, "fabc\r14.2\r", measured},
        {"three decimal commas in the modification half: the title band is back", kUsable,
         "\tf7,1\r7,1\r7,1\r14.2\r", modifying},
        {"a long typed line leaves no digits", kUsable, "f0000000000000000014.2\r", measured},
        {"old N shown as %123456.0, then 20", "14.2,47,20,0,14.2,47,123456,0,10,15\r\n", "\tn20\r",
         modifying},
        {"a toroid increment shown as %1002.0, then new C 47",
         "14.2,47,20,0,14.2,.018,20,0,10,15\r\n", "\tc47\r", modifying},
    };
    for (const Case& c : cases) {
        ScriptedRun session(c.settings ? std::optional<std::string_view>(*c.settings)
                                       : std::nullopt);
        session.keys().type(c.typed);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        expectScreen(session, c.expected, c.name);
    }
}

TEST(CleanScreen, TheIterationNoticeGivesWayToWhyThereIsNoResult) {
    struct Ending {
        const char* name;
        const char* settings;
        std::vector<KeyPress> duringWork;
        const char* notice;
    };
    const std::vector<Ending> endings{
        {"converged", kUsable, {}, ""},
        {"diverged", nelto::testing::kDiverging, {}, " No solution"},
        {"stopped by a key", kZeroNewF, {" "}, " Stopped"},
        // A flat spiral aimed at new f 100, new C 470 overshoots until the formula leaves the
        // float range: the cylinder lines show marked.
        {"faulted", "14.2,47,20,0,100,470,20,0,10,0\r\n", {}, " No solution"},
    };
    for (const Ending& e : endings) {
        ScriptedRun session(e.settings);
        for (const KeyPress& key : e.duringWork) session.keys().duringWork(key);
        ASSERT_TRUE(session.runUntilIdle()) << e.name;
        EXPECT_EQ(session.text(22, 46, 80), e.notice) << e.name;
        EXPECT_EQ(session.text(22, 40, 45), "") << e.name;
        // The next key takes the notice away.
        ScriptedRun next(e.settings);
        for (const KeyPress& key : e.duringWork) next.keys().duringWork(key);
        next.keys().key("x");
        ASSERT_TRUE(next.runUntilIdle()) << e.name;
        EXPECT_EQ(next.text(22, 40, 80), "") << e.name;
    }
}

}  // namespace
