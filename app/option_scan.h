#pragma once
// The one command-line grammar of Nelto's commands: getopt_long's, with its errors in its own
// words, for a table of options that holds -h/--help and -V/--version.

#include <getopt.h>

#include <span>
#include <string>
#include <vector>

namespace nelto {

// The options every command has, the value its first option without a short form takes, and the
// entry that ends a table of options.
inline constexpr option kHelpOption{"help", no_argument, nullptr, 'h'};
inline constexpr option kVersionOption{"version", no_argument, nullptr, 'V'};
inline constexpr int kFirstLongOnly = 256;
inline constexpr option kEndOfOptions{nullptr, 0, nullptr, 0};

// What a command line asks for; help wins over the version when both are asked for.
enum class Action { Run, Help, Version };

// One option as the command line gave it: the value of its `option` entry, and its argument
// ("" for an option without one).
struct ScannedOption {
    int value;
    std::string argument;
};

// A command line scanned: its action, its other options in their order and its operands, or
// what is wrong with it.
struct OptionScan {
    Action action = Action::Run;
    std::vector<ScannedOption> options;
    std::vector<std::string> operands;
    std::string error;  // as "unrecognized option '--x'"; empty for a good command line
};

// Scans the arguments after a command's name as getopt_long does: long options may be
// abbreviated as long as the abbreviation is unambiguous, take their argument as "--x FILE" or
// "--x=FILE", the short -h and -V may be grouped, options and operands may come in any order,
// and "--" ends the options. `options` ends with an all-zero entry. An option that requires an
// argument and is given an empty one is an error too. Every byte of the error that is not
// printable ASCII is written as \xNN.
OptionScan scanOptions(std::span<const std::string> arguments, std::span<const option> options);

// The text with every byte that is not printable ASCII written as \xNN, so that no argument
// can send a control byte to a terminal in a message.
std::string printable(std::string_view text);

}  // namespace nelto
