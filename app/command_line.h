#pragma once
// Nelto's command line, shared by the program and its window display: the options, the help
// and usage texts, and the display a run is to use.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nelto {

// The help text (--help) and the one usage line for anything Nelto does not take.
extern const std::string_view kHelpText;
extern const std::string_view kUsageLine;

enum class Display { Automatic, Terminal, Window };  // Automatic: as chooseDisplay finds
enum class Action { Run, Help, Version };

struct CommandLine {
    Action action = Action::Run;
    Display display = Display::Automatic;
    std::optional<std::string> fontFile;
};

// The command line (the arguments after the program's name), or nothing when it is not one
// Nelto takes: --help and --version stand alone, --terminal and --window exclude each other,
// --font needs its file and no --terminal, and no option comes twice.
std::optional<CommandLine> parseCommandLine(std::span<char* const> args);

}  // namespace nelto
