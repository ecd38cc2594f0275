// The command line: help and version, the error that names what is wrong with any other, a
// settings file of the user's choice, the choice between the terminal and the window, font files
// that cannot be used, the refusals to run without a terminal or a display, which must leave
// everything as it was, and the calc command.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/pty_child.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Outcome {
    int status = -1;
    std::string out, err;
    bool settingsWritten = false;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using nelto::testing::ScratchDirectory;

#ifdef NELTO_LSAN_OPTIONS
constexpr const char* kSanitizerEnvironment = "LSAN_OPTIONS='" NELTO_LSAN_OPTIONS "' ";
#else
constexpr const char* kSanitizerEnvironment = "";
#endif

// Runs the shell command in the directory, at most 30 s (status 124 when it had to be stopped),
// standard output and error into the files out and err there.
Outcome runIn(const ScratchDirectory& dir, const std::string& command) {
    const std::string line = "cd '" + dir.path().string() + "' && " + kSanitizerEnvironment +
                             "timeout -k 5 30 " + command + " >out 2>err";
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir.path() / "out"),
            slurp(dir.path() / "err"), fs::exists(dir.path() / "nelto.dat")};
}

// Runs nelto with the arguments in an empty directory, standard input from /dev/null and
// standard output and error into files, without a graphical session unless environment names
// one (as "DISPLAY=:5"); with detached, in a session of its own, so that it has no controlling
// terminal either.
Outcome runNelto(const std::string& arguments, bool detached = false,
                 const std::string& environment = "") {
    const ScratchDirectory dir;
    return runIn(dir, "env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " +
                          (detached ? "setsid -w " : "") + "'" NELTO_BINARY "' " + arguments +
                          " </dev/null");
}

[[maybe_unused]] bool isOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

// A command line that needs no program run: its exact answer on each stream, and its status.
std::string usageError(const std::string& error) {
    return "nelto: " + error + "\nTry 'nelto --help'.\n";
}

TEST(CommandLine, AnswersHelpVersionAndEveryUsageErrorWithoutRunning) {
    const std::string help = runNelto("--help").out;
    const std::string version = runNelto("--version").out;
    ASSERT_TRUE(help.starts_with("Nelto " NELTO_VERSION " - a calculator for radio-frequency"))
        << help;
    ASSERT_TRUE(version.starts_with("nelto " NELTO_VERSION "\nCopyright (c) 2026 The Nelto "
                                    "authors\n"))
        << version;
    // On the 80-column terminal the program needs, no line of them wraps.
    for (const std::string& text : {help, version, runNelto("calc --help").out}) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79U) << line;
    }
    struct Case {
        const char* arguments;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {"-h", 0, help, ""},
        {"--he", 0, help, ""},  // long options may be abbreviated
        {"-V", 0, version, ""},
        {"--version --", 0, version, ""},
        {"-hV", 0, help, ""},  // short options group; help wins
        {"--x", 2, "", usageError("unrecognized option '--x'")},
        {"--x=1", 2, "", usageError("unrecognized option '--x=1'")},
        {"-x", 2, "", usageError("invalid option -- 'x'")},
        {"--font", 2, "", usageError("option '--font' requires an argument")},
        {"--window --settings", 2, "", usageError("option '--settings' requires an argument")},
        {"--settings=", 2, "", usageError("option '--settings' requires an argument")},
        {"--window=yes", 2, "", usageError("option '--window' doesn't allow an argument")},
        {"--help=me", 2, "", usageError("option '--help' doesn't allow an argument")},
        {"file.dat", 2, "", usageError("extra operand 'file.dat'")},
        {"-- --window", 2, "", usageError("extra operand '--window'")},
        {"--version x", 2, "", usageError("extra operand 'x'")},
        {"--window --terminal", 2, "", usageError("--terminal and --window exclude each other")},
        {"--terminal --font=a.psf", 2, "",
         usageError("--font is for the window; it cannot be used with --terminal")},
        {"--settings /nonexistent/dir/values.dat", 1, "",
         "nelto: /nonexistent/dir/values.dat: there is no directory /nonexistent/dir\n"},
        {"--settings=.", 1, "", "nelto: .: is a directory\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = runNelto(c.arguments, true, "DISPLAY=:99");
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.out, c.out) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
        EXPECT_FALSE(run.settingsWritten) << c.arguments;
    }
}

#ifdef NELTO_HAVE_WINDOW
TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = runNelto("--help").out;
    for (const char* option : {"-h, --help", "-V, --version", "--terminal", "--window",
                               "--font FILE", "--settings FILE", "nelto calc f=14.2"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " missing from:\n" << help;
}
#else
TEST(CommandLine, HelpSaysThatThisBuildHasNoWindow) {
    const std::string help = runNelto("--help").out;
    for (const char* option : {"-h, --help", "-V, --version", "--terminal", "--settings FILE",
                               "This build has no window display"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " missing from:\n" << help;
    EXPECT_EQ(help.find("--window   "), std::string::npos) << "--window offered:\n" << help;
    EXPECT_EQ(help.find("--font FILE"), std::string::npos) << "--font offered:\n" << help;
}
#endif

TEST(CommandLine, WithoutATerminalOrAGraphicalSessionSaysSoAndTouchesNothing) {
    struct Case {
        const char* arguments;
        const char* environment;
    };
    // An empty DISPLAY is no graphical session; --terminal wants the terminal even with one.
    for (const Case& c :
         {Case{"", ""}, Case{"--terminal", ""}, Case{"--", ""}, Case{"--settings=v.dat", ""},
          Case{"", "DISPLAY="}, Case{"", "DISPLAY= WAYLAND_DISPLAY="},
          Case{"--terminal", "DISPLAY=:99"}}) {
        const Outcome run = runNelto(c.arguments, true, c.environment);
        const std::string what = std::string(c.arguments) + " with " + c.environment;
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_EQ(run.err, "nelto: needs a terminal of at least 80x30 characters\n") << what;
        EXPECT_TRUE(run.out.empty()) << "bytes went to a file that is no terminal: " << run.out;
        EXPECT_FALSE(run.settingsWritten) << what;
    }
}

#ifdef NELTO_HAVE_WINDOW
// The window asked for, or chosen because there is no terminal but a graphical session, with
// no display to be reached: one line saying why (none of the display libraries' own chatter),
// status 1 at once rather than a program running without a window, nothing stored.
TEST(CommandLine, AWindowWithoutAReachableDisplayIsReportedInOneLine) {
    struct Case {
        const char* arguments;
        const char* environment;
        const char* reason;
    };
    const char* none = "no graphical display (DISPLAY and WAYLAND_DISPLAY are not set)";
    const char* x = "no graphical display could be reached (DISPLAY=:9999)";
    const char* wayland =
        "no graphical display could be reached (WAYLAND_DISPLAY=nelto-no-such-display)";
    for (const Case& c : {Case{"--window", "", none}, Case{"--window", "XDG_RUNTIME_DIR=", none},
                          Case{"--window", "DISPLAY=:9999", x}, Case{"", "DISPLAY=:9999", x},
                          Case{"", "WAYLAND_DISPLAY=nelto-no-such-display", wayland},
                          Case{"--window --font '" NELTO_USABLE_FONT "'", "", none}}) {
        const std::string what = std::string(c.arguments) + " with " + c.environment;
        const Outcome run = runNelto(c.arguments, true, c.environment);
        EXPECT_EQ(run.status, 1) << what << " (124: still running after 30 s)";
        EXPECT_EQ(run.err, std::string("nelto: cannot open the window: ") + c.reason + "\n")
            << what;
        EXPECT_TRUE(run.out.empty()) << what;
        EXPECT_FALSE(run.settingsWritten) << what;
    }
}

// The window display is a program of its own, found beside nelto in the build tree and, once
// installed, where the installation puts it relative to nelto: also after a staged install
// has been moved to another prefix.
TEST(CommandLine, TheInstalledWindowDisplayIsFoundFromAnyPrefix) {
    const ScratchDirectory dir;
    const fs::path stage = dir.path() / "stage";
    const std::string install = "env DESTDIR='" + stage.string() +
                                "' '" NELTO_CMAKE "' --install '" NELTO_BUILD_DIR
                                "' --prefix /usr/local";
    ASSERT_EQ(runIn(dir, install).status, 0);
    const fs::path moved = dir.path() / "elsewhere";
    fs::rename(stage / "usr" / "local", moved);
    EXPECT_TRUE(fs::exists(moved / "libexec" / "nelto" / "nelto-window"));
    // No display to reach: the window display itself says so, which shows that it was found.
    const Outcome run =
        runIn(dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u NELTO_WINDOW_PROGRAM setsid -w '" +
                       (moved / "bin" / "nelto").string() + "' --window </dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "nelto: cannot open the window: no graphical display (DISPLAY and "
              "WAYLAND_DISPLAY are not set)\n");
}

TEST(CommandLine, AWindowDisplayThatCannotBeStartedIsNamedInOneLine) {
    const ScratchDirectory dir;
    std::ofstream(dir.path() / "not-a-program") << "text\n";
    for (const std::string& program :
         {std::string("/nonexistent/nelto-window"), (dir.path() / "not-a-program").string()}) {
        const Outcome run = runNelto("--window", true, "NELTO_WINDOW_PROGRAM='" + program + "'");
        EXPECT_EQ(run.status, 1) << program;
        EXPECT_TRUE(
            run.err.starts_with("nelto: cannot start the window display: " + program + ": "))
            << run.err;
        EXPECT_TRUE(isOneLine(run.err)) << run.err;
        EXPECT_FALSE(run.settingsWritten);
    }
}

// A window display program where the working directory is, under every name nelto has looked
// for one relative to itself: beside it, and the installation's libexec/nelto. Each leaves a
// mark in dir when it runs.
void plantWindowPrograms(const ScratchDirectory& dir) {
    for (const fs::path& place : {dir.path() / "work", dir.path() / "libexec" / "nelto"}) {
        fs::create_directories(place);
        std::ofstream(place / "nelto-window")
            << "#!/bin/sh\ntouch '" << dir.path().string() << "/ran'\n";
        fs::permissions(place / "nelto-window", fs::perms::owner_all);
    }
}

// Without its own directory (no /proc, as in a chroot or a container), nelto refuses to start
// the window display rather than run a program of that name from where the user stands.
TEST(CommandLine, WithoutItsOwnDirectoryNeltoStartsNoWindowProgramFromTheWorkingDirectory) {
    const ScratchDirectory dir;
    if (runIn(dir, "unshare -rm sh -c 'mount -t tmpfs none /proc && test ! -e /proc/self'")
            .status != 0) {
        GTEST_SKIP() << "no user and mount namespace here to hide /proc in (unshare -rm)";
    }
    plantWindowPrograms(dir);
    const Outcome run =
        runIn(dir,
              "env -u NELTO_WINDOW_PROGRAM unshare -rm sh -c 'mount -t tmpfs none "
              "/proc && cd work && exec \"$0\" --window' '" NELTO_BINARY "' </dev/null");
    EXPECT_EQ(run.status, 1);
    const std::string refusal =
        "nelto: cannot start the window display: the directory of nelto itself is not known "
        "(/proc/self/exe: No such file or directory)\n";
#if defined(__SANITIZE_ADDRESS__)
    // Without /proc the sanitizer's runtime cannot read its options or the program's name, and
    // its leak checker fails the exit (also with status 1): around the refusal it says so.
    EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
#else
    EXPECT_EQ(run.err, refusal);
#endif
    EXPECT_FALSE(fs::exists(dir.path() / "ran")) << "a program from the working directory ran";
}

// The variable that names another window display program (for tests) takes an absolute path
// only: a relative one would name whatever the working directory holds.
TEST(CommandLine, TheWindowProgramVariableTakesOnlyAnAbsolutePath) {
    const ScratchDirectory dir;
    plantWindowPrograms(dir);
    for (const char* relative :
         {"nelto-window", "./nelto-window", "../libexec/nelto/nelto-window"}) {
        const Outcome run =
            runIn(dir, std::string("sh -c 'cd work && exec env NELTO_WINDOW_PROGRAM=") + relative +
                           " \"$0\" --window' '" NELTO_BINARY "' </dev/null");
        EXPECT_EQ(run.status, 1) << relative;
        EXPECT_EQ(run.err, std::string("nelto: cannot start the window display: "
                                       "NELTO_WINDOW_PROGRAM=") +
                               relative + " is not an absolute path\n");
        EXPECT_FALSE(fs::exists(dir.path() / "ran")) << relative;
    }
    // An absolute one is started.
    const Outcome run =
        runIn(dir, "env NELTO_WINDOW_PROGRAM='" + (dir.path() / "work" / "nelto-window").string() +
                       "' '" NELTO_BINARY "' --window </dev/null");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir.path() / "ran"));
}

// A font file that cannot be used stops the program before it starts: one line naming the
// file, status 1, nothing stored; whether the window was asked for or chosen for the font.
TEST(CommandLine, AnUnusableFontFileIsNamedInOneLineAndNothingRuns) {
    const ScratchDirectory dir;
    std::ofstream(dir.path() / "text.psf") << "not a font at all\n";
    // The header of a PSF2 font (magic, version 0, header size 32, flags 0, 256 glyphs of 16
    // bytes, 16 high, 8 wide), then only a glyph and a half.
    std::string psf2 = "\x72\xb5\x4a\x86";
    for (const std::uint32_t word : {0u, 32u, 0u, 256u, 16u, 16u, 8u})
        for (int shift = 0; shift < 32; shift += 8) psf2 += static_cast<char>(word >> shift & 0xFF);
    psf2 += std::string(24, '\x18');
    std::ofstream(dir.path() / "cut.psf", std::ios::binary) << psf2;
    fs::create_directory(dir.path() / "fonts");
    ASSERT_EQ(::mkfifo((dir.path() / "font.fifo").c_str(), 0600), 0);  // no writer: open waits
    struct Case {
        const char* arguments;
        const char* file;
    };
    for (const Case& c :
         {Case{"--window --font missing.psf", "missing.psf"},
          Case{"--window --font text.psf", "text.psf"}, Case{"--window --font cut.psf", "cut.psf"},
          Case{"--font cut.psf --window", "cut.psf"}, Case{"--font text.psf", "text.psf"},
          Case{"--window --font fonts", "fonts"}, Case{"--window --font=text.psf", "text.psf"},
          Case{"--font=cut.psf", "cut.psf"}, Case{"--window --font font.fifo", "font.fifo"},
          Case{"--window --font /dev/zero", "/dev/zero"}}) {
        const std::string arguments = c.arguments;
        const std::string file = c.file;
        const Outcome run =
            runIn(dir, "env -u DISPLAY -u WAYLAND_DISPLAY setsid -w '" NELTO_BINARY "' " +
                           arguments + " </dev/null");
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_TRUE(run.err.starts_with("nelto: " + file + ": ")) << arguments << ": " << run.err;
        EXPECT_TRUE(isOneLine(run.err)) << arguments << ": " << run.err;
        EXPECT_EQ(run.err.find(file + ": ", 7 + file.size()), std::string::npos)
            << "the file is named twice: " << run.err;
        EXPECT_TRUE(run.out.empty()) << arguments;
        EXPECT_FALSE(run.settingsWritten) << arguments;
    }
}
#endif

// Runs nelto with the arguments on a pseudo-terminal of its own (script(1)), with DISPLAY set,
// typing F7 into it until it ends; the terminal's output goes to out.
Outcome runOnTerminal(const ScratchDirectory& dir, const std::string& arguments) {
    return runIn(dir,
                 "sh -c 'while printf \"\\033[18~\"; do sleep 0.2; done' 2>/dev/null | "
                 "env DISPLAY=:9999 timeout -k 5 30 script -qec \"'" NELTO_BINARY "' " +
                     arguments + "\" /dev/null");
}

TEST(CommandLine, AGraphicalSessionDoesNotTakeNeltoAwayFromItsTerminal) {
    const ScratchDirectory dir;
    const Outcome run = runOnTerminal(dir, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\x1b[?1049h"), std::string::npos) << "the screen was not shown there";
    EXPECT_TRUE(run.settingsWritten) << "F7 did not store the values";
}

// --settings FILE in another directory, in both of its forms: the values are read from that file
// and stored back into it at F7, and nothing is kept in the working directory.
TEST(CommandLine, ASettingsFileInAnotherDirectoryIsReadAndStoredThere) {
    for (const char* option : {"--settings coils/tuner.dat", "--settings=coils/tuner.dat"}) {
        const ScratchDirectory dir;
        fs::create_directory(dir / "coils");
        // f 14.2 MHz, C 47 pF, A 20 dB, Qc 0 (a lossless capacitor); no modification values yet.
        std::ofstream(dir / "coils" / "tuner.dat", std::ios::binary)
            << "14.2,47,20,0,0,0,0,0,0,0\r\n";
        const Outcome run = runOnTerminal(dir, option);
        EXPECT_EQ(run.status, 0) << option << ": " << run.err;
        EXPECT_NE(run.out.find("-> L = 2672.8 nH"), std::string::npos) << option << ": not read";
        // Qc 0 and the missing modification values were replaced by their placeholders.
        EXPECT_EQ(slurp(dir / "coils" / "tuner.dat"),
                  "14.2,47,20,10000,.000001,.000001,10,0,1,0\r\n")
            << option;
        EXPECT_FALSE(run.settingsWritten) << option << ": nelto.dat was written";
    }
}

TEST(CommandLine, AFontForTheTerminalIsAUsageError) {
    const ScratchDirectory dir;
    const Outcome run = runOnTerminal(dir, "--font font.psf");
    EXPECT_EQ(run.status, 2);
    // The terminal shows standard error (after the echo of the F7 typed into it).
    EXPECT_NE(run.out.find("nelto: --font is for the window; add --window\r\nTry 'nelto --help'."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("\x1b[?1049h"), std::string::npos) << "the program ran: " << run.out;
    EXPECT_FALSE(run.settingsWritten);
}

TEST(CommandLine, CalcPrintsTheResultsWithoutATerminalAndStoresNothing) {
    const Outcome run =
        runNelto("calc f=14.2 C=47 Qc=0 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15", true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("\nL = 2672.783 nH           field \" 2672.8\"  band "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\ncyl_N = 66.74298"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "no terminal sequence in the output";
    EXPECT_FALSE(run.settingsWritten);
}

TEST(CommandLine, CalcExitStatusSaysWhatHappened) {
    struct Case {
        const char* arguments;
        int status;
        const char* err;  // its beginning
    };
    for (const Case& c : {Case{"calc --help", 0, ""}, Case{"calc -V", 0, ""},
                          Case{"calc f=abc", 2, "nelto calc: f=abc: "},
                          Case{"calc Z=1", 2, "nelto calc: unknown value name"},
                          Case{"calc --bogus", 2,
                               "nelto calc: unrecognized option '--bogus'\n"
                               "Try 'nelto calc --help'."},
                          Case{"calc --settings=missing.dat", 1, "nelto calc: missing.dat: "},
                          Case{"calc f=14.2 C=47 A=1e-30", 3, ""},
                          Case{"calc f=14.2 C=47 A=20 f2=9.5 C2=100 new_f=7.1 new_C=47", 3, ""}}) {
        const Outcome run = runNelto(c.arguments, true);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.err;
        EXPECT_TRUE(run.err.starts_with(c.err)) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out.empty(), c.status == 1 || c.status == 2) << c.arguments;
        EXPECT_FALSE(run.settingsWritten);
    }
}

// Output that cannot be written (a full disk, a closed standard output, a file at its size
// limit) is said in one line with status 1, for the help and the version as for the results:
// never status 0 with nothing written, never the end by SIGXFSZ.
TEST(CommandLine, OutputThatCannotBeWrittenIsSaidWithStatusOne) {
    struct Case {
        const char* arguments;
        const char* lead;
    };
    struct Output {
        const char* redirection;
        const char* reason;
    };
    // The limit applies to the file the output goes to; standard error goes to a pipe.
    const char* limited = "ulimit -f 0; exec \"$0\" \"$@\" >big";
    for (const Output& output : {Output{"exec \"$0\" \"$@\" >/dev/full", "No space left on device"},
                                 Output{"exec \"$0\" \"$@\" >&-", "Bad file descriptor"},
                                 Output{limited, "File too large"}}) {
        for (const Case& c :
             {Case{"--help", "nelto: write error"}, Case{"-V", "nelto: write error"},
              Case{"calc --help", "nelto calc: cannot write the results"},
              Case{"calc f=14.2", "nelto calc: cannot write the results"}}) {
            const ScratchDirectory dir;
            const Outcome run = runIn(dir, std::string("sh -c '(") + output.redirection +
                                               ") 2>&1; echo status $?' '" NELTO_BINARY "' " +
                                               c.arguments + " | cat");
            EXPECT_EQ(run.out, std::string(c.lead) + ": " + output.reason + "\nstatus 1\n")
                << c.arguments << " " << output.redirection;
        }
    }
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// A terminal that cannot move its cursor gets one line on standard error (which shows on it)
// and status 1, and not one byte of the full screen or a change of its modes.
TEST(CommandLine, ATerminalWithoutCursorAddressingIsRefusedBeforeAnythingIsSentToIt) {
    struct Case {
        std::vector<std::string> command;
        const char* named;
    };
    const std::string nelto = NELTO_BINARY;
    for (const Case& c : {Case{{"/usr/bin/env", "TERM=dumb", nelto}, "TERM=dumb"},
                          Case{{"/usr/bin/env", "TERM=dumb", nelto, "--terminal"}, "TERM=dumb"},
                          Case{{"/usr/bin/env", "-u", "TERM", nelto}, "TERM not set"},
                          Case{{"/usr/bin/env", "TERM=glasstty", nelto}, "TERM=glasstty"}}) {
        nelto::testing::PtyChild child(c.command, "14.2,47,3,1000,7.1,100,12,0,10,20\r\n");
        const termios before = child.terminalSettings();
        child.keepOutput();
        EXPECT_EQ(child.waitForExit(10s), 1) << c.named;
        child.drain(50ms);
        EXPECT_EQ(child.output(), "nelto: this terminal (" + std::string(c.named) +
                                      ") cannot show the full screen; use a terminal emulator "
                                      "of at least 80x30, or --window\r\n");
        EXPECT_TRUE(sameSettings(child.terminalSettings(), before)) << c.named;
        EXPECT_EQ(slurp(child.directory() / "nelto.dat"), "14.2,47,3,1000,7.1,100,12,0,10,20\r\n");
    }
}

// A run in the terminal loads none of the window display's libraries.
TEST(CommandLine, ARunInTheTerminalMapsNoWindowLibrary) {
    nelto::testing::PtyChild nelto({NELTO_BINARY}, "");
    ASSERT_TRUE(nelto.waitForFrames(1, 5s)) << "no first frame";
    std::ifstream maps("/proc/" + std::to_string(nelto.pid()) + "/maps");
    std::string line;
    int libraries = 0;
    while (std::getline(maps, line)) {
        if (line.find(".so") != std::string::npos) ++libraries;
        EXPECT_EQ(line.find("libSDL2"), std::string::npos) << line;
    }
    EXPECT_GT(libraries, 0) << "the maps were not read";
    nelto.send("\x1b[18~");
    EXPECT_EQ(nelto.waitForExit(), 0);
}

#ifndef NELTO_HAVE_WINDOW
TEST(CommandLine, WindowWithoutTheWindowDisplayBuiltIsAUsageError) {
    for (const char* arguments : {"--window", "--window --font font.psf", "--font font.psf"}) {
        const Outcome run = runNelto(arguments, true, "DISPLAY=:99");
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.err, usageError("the window display is not built into this program"));
    }
}

TEST(CommandLine, WithoutTheWindowDisplayBuiltAGraphicalSessionStillNeedsATerminal) {
    const Outcome run = runNelto("", true, "DISPLAY=:99");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "nelto: needs a terminal of at least 80x30 characters\n");
}
#endif

}  // namespace
