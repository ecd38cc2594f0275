// The order of the stages: start-up, the key loops, the exits and the error route.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/scripted_run.h"

namespace {

using nelto::characterKey;
using nelto::extendedKey;
using nelto::KeyPress;
using nelto::testing::expectNoModificationResults;
using nelto::testing::kDiverging;
using nelto::testing::kMeasurementUnderline;
using nelto::testing::kModificationUnderline;
using nelto::testing::kPlaceholder;
using nelto::testing::kUsable;
using nelto::testing::kZeroNewF;
using nelto::testing::rowOf;
using nelto::testing::ScriptedRun;
namespace scan = nelto::scan;

// The rows of the whole screen.
std::vector<std::string> rows(const ScriptedRun& session) {
    std::vector<std::string> all;
    for (int r = 1; r <= 30; ++r) all.push_back(session.row(r));
    return all;
}

// The modification half's result rows as the start-up with kUsable leaves them.
void expectUsableModificationResults(const ScriptedRun& session) {
    EXPECT_EQ(session.row(8), rowOf({{52, "-> L = 2672.8 nH"}}));
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =   20.0   (   0.0 )"}}));
    EXPECT_EQ(session.row(16), rowOf({{48, "   old N =   20.0"}, {68, "( k = 1.324 )"}}));
    EXPECT_EQ(session.row(19), rowOf({{48, "-> new N =   20.0   (   0.0 )"}}));
    EXPECT_EQ(session.row(20), rowOf({{5, "-> X =  238.5 ohm"}, {48, "-> new l =   15.0 mm"}}));
}

TEST(StartUp, WithUsableValuesRunsMeasurementModificationAndIteration) {
    ScriptedRun session(kUsable);
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(session.program().passCount(), 1);
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    EXPECT_EQ(session.row(17), rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =   10.0 mm"}}));
    expectUsableModificationResults(session);
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}})) << "the notice is blanked";
}

TEST(StartUp, WithAPlaceholderSkipsTheModification) {
    ScriptedRun session(kPlaceholder);
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(session.program().passCount(), 1);
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    expectNoModificationResults(session);
}

TEST(StartUp, ShortSettingsFileKeepsTheValuesReadAndGoesOn) {
    ScriptedRun session("1,2,3\r\n");
    // new f and new C are still 0 when the modification is first reached: it runs once with
    // their placeholders, and the iteration towards the enormous L new goes on until a key.
    session.keys().duringWork("x");
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(session.row(6), rowOf({{5, "   f =   1.00 MHz"}, {48, "   new f =   0.00 MHz"}}));
    EXPECT_EQ(session.row(7), rowOf({{5, "   C =    2.0 pF"}, {48, "   new C =    0.0 pF"}}));
    EXPECT_EQ(session.row(10), rowOf({{5, "   A =    3.0 dB"}, {48, "toroid:"}}));
    EXPECT_EQ(session.row(9), rowOf({{5, "  Qc =10000.0"}}));
    EXPECT_EQ(session.row(11), rowOf({{48, "   old N =   10.0"}}));
    EXPECT_EQ(session.text(22, 46, 80), " Stopped") << "the key means nothing here";
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.program().passCount(), 0);
    EXPECT_FLOAT_EQ(session.program().inputs().newF, 0.000001f);
    EXPECT_FLOAT_EQ(session.program().inputs().newC, 0.000001f);
}

TEST(StartUp, EveryLoadFaultGoesOnOnceWithTheValuesReadBeforeIt) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nothing: a directory of that name
        float f;
    };
    const std::vector<Case> cases{
        {"empty file", "", 0},
        {"a directory in the way", std::nullopt, 0},
        {"a number beyond the float range", "5,1E39,3\r\n", 5},
        {"a type suffix the number does not allow", "5,12.5%,3\r\n", 5},
        {"Ctrl-Z after the first value",
         "7,\x1a"
         "8,9\r\n",
         7},
    };
    for (const Case& c : cases) {
        ScriptedRun session(c.file ? std::optional<std::string_view>(*c.file) : std::nullopt);
        if (!c.file) std::filesystem::create_directory(session.directory() / "nelto.dat");
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        // C is 0, so the measurement puts its placeholder in and the modification is skipped.
        EXPECT_FLOAT_EQ(session.program().inputs().f, c.f == 0 ? 0.000001f : c.f) << c.name;
        EXPECT_FLOAT_EQ(session.program().inputs().c, 0.000001f) << c.name;
        EXPECT_FLOAT_EQ(session.program().inputs().a, 0.000001f) << c.name;
        EXPECT_EQ(session.program().passCount(), 1) << c.name;
        EXPECT_EQ(session.row(5), kMeasurementUnderline) << c.name;
        EXPECT_EQ(session.text(1, 25, 52), " Q & Inductance Measurement") << c.name;
    }
}

TEST(StartUp, AnIterationThatNoScriptedKeyCanStopFailsInsteadOfRunningOn) {
    // The keys of the script wait for the program to wait; the endless iteration never does.
    ScriptedRun session(kZeroNewF);
    session.keys().type("f1\r");
    EXPECT_THROW(session.runUntilIdle(), nelto::testing::RunawayWork);
}

TEST(StartUp, IterationStoppedByAKeyLeavesTheCounterAtZero) {
    ScriptedRun session(kZeroNewF);
    // The key arrives while the iteration works; Space only stops it.
    session.keys().duringWork(" ");
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_FALSE(session.status());
    EXPECT_EQ(session.program().passCount(), 0);
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}, {46, " Stopped"}}));
    EXPECT_EQ(session.row(6), rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =   0.00 MHz"}}));
    EXPECT_FLOAT_EQ(session.program().inputs().newF, 0.000001f);

    // Any other key acts once it has stopped the iteration: in the modification half, "A" stores
    // the values and ends the program as F7 does.
    ScriptedRun ended(kZeroNewF);
    ended.keys().duringWork("A");
    EXPECT_FALSE(ended.runUntilIdle());
    EXPECT_EQ(ended.status(), 0);
    EXPECT_EQ(ended.storedFile(), "14.2,47,20,10000,.000001,47,20,0,10,15\r\n");
}

TEST(StartUp, AfterAStoppedIterationTheNextMeasurementIsFollowedByTheModification) {
    ScriptedRun session(kZeroNewF);
    // Back to the measurement half and a new A: the measurement is followed by the
    // modification again, which the placeholder in new f now skips.
    session.keys().duringWork(" ").key("\t").type("a20\r");
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(session.program().passCount(), 1);
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}}))
        << "the notice went with the stopped iteration, the entry left nothing behind";
}

TEST(StartUp, DivergedIterationReturnsToTheMeasurementSectionSayingWhy) {
    ScriptedRun session(kDiverging);
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(session.program().passCount(), 0);
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    EXPECT_EQ(session.row(12), rowOf({{48, "-> new N =    0.9   ( -19.1 )"}}));
    EXPECT_EQ(session.row(19), "");
    EXPECT_EQ(session.row(22), rowOf({{5, "-> Rp =  20.65 kohm"}, {46, " No solution"}}));
}

TEST(ModificationSection, EnterWithAPlaceholderChangesNothingButTheCounter) {
    ScriptedRun session(kPlaceholder);
    // A value typed in the modification half: the calculation is skipped, so nothing blanks the
    // prompt row; the entry has left it as it was all the same. The half stays on, so that the
    // next value typed is one of its own.
    session.keys().key("\t").type("i0\r");
    ASSERT_TRUE(session.runUntilIdle());
    const std::string prompt = rowOf({{5, "-> Rp =  20.65 kohm"}});
    EXPECT_EQ(session.row(22), prompt);
    EXPECT_EQ(session.program().passCount(), 2);
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.program().inputs().di, 0.0f) << "a typed 0 is kept as 0";
    EXPECT_EQ(session.row(17), rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =    0.0 mm"}}));

    // Enter and Space in the modification half do the same.
    ScriptedRun again(kPlaceholder);
    again.keys().key("\t").type("i0\r").key("\r").key(" ");
    ASSERT_TRUE(again.runUntilIdle());
    EXPECT_EQ(again.row(22), prompt);
    EXPECT_EQ(again.program().passCount(), 4);
    EXPECT_EQ(again.row(5), kModificationUnderline);
}

TEST(ModificationSection, EnterAndSpaceRunTheCalculationAgain) {
    for (const KeyPress& key : {KeyPress("\r"), KeyPress(" ")}) {
        ScriptedRun session(kUsable);
        session.keys().key("\t").type("f0\r").duringWork("x").key(key);
        ASSERT_TRUE(session.runUntilIdle());
        // new f is the placeholder now: the calculation is skipped, and its results go.
        EXPECT_EQ(session.program().passCount(), 2);
        EXPECT_EQ(session.row(5), kModificationUnderline);
        expectNoModificationResults(session);
    }
}

// Keys that have no meaning in a section leave everything as it was.
TEST(KeyLoops, KeysWithoutMeaningChangeNothing) {
    struct Case {
        const char* name;
        std::vector<KeyPress> before;  // keys that bring the program to the section
        std::vector<KeyPress> keys;
    };
    const std::vector<Case> cases{
        {"uppercase letters in the measurement half", {}, {"F", "C", "Q", "N", "I", "L"}},
        {"uppercase letters in the modification half", {"\t"}, {"F", "C", "Q", "N", "I", "L"}},
        {"Enter and Space in the measurement half", {}, {"\r", " "}},
        {"screen saver keys in the modification half", {"\t"}, {characterKey(21), extendedKey(21)}},
        {"measurement keys in the modification half", {"\t"}, {"a", "q", "M"}},
        {"modification keys in the measurement half", {}, {"n", "i", "l", "K"}},
        {"other extended keys", {}, {extendedKey(scan::kF3), extendedKey(scan::kPageDown)}},
        {"a typed < is not F2, which has its code", {}, {"<"}},
        {"a typed < in the modification half", {"\t"}, {"<"}},
    };
    for (const Case& c : cases) {
        ScriptedRun reference(kUsable);
        for (const auto& key : c.before) reference.keys().key(key);
        ASSERT_TRUE(reference.runUntilIdle()) << c.name;

        ScriptedRun session(kUsable);
        for (const auto& key : c.before) session.keys().key(key);
        for (const auto& key : c.keys) session.keys().key(key);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(rows(session), rows(reference)) << c.name;
        EXPECT_EQ(session.program().passCount(), reference.program().passCount()) << c.name;
        EXPECT_EQ(session.program().inputs(), reference.program().inputs()) << c.name;
    }
}

TEST(Exit, F7StoresTheValuesAndEndsWithStatusZero) {
    struct Case {
        const char* name;
        std::vector<KeyPress> keys;
    };
    const std::vector<Case> cases{
        {"F7 in the measurement half", {extendedKey(scan::kF7)}},
        {"F7 in the modification half", {"\t", extendedKey(scan::kF7)}},
        {"typed A in the modification half", {"\t", "A"}},
    };
    for (const Case& c : cases) {
        ScriptedRun session;
        for (const auto& key : c.keys) session.keys().key(key);
        EXPECT_FALSE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(session.status(), 0) << c.name;
        // The placeholders the measurement put in are stored with the rest.
        EXPECT_EQ(session.storedFile(), ".000001,.000001,.000001,10000,0,0,0,0,0,0\r\n") << c.name;
    }
}

TEST(Exit, StoresTheValuesInMemoryAndCarriesTheReservedOneThrough) {
    // The reserved eighth value, put there by another tool, is never shown or typed; an
    // eleventh value is not read and not written back.
    ScriptedRun session("14.2,47,20,0,.000001,47,20,99,10,15,11\r\n");
    session.keys().type("c100\r").key(extendedKey(scan::kF7));
    EXPECT_FALSE(session.runUntilIdle());
    EXPECT_EQ(session.status(), 0);
    EXPECT_EQ(session.storedFile(), "14.2,100,20,10000,.000001,47,20,99,10,15\r\n");
}

TEST(Exit, TypedAInTheMeasurementHalfOpensTheAEntryInstead) {
    ScriptedRun session;
    session.keys().type("A7");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(12), rowOf({{5, "   A / dB : ? 7"}}));
    EXPECT_FALSE(session.storedFile());
}

TEST(Exit, BreakWhileTypingEndsWithoutStoring) {
    ScriptedRun session(kUsable);
    session.keys().type("c4").key("\x03").key("x");
    EXPECT_FALSE(session.runUntilIdle());
    EXPECT_EQ(session.status(), 0);
    EXPECT_EQ(session.storedFile(), kUsable) << "the file is left as it was";
}

TEST(Exit, FailedStoreRebuildsTheScreenWithANoticeUntilTheNextKey) {
    ScriptedRun session;
    std::filesystem::create_directory(session.directory() / "nelto.dat");
    session.keys().type("f14.2\r").key("\t").key(extendedKey(scan::kF7));
    ASSERT_TRUE(session.runUntilIdle());

    const std::string notice = rowOf({{5, "Values not stored: Path/File access error"}});
    EXPECT_EQ(session.row(3), notice);
    EXPECT_EQ(session.colourAt(3, 5), 7);
    EXPECT_EQ(session.row(5), kMeasurementUnderline) << "the screen was rebuilt";
    EXPECT_EQ(session.row(6), rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =   0.00 MHz"}}))
        << "the values are kept";

    // The next key takes the notice away and acts as usual; F7 can be tried again.
    ScriptedRun retried;
    std::filesystem::create_directory(retried.directory() / "nelto.dat");
    retried.keys().key(extendedKey(scan::kF7)).key("\t");
    ASSERT_TRUE(retried.runUntilIdle());
    EXPECT_EQ(retried.row(3), "");
    EXPECT_EQ(retried.row(5), kModificationUnderline);

    ScriptedRun twice;
    std::filesystem::create_directory(twice.directory() / "nelto.dat");
    twice.keys().key(extendedKey(scan::kF7)).key(extendedKey(scan::kF7));
    ASSERT_TRUE(twice.runUntilIdle());
    EXPECT_EQ(twice.row(3), notice);
}

TEST(ErrorRoute, ConsoleFaultRebuildsTheScreenAndKeepsTheValues) {
    ScriptedRun session;
    session.keys().type("f14.2\r").type("c47\r").key("\t");
    session.keys().failWhenKeysLeft(0);
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(session.row(5), kMeasurementUnderline);
    EXPECT_EQ(session.row(6), rowOf({{5, "   f =  14.20 MHz"}, {48, "   new f =   0.00 MHz"}}));
    EXPECT_EQ(session.row(7), rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =    0.0 pF"}}));
    EXPECT_EQ(session.row(17), rowOf({{5, "-> L = 2672.8 nH"}, {48, "      Di =    0.0 mm"}}));
    EXPECT_EQ(session.program().passCount(), 1);
    EXPECT_EQ(session.screen().viewportBottom(), 28);
}

TEST(ErrorRoute, FaultDuringATypedEntryLeavesTheValueUnchanged) {
    ScriptedRun session(kUsable);
    session.keys().type("c4");
    session.keys().failWhenKeysLeft(0);
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(session.program().inputs().c, 47.0f);
    EXPECT_EQ(session.row(7), rowOf({{5, "   C =   47.0 pF"}, {48, "   new C =   47.0 pF"}}));
    EXPECT_EQ(session.row(12), "") << "the prompt is gone with the rebuild";
    EXPECT_EQ(session.row(5), kMeasurementUnderline);
}

}  // namespace
