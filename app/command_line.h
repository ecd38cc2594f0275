#pragma once
// Nelto's command line, shared by the program and its window display: the options, the help,
// version and error texts, and the display a run is to use.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/option_scan.h"

namespace nelto {

// The help text (--help) and the version text (--version). The help lists the window's options
// where the window display is built, and says that it is missing where it is not.
extern const std::string_view kHelpText;
extern const std::string_view kVersionText;

// The exit status of a command line Nelto does not take.
inline constexpr int kUsageStatus = 2;

enum class Display { Automatic, Terminal, Window };  // Automatic: as the program finds

struct CommandLine {
    Action action = Action::Run;
    Display display = Display::Automatic;
    std::optional<std::string> fontFile;      // --font: the window's font instead of the built-in
    std::optional<std::string> settingsFile;  // --settings: instead of nelto.dat here
};

// A command line as parsed: what it asks for, or what is wrong with it.
struct ParsedCommandLine {
    CommandLine line;   // valid when error is empty
    std::string error;  // as "unrecognized option '--x'"; empty for a command line Nelto takes
};

// Parses the arguments after the program's name in the grammar of scanOptions; Nelto takes no
// operands. An option given twice counts once (the last file given counts); --terminal excludes
// --window and --font.
ParsedCommandLine parseCommandLine(std::span<char* const> args);

// Where the values are kept: the directory and the file's name in it, "nelto.dat" in the working
// directory unless --settings names another file.
struct SettingsPlace {
    std::filesystem::path dir, name;
};
SettingsPlace settingsPlace(const CommandLine& line);

// The two lines standard error gets for a command line Nelto does not take: "nelto: " (or the
// command's name), the error, then "Try 'nelto --help'.".
std::string usageMessage(std::string_view error, std::string_view command = "nelto");

// Writes text to standard output and flushes it. When it cannot be written (a full disk, a
// closed output, a file-size limit: SIGXFSZ is ignored from here on, so that the limit fails the
// write instead of ending the process) standard error gets one line, "<lead>: <reason>", and
// the answer is false.
bool writeStandardOutput(std::string_view text, std::string_view lead);

// Answers a command line that needs no program run: the help or the version on standard output
// (status 0; 1 with "nelto: write error: ..." when it cannot be written), a usage error on
// standard error (kUsageStatus), or a settings file that cannot be kept where --settings says
// (one line, status 1). Nothing when the program is to run.
std::optional<int> answerWithoutRunning(const ParsedCommandLine& parsed);

}  // namespace nelto
