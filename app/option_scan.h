#pragma once
// The one command-line grammar of Nelto's commands: getopt_long's, with its errors in its own
// words, for a table of options.

#include <getopt.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nelto {

// One option as the command line gave it: the value of its `option` entry (or its short
// letter), and its argument ("" for an option without one).
struct ScannedOption {
    int value;
    std::string argument;
};

// A command line scanned: its options in their order, its operands, or what is wrong with it.
struct OptionScan {
    std::vector<ScannedOption> options;
    std::vector<std::string> operands;
    std::string error;  // as "unrecognized option '--x'"; empty for a good command line
};

// How operands and options may mix.
enum class Operands {
    EndOptions,  // the first operand ends the options (getopt's "+")
    Anywhere,    // options and operands in any order (getopt's permutation)
};

// Scans the arguments after a command's name as getopt_long does: long options may be
// abbreviated as long as the abbreviation is unambiguous, take their argument as "--x FILE" or
// "--x=FILE", short options may be grouped, "--" ends the options. `options` ends with an all-zero
// entry; `shortOptions` lists the short ones as getopt has them (without a leading "+" or ":").
// An option that requires an argument and is given an empty one is an error too.
OptionScan scanOptions(std::span<const std::string> arguments, std::span<const option> options,
                       std::string_view shortOptions, Operands operands);

// The same for a main's argv after the program's name.
OptionScan scanOptions(std::span<char* const> arguments, std::span<const option> options,
                       std::string_view shortOptions, Operands operands);

}  // namespace nelto
