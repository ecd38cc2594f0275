// The real program in a real terminal (tmux): its screen, typed values, the exit that stores
// them, the terminal given back after every way out, and the calc command beside the screen.

#include <algorithm>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/screen_map.h"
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

// Row r of a capture (counting from 1), with its trailing blanks dropped.
std::string captureRow(const std::string& screen, int r) {
    std::istringstream lines(screen);
    std::string line;
    for (int i = 0; i < r && std::getline(lines, line); ++i) {
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

TEST(NeltoInTerminal, FirstStartThenAMeasurementLeavesNoStaleText) {
    TmuxPane pane(nelto());
    ASSERT_TRUE(pane.waitForText({kTitle, kKeyBar, "Qc =10000.0"})) << pane.capture();
    for (const std::string value : {"f14.2", "c47", "a20"}) {
        pane.keys(value.substr(0, 1));
        ASSERT_TRUE(pane.waitForText({" : ?"})) << pane.capture();
        pane.literal(value.substr(1));
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitFor([&] { return pane.capture().find(" : ?") == std::string::npos; }))
            << pane.capture();
    }
    ASSERT_TRUE(pane.waitForText({"-> Rp =  20.65 kohm"})) << pane.capture();
    const std::string screen = pane.capture();
    EXPECT_EQ(captureRow(screen, 17),
              "    -> L = 2672.8 nH                                 Di =    0.0 mm");
    EXPECT_EQ(captureRow(screen, 20), "    -> X =  238.5 ohm");
    EXPECT_EQ(captureRow(screen, 22), "    -> Rp =  20.65 kohm");
    EXPECT_EQ(captureRow(screen, 12), "");
}

// Types one value: its key, then the number and Enter once the prompt shows.
void typeValue(const TmuxPane& pane, const std::string& key, const std::string& number) {
    pane.keys(key);
    ASSERT_TRUE(pane.waitForText({" : ?"})) << pane.capture();
    pane.literal(number);
    pane.keys("Enter");
}

// The modification half keeps the keys after a skipped modification: the f that follows is the
// new frequency, not the measured one.
TEST(NeltoInTerminal, AfterASkippedModificationTheNextValueIsStillTheRightHalfs) {
    TmuxPane pane(nelto(), "14.2,47,20,0,.000001,47,0,0,0,0\r\n");
    ASSERT_TRUE(pane.waitForText({kTitle, "-> L = 2672.8 nH"})) << pane.capture();
    pane.keys("Tab");
    typeValue(pane, "n", "20");
    ASSERT_TRUE(pane.waitForText({"   old N =   20.0"})) << pane.capture();
    typeValue(pane, "f", "7.1");
    ASSERT_TRUE(pane.waitForText({"   new f =   7.10 MHz", "-> new N =   40.0   (  20.0 )"}))
        << pane.capture();
    const std::string screen = pane.capture();
    EXPECT_EQ(captureRow(screen, 6).substr(0, 21), "       f =  14.20 MHz") << screen;
    EXPECT_NE(screen.find("-> L = 2672.8 nH"), std::string::npos) << screen;
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    EXPECT_EQ(pane.file("nelto.dat"), "14.2,47,20,10000,7.1,47,20,0,1,0\r\n");
}

// A measured value typed while the right half shows results: the turns follow the new L.
TEST(NeltoInTerminal, AChangedMeasurementRecalculatesTheTurnsShown) {
    TmuxPane pane(nelto(), "14.2,47,20,0,7.1,47,20,0,10,15\r\n");
    ASSERT_TRUE(pane.waitForText({"-> new N =   66.7   (  46.7 )", "-> new l =   50.1 mm"}))
        << pane.capture();
    typeValue(pane, "f", "10");
    ASSERT_TRUE(
        pane.waitForText({"-> L = 5389.4 nH", "-> new N =   28.2   (   8.2 )", "( k = 2.669 )",
                          "-> new N =   35.5   (  15.5 )", "-> new l =   26.6 mm"}))
        << pane.capture();
    EXPECT_EQ(pane.capture().find("66.7"), std::string::npos) << "the old coil's turns stand";
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    EXPECT_EQ(pane.file("nelto.dat"), "10,47,20,10000,7.1,47,20,0,10,15\r\n");
}

// F2 opens the bench page on the real terminal; Esc gives the main screen back cell for cell.
TEST(NeltoInTerminal, TheBenchPageShowsTheBandsAndGivesTheScreenBack) {
    TmuxPane pane(nelto(), "14.2,47,20,0,7.1,47,20,0,10,15\r\n");
    ASSERT_TRUE(pane.waitForText({"-> new l =   50.1 mm"})) << pane.capture();
    const std::string before = pane.capture();
    pane.keys("F2");
    ASSERT_TRUE(pane.waitForText({" Bench: how far the figures hold ",
                                  "L / nH       2672.8    2645.8 ..  2700.3   C 1.00 %, f 0.02 %",
                                  "(c) C         47.0 pF   \xC2\xB1  1.00 %"}))
        << pane.capture();
    pane.keys("NPage");
    ASSERT_TRUE(pane.waitForText({" Bench: the turns to wind ", ">  40.0     10691.1"}))
        << pane.capture();
    pane.keys("c");
    ASSERT_TRUE(pane.waitForText({"tolerance of C / % : ?"})) << pane.capture();
    pane.literal("2");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText({" Bench: the turns to wind "})) << pane.capture();
    pane.keys("Escape");
    ASSERT_TRUE(pane.waitForText({"Q & Inductance Measurement"})) << pane.capture();
    // The same text in every cell (the cells' colours are compared in-process, where blanks
    // that the terminal erased and blanks written as spaces look alike).
    EXPECT_EQ(pane.capture(), before) << "the main screen is not as it was left";
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    EXPECT_EQ(pane.file("nelto.tol"), ".01,2,.1,0,.01,1,0,0,0,0\r\n");
}

TEST(NeltoInTerminal, APasteThatDoesNotFitTheLineIsRefusedToItsEnd) {
    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    pane.keys("c");
    ASSERT_TRUE(pane.waitForText({"   C / pF : ?"})) << pane.capture();
    // 250 characters that read as 47 fit; of the 20 pasted after them, not one is taken, so the
    // line does not turn into 471111.
    pane.paste(std::string(248, '0') + "47");
    ASSERT_TRUE(pane.waitForText({"000047"})) << pane.capture();
    pane.paste(std::string(20, '1'));
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText({"   C =   47.0 pF"})) << pane.capture();
    EXPECT_EQ(pane.capture().find("0000"), std::string::npos) << "the entry was not put away";
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
    EXPECT_EQ(pane.file("nelto.dat").substr(0, 8), "10.5,47,");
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

// Where the screen shows each value that `nelto calc` prints with a field: its line and which
// of the line's fields.
struct FieldPlace {
    std::string_view name;
    TemplateLine line;
    int index;
};

constexpr FieldPlace kFieldPlaces[] = {
    {"f", screen_map::kFValueLine, 0},
    {"C", screen_map::kCValueLine, 0},
    {"Qc", screen_map::kQcValueLine, 0},
    {"A", screen_map::kAValueLine, 0},
    {"new_f", screen_map::kNewFValueLine, 0},
    {"new_C", screen_map::kNewCValueLine, 0},
    {"N", screen_map::kOldNUpperValueLine, 0},
    {"N", screen_map::kOldNLowerValueLine, 0},
    {"Di", screen_map::kDiValueLine, 0},
    {"l", screen_map::kLengthValueLine, 0},
    {"L", screen_map::kLLine, 0},
    {"Q", screen_map::kQLine, 0},
    {"X", screen_map::kXLine, 0},
    {"Rs", screen_map::kRsLine, 0},
    {"Rp", screen_map::kRpLine, 0},
    {"L_new", screen_map::kLNewLine, 0},
    {"toroid_N", screen_map::kToroidLine, 0},
    {"toroid_dN", screen_map::kToroidLine, 1},
    {"k", screen_map::kKLine, 0},
    {"cyl_N", screen_map::kCylinderNLine, 0},
    {"cyl_dN", screen_map::kCylinderNLine, 1},
    {"new_l", screen_map::kCylinderLengthLine, 0},
};

// Where field `index` of a template starts: at a "#", or at a "." before a "#".
std::size_t fieldStart(std::string_view fieldTemplate, int index) {
    std::size_t i = 0;
    for (int field = 0;; ++field) {
        while (i < fieldTemplate.size() && fieldTemplate[i] != '#' &&
               !(fieldTemplate[i] == '.' && i + 1 < fieldTemplate.size() &&
                 fieldTemplate[i + 1] == '#')) {
            ++i;
        }
        if (field == index) return i;
        while (i < fieldTemplate.size() && (fieldTemplate[i] == '#' || fieldTemplate[i] == '.'))
            ++i;
    }
}

// The name and field text of each line of `nelto calc` that has a field.
std::vector<std::pair<std::string, std::string>> printedFields(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t field = line.find("field \"");
        if (field == std::string::npos) continue;
        const std::size_t from = field + 7;
        fields.emplace_back(line.substr(0, line.find(" = ")),
                            line.substr(from, line.find('"', from) - from));
    }
    return fields;
}

// The text the screen shows at a row and column (counted from 1), as wide as expected.
std::string shownAt(const std::string& screen, int row, std::size_t column, std::size_t width) {
    std::istringstream rows(screen);
    std::string text;
    for (int r = 0; r < row && std::getline(rows, text); ++r) {
    }
    text.resize(std::max(text.size(), column - 1 + width), ' ');
    return text.substr(column - 1, width);
}

TEST(NeltoCalc, PrintsTheNumbersTheScreenShowsForTheSameTypedValues) {
    // The command with the stored values and the two typed below.
    std::string printed;
    {
        const nelto::testing::ScratchDirectory dir;
        std::ofstream(dir.path() / "nelto.dat", std::ios::binary) << kSettings;
        printed = run("cd " + shellQuoted(dir.path().string()) + " && " + nelto() +
                      " calc f=12.5 new_C=100");
    }
    const auto fields = printedFields(printed);
    ASSERT_EQ(fields.size(), 21U) << printed;

    TmuxPane pane(nelto(), kSettings);
    expectMainScreen(pane);
    pane.keys("f");
    ASSERT_TRUE(pane.waitForText({"   f / MHz : ?"})) << pane.capture();
    pane.literal("12.5");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText({"   f =  12.50 MHz", "-> L = 3449.2 nH"})) << pane.capture();
    pane.keys("Tab");
    pane.keys("c");
    ASSERT_TRUE(pane.waitForText({"   C / pF  : ?"})) << pane.capture();
    pane.literal("100");
    pane.keys("Enter");

    // Every printed field at its place, once the iteration is done.
    const auto mismatches = [&](const std::string& screen) {
        std::string found;
        for (const auto& [name, field] : fields) {
            bool placed = false;
            for (const FieldPlace& place : kFieldPlaces) {
                if (place.name != name) continue;
                placed = true;
                const std::size_t column = static_cast<std::size_t>(place.line.place.column) +
                                           fieldStart(place.line.fieldTemplate, place.index);
                const std::string shown =
                    shownAt(screen, place.line.place.row, column, field.size());
                if (shown != field) found += name + ": \"" + shown + "\" for \"" + field + "\"\n";
            }
            if (!placed) found += name + ": no place on the screen\n";
        }
        return found;
    };
    ASSERT_TRUE(pane.waitFor([&] { return mismatches(pane.capture()).empty(); }))
        << mismatches(pane.capture()) << pane.capture() << printed;
    pane.keys("F7");
    EXPECT_EQ(pane.waitForExit(), 0);
}

// Whether the process has a handler of its own for the signal.
bool catches(pid_t pid, int signal) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:")) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

TEST(NeltoCalc, LeavesTheTerminalAsItWasAndEndsWith130OnCtrlC) {
    TmuxPane done(nelto() + " calc f=14.2 C=47 Qc=0 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15");
    EXPECT_EQ(done.waitForExit(), 0);
    // Its last lines (the first scrolled away): the cylinder coil and the turns to wind.
    EXPECT_TRUE(done.waitForText({"cyl_N = 66.74298", "cyl_length_at_nearest_N = 50.20958 mm"}))
        << done.capture();
    EXPECT_EQ(done.file("stty.after"), done.file("stty.before"));
    EXPECT_EQ(done.display("#{alternate_on} #{cursor_flag}"), "0 1");

    // An iteration that runs to its pass limit, stopped once the command catches Ctrl+C.
    TmuxPane stopped(nelto() + " calc f=14.2 C=47 A=20 new_f=0 new_C=47 N=20 Di=10 l=15");
    const pid_t pid = stopped.pid();
    ASSERT_TRUE(stopped.waitFor([&] { return catches(pid, SIGINT); }));
    stopped.keys("C-c");
    EXPECT_EQ(stopped.waitForExit(), 130) << "0: the iteration was done before Ctrl+C";
    EXPECT_TRUE(stopped.waitForText({"nelto calc: interrupted"})) << stopped.capture();
    EXPECT_EQ(stopped.capture().find("L = "), std::string::npos) << "results after Ctrl+C";
    EXPECT_EQ(stopped.file("stty.after"), stopped.file("stty.before"));
    EXPECT_FALSE(stopped.exists("nelto.dat"));
}

}  // namespace
}  // namespace nelto::e2e
