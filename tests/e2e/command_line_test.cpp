// The command line: help and version, the usage line for anything else, and the refusal to run
// without a terminal, which must leave everything as it was.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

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

// Runs nelto with the arguments in an empty directory, standard input from /dev/null and
// standard output and error into files; with detached, in a session of its own, so that it has
// no controlling terminal either.
Outcome runNelto(const std::string& arguments, bool detached = false) {
    std::string pattern = (fs::temp_directory_path() / "nelto-cli-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path dir = pattern;
    const std::string command = "cd '" + dir.string() + "' && " + (detached ? "setsid -w " : "") +
                                "'" NELTO_BINARY "' " + arguments + " </dev/null >out 2>err";
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err"),
                    fs::exists(dir / "nelto.dat")};
    fs::remove_all(dir);
    return outcome;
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
    for (const char* arguments : {"--bogus", "-h", "file.dat", "--help --version", "--version x"}) {
        const Outcome run = runNelto(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_TRUE(run.out.empty()) << arguments;
        EXPECT_TRUE(run.err.starts_with("usage: nelto ")) << arguments << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    }
}

TEST(CommandLine, WithoutATerminalSaysSoAndTouchesNothing) {
    for (const char* arguments : {"", "--terminal"}) {
        const Outcome run = runNelto(arguments, true);
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_EQ(run.err, "nelto: needs a terminal of at least 80x30 characters\n");
        EXPECT_TRUE(run.out.empty()) << "bytes went to a file that is no terminal: " << run.out;
        EXPECT_FALSE(run.settingsWritten);
    }
}

#ifndef NELTO_HAVE_WINDOW
TEST(CommandLine, WindowWithoutTheWindowDisplayBuiltIsAUsageError) {
    const Outcome run = runNelto("--window");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "nelto: the window display is not built into this program\n");
}
#endif

}  // namespace
