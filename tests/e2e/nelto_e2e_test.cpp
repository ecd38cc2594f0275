// The real program in a real terminal (tmux): its screen, typed values, the exit that stores
// them, and the terminal given back after every way out.

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/tmux_pane.h"
#include "tests/support/scratch_directory.h"

namespace nelto::e2e {
namespace {

// f 10.5 MHz, C 47 pF, A 20 dB, Qc 200, new f 12 MHz, new C 47 pF, old N 10, -, Di 10, l 20.
const std::string kSettings = "10.5,47,20,200,12,47,10,0,10,20\r\n";
const std::string kTitle = " Q & Inductance Measurement ";
const std::string kKeyBar = "< F1 > : info                            < F7 > : exit";
const std::string kWayOut = "Ctrl+C quits.";

std::string nelto() {
    return shellQuoted(NELTO_BINARY);
}

// Starts Nelto and waits for its main screen with the measurement results.
void expectMainScreen(const TmuxPane& pane) {
    ASSERT_TRUE(pane.waitForText({kTitle, kKeyBar, "-> L = 4888.3 nH", "-> Rp =  89.26 kohm"}))
        << pane.capture();
}

TEST(NeltoInTerminal, TypedValueShowsItsResultAndF7StoresItAndRestoresTheTerminal) {
    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    // On the alternate screen, the cursor hidden, cursor keys and keypad in application mode.
    EXPECT_EQ(pane.display("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"),
              "1 0 1 1");
    // The title in colour 3 (levels 0, 50, 40) on the dark blue of entry 0 (0, 0, 40).
    const std::string colours = pane.capture(true);
    EXPECT_NE(colours.find("38;2;0;202;162"), std::string::npos) << colours;
    EXPECT_NE(colours.find("48;2;0;0;162"), std::string::npos) << colours;
    EXPECT_NE(pane.capture().find("░░░░ Q & Inductance"), std::string::npos);

    pane.keys("f");
    ASSERT_TRUE(pane.waitForText({"   f / MHz : ?"})) << pane.capture();
    pane.literal("12.5");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText({"   f =  12.50 MHz", "-> L = 3449.2 nH"})) << pane.capture();
    EXPECT_EQ(pane.capture().find("f / MHz : ?"), std::string::npos) << "prompt not cleared";

    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    pane.expectTerminalRestored(kKeyBar);
    EXPECT_EQ(pane.file("nelto.dat").substr(0, 5), "12.5,");
}

// In keypad-transmit mode tmux sends the keypad as SS3 forms; outside it keypad Enter is a line
// feed, which ends no entry.
TEST(NeltoInTerminal, TheKeypadTypesAnEntryAndItsEnterEndsIt) {
    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    pane.keys("f");
    ASSERT_TRUE(pane.waitForText({"   f / MHz : ?"})) << pane.capture();
    pane.keys("KP1 KP2 KP. KP5");
    ASSERT_TRUE(pane.waitForText({"   f / MHz : ? 12.5"})) << pane.capture();
    pane.keys("KPEnter");
    ASSERT_TRUE(pane.waitForText({"   f =  12.50 MHz", "-> L = 3449.2 nH"})) << pane.capture();
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    EXPECT_EQ(pane.file("nelto.dat").substr(0, 5), "12.5,");
}

TEST(NeltoInTerminal, FirstRunWithoutAFileStoresThePlaceholdersAndTheNextRunShowsThem) {
    std::string stored;
    {
        TmuxPane first(nelto());
        ASSERT_TRUE(first.waitForText({kTitle, kKeyBar, "Qc =10000.0"})) << first.capture();
        EXPECT_FALSE(first.exists("nelto.dat"));
        first.keys("f");
        ASSERT_TRUE(first.waitForText({"   f / MHz : ?"})) << first.capture();
        first.literal("12.5");
        first.keys("Enter");
        ASSERT_TRUE(first.waitForText({"   f =  12.50 MHz"})) << first.capture();
        first.keys("F7");
        EXPECT_EQ(first.waitForExit(), 0);
        stored = first.file("nelto.dat");
    }
    EXPECT_EQ(stored, "12.5,.000001,.000001,10000,0,0,0,0,0,0\r\n");

    TmuxPane second(nelto(), stored);
    ASSERT_TRUE(second.waitForText({"   f =  12.50 MHz", "Qc =10000.0", kKeyBar}))
        << second.capture();
    second.keys("F7");
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_EQ(second.file("nelto.dat"), stored);
}

TEST(NeltoInTerminal, WithOutputRedirectedItRunsOnTheControllingTerminal) {
    TmuxPane pane(nelto() + " >out.txt", kSettings);
    expectMainScreen(pane);
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    pane.expectTerminalRestored(kKeyBar);
    EXPECT_EQ(pane.file("out.txt"), "") << "screen bytes went into the file";
    EXPECT_EQ(pane.file("nelto.dat"), kSettings);
}

TEST(NeltoInTerminal, MainScreenWaitingForAKeyUsesNoCpu) {
    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    const pid_t pid = pane.pid();
    const long before = cpuTicks(pid);
    std::this_thread::sleep_for(1s);
    EXPECT_LE(cpuTicks(pid) - before, 1) << "a polling loop would take about 100 ticks";
}

struct EndingSignal {
    int number;
    const char* name;
};

class NeltoEndedBySignal : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(NeltoEndedBySignal, RestoresTheTerminalAndStoresNothing) {
    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    pane.keys("f");  // in the middle of a typed entry
    ASSERT_TRUE(pane.waitForText({"   f / MHz : ?"})) << pane.capture();
    pane.literal("99");
    ASSERT_TRUE(pane.waitForText({"   f / MHz : ? 99"})) << pane.capture();
    pane.signal(GetParam().number);
    EXPECT_EQ(pane.waitForExit(), 128 + GetParam().number);
    pane.expectTerminalRestored(kKeyBar);
    EXPECT_EQ(pane.file("nelto.dat"), kSettings);
}

INSTANTIATE_TEST_SUITE_P(Signals, NeltoEndedBySignal,
                         ::testing::Values(EndingSignal{SIGTERM, "Term"},
                                           EndingSignal{SIGINT, "Int"}, EndingSignal{SIGHUP, "Hup"},
                                           EndingSignal{SIGQUIT, "Quit"},
                                           EndingSignal{SIGSEGV, "Segv"},
                                           EndingSignal{SIGBUS, "Bus"}),
                         [](const auto& signal) { return std::string(signal.param.name); });

TEST(NeltoInTerminal, StopGivesTheTerminalBackAndContinueRepaints) {
    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    pane.signal(SIGTSTP);
    ASSERT_TRUE(pane.waitForState("#{alternate_on} #{cursor_flag}", "0 1")) << pane.capture();
    EXPECT_EQ(pane.capture().find(kKeyBar), std::string::npos);
    pane.signal(SIGCONT);
    ASSERT_TRUE(pane.waitForState("#{alternate_on} #{cursor_flag}", "1 0"));
    expectMainScreen(pane);  // painted in full on the fresh alternate screen
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    pane.expectTerminalRestored(kKeyBar);
}

TEST(NeltoInTerminal, TooSmallTerminalShowsANoticeDropsTheKeysAndComesBack) {
    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    pane.resize(60, 20);
    ASSERT_TRUE(pane.waitForText({"needs a terminal of at least", "80x30", "60x20", kWayOut}))
        << pane.capture();
    EXPECT_EQ(pane.capture().find(kKeyBar), std::string::npos);
    pane.keys("f");  // nobody can see what it would do: dropped
    pane.resize(100, 40);
    ASSERT_TRUE(pane.waitForText({kTitle, kKeyBar, "-> L = 4888.3 nH"})) << pane.capture();
    EXPECT_EQ(pane.capture().find("f / MHz : ?"), std::string::npos) << pane.capture();
    // Centred: ten blank columns on the left, five blank rows above.
    const std::string screen = pane.capture();
    EXPECT_EQ(screen.substr(0, 5), "\n\n\n\n\n") << screen;
    EXPECT_NE(screen.find("\n          ░░░░"), std::string::npos) << screen;
    pane.resize(80, 30);
    ASSERT_TRUE(pane.waitFor([&] { return pane.capture().starts_with("░░░░"); })) << pane.capture();
    pane.keys("f");
    ASSERT_TRUE(pane.waitForText({"   f / MHz : ?"})) << pane.capture();
    pane.literal("15");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText({"   f =  15.00 MHz"})) << pane.capture();
}

// Most terminal windows open at 80x24: the notice says how to leave, and Ctrl+C does, at once.
TEST(NeltoInTerminal, AtEightyByTwentyFourCtrlCEndsWithStatus130AndStoresNothing) {
    TmuxPane pane(nelto(), kSettings, 80, 24);
    ASSERT_TRUE(pane.waitForText({"needs a terminal of at least 80x30", "80x24", kWayOut}))
        << pane.capture();
    pane.keys("C-c");
    EXPECT_EQ(pane.waitForExit(), 130);
    pane.expectTerminalRestored(kWayOut);
    EXPECT_EQ(pane.file("nelto.dat"), kSettings);
    EXPECT_EQ(pane.files(), std::set<std::string>{"nelto.dat"});
}

// Keys typed while the notice shows are never replayed: a queued F7 would store and end blind.
TEST(NeltoInTerminal, KeysTypedAtEightyByTwentyFourHaveNoEffectOnceTheScreenFits) {
    TmuxPane pane(nelto(), kSettings, 80, 24);
    ASSERT_TRUE(pane.waitForText({kWayOut})) << pane.capture();
    pane.recordOutput("bytes");
    // In one write, so that one read takes them all; its beep says they have been dropped.
    pane.keys("f 9 9 Enter Tab F7 q");
    ASSERT_TRUE(pane.waitFor([&] { return pane.file("bytes").find('\a') != std::string::npos; }))
        << "no beep for the dropped keys";
    pane.resize(80, 30);
    expectMainScreen(pane);
    const std::string screen = pane.capture();
    EXPECT_NE(screen.find("   f =  10.50 MHz"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("f / MHz : ?"), std::string::npos) << screen;
    EXPECT_FALSE(pane.exists("done")) << "a dropped F7 ended the program";
    EXPECT_EQ(pane.file("nelto.dat"), kSettings);
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    pane.expectTerminalRestored(kKeyBar);
}

// GNU screen with its defaults has no alternate screen: what Nelto last drew would stay on the
// terminal after it ends, unless it clears the screen before leaving.
TEST(NeltoInTerminal, InsideGnuScreenWithoutAnAlternateScreenItLeavesTheScreenBlank) {
    if (run("command -v screen").empty()) GTEST_SKIP() << "GNU screen is not installed";
    // autodetach off: screen ends with the tmux pane instead of staying behind, detached.
    const testing::ScratchDirectory config("nelto-screenrc");
    std::ofstream(config / "screenrc") << "autodetach off\n";
    const std::string screen = "env -u TMUX screen -c " +
                               shellQuoted((config / "screenrc").string()) + " -S nelto-e2e-" +
                               std::to_string(::getpid()) + " sh -c " +
                               shellQuoted(nelto() + "; echo nelto-ended; exec sleep 3600");
    TmuxPane pane(screen, kSettings);
    expectMainScreen(pane);
    pane.keys("F7");
    ASSERT_TRUE(pane.waitForText({"nelto-ended"})) << pane.capture();
    const std::string after = pane.capture();
    EXPECT_EQ(after.find(kKeyBar), std::string::npos) << after;
    EXPECT_EQ(after.find(kTitle), std::string::npos) << after;
    EXPECT_TRUE(after.starts_with("nelto-ended")) << "the cursor was not homed:\n" << after;
}

TEST(NeltoInTerminal, InformationPagesAndScreenSaverReturnToTheMainScreen) {
    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    pane.keys("F1");
    ASSERT_TRUE(pane.waitForText({"Information of the program Nelto"})) << pane.capture();
    EXPECT_EQ(pane.capture().find(kKeyBar), std::string::npos);
    pane.keys("Space");
    ASSERT_TRUE(pane.waitFor(
        [&] { return pane.capture().find("Information of the program") == std::string::npos; }));
    pane.keys("Space");
    pane.keys("Space");
    ASSERT_TRUE(pane.waitForText({"without warranty of any kind"})) << pane.capture();
    // The note is written in colour 7 (levels 42, 42, 42) on the dark blue background.
    const std::string note = pane.capture(true);
    EXPECT_NE(note.find("38;2;170;170;170mNelto may be used"), std::string::npos) << note;
    EXPECT_NE(note.find("48;2;0;0;162"), std::string::npos) << note;
    pane.keys("Escape");
    expectMainScreen(pane);

    pane.keys("C-u");  // the screen saver: a blank screen on black
    ASSERT_TRUE(pane.waitFor([&] {
        return pane.capture().find_first_not_of(" \n") == std::string::npos;
    })) << pane.capture();
    const std::string blank = pane.capture(true);
    EXPECT_NE(blank.find("48;2;0;0;0m"), std::string::npos) << blank;
    EXPECT_EQ(blank.find("48;2;0;0;162"), std::string::npos) << blank;
    pane.keys("f");  // ends it, and then acts as a key of the main screen
    ASSERT_TRUE(pane.waitForText({kTitle, "   f / MHz : ?"})) << pane.capture();
    EXPECT_NE(pane.capture(true).find("48;2;0;0;162"), std::string::npos) << "blue not back";
}

}  // namespace
}  // namespace nelto::e2e
