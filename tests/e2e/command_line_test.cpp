// The command line: help and version, the usage line for anything else, the choice between the
// terminal and the window, font files that cannot be used, and the refusals to run without a
// terminal or a display, which must leave everything as it was.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/bench/pty_child.h"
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

bool isOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const char* arguments : {"--help", "--version"}) {
        const Outcome run = runNelto(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_TRUE(run.err.empty()) << arguments << ": " << run.err;
        EXPECT_TRUE(run.out.starts_with("Nelto ") || run.out.starts_with("nelto ")) << run.out;
        EXPECT_TRUE(run.out.ends_with("\n")) << arguments;
    }
    EXPECT_NE(runNelto("--help").out.find("Usage: nelto"), std::string::npos);
}

TEST(CommandLine, AnyOtherArgumentGivesOneUsageLineAndStatusTwo) {
    for (const char* arguments :
         {"--bogus", "-h", "file.dat", "--help --version", "--version x", "--font",
          "--window --font", "--window --window", "--window --terminal", "--terminal --window",
          "--terminal --font font.psf", "--font a.psf --font b.psf", "--help --font a.psf",
          "--font=a.psf"}) {
        const Outcome run = runNelto(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_TRUE(run.out.empty()) << arguments;
        EXPECT_TRUE(run.err.starts_with("usage: nelto ")) << arguments << ": " << run.err;
        EXPECT_TRUE(isOneLine(run.err)) << "not one line: " << run.err;
    }
}

TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = runNelto("--help").out;
    for (const char* option : {"--window", "--terminal", "--font FILE", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " missing from:\n" << help;
}

TEST(CommandLine, WithoutATerminalOrAGraphicalSessionSaysSoAndTouchesNothing) {
    struct Case {
        const char* arguments;
        const char* environment;
    };
    // An empty DISPLAY is no graphical session; --terminal wants the terminal even with one.
    for (const Case& c :
         {Case{"", ""}, Case{"--terminal", ""}, Case{"", "DISPLAY="},
          Case{"", "DISPLAY= WAYLAND_DISPLAY="}, Case{"--terminal", "DISPLAY=:99"}}) {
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
    EXPECT_TRUE(fs::exists(moved / "share" / "applications" / "nelto.desktop"));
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
    struct Case {
        const char* arguments;
        const char* file;
    };
    for (const Case& c :
         {Case{"--window --font missing.psf", "missing.psf"},
          Case{"--window --font text.psf", "text.psf"}, Case{"--window --font cut.psf", "cut.psf"},
          Case{"--font cut.psf --window", "cut.psf"}, Case{"--font text.psf", "text.psf"},
          Case{"--window --font fonts", "fonts"}}) {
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

TEST(CommandLine, AFontForTheTerminalIsAUsageError) {
    const ScratchDirectory dir;
    const Outcome run = runOnTerminal(dir, "--font font.psf");
    EXPECT_EQ(run.status, 2);
    // The terminal shows standard error (after the echo of the F7 typed into it).
    EXPECT_NE(run.out.find("usage: nelto "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\x1b[?1049h"), std::string::npos) << "the program ran: " << run.out;
    EXPECT_FALSE(run.settingsWritten);
}

// A run in the terminal loads none of the window display's libraries.
TEST(CommandLine, ARunInTheTerminalMapsNoWindowLibrary) {
    nelto::bench::PtyChild nelto({NELTO_BINARY}, "");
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
        EXPECT_EQ(run.err, "nelto: the window display is not built into this program\n");
    }
}

TEST(CommandLine, WithoutTheWindowDisplayBuiltAGraphicalSessionStillNeedsATerminal) {
    const Outcome run = runNelto("", true, "DISPLAY=:99");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "nelto: needs a terminal of at least 80x30 characters\n");
}
#endif

}  // namespace
