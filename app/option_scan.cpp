#include "app/option_scan.h"

namespace nelto {
namespace {

// The name an option is known by in a message: "--name" where it has a long form.
std::string displayName(std::span<const option> options, int value) {
    for (const option& o : options) {
        if (o.name != nullptr && o.val == value) return std::string("--") + o.name;
    }
    return std::string{'-', static_cast<char>(value)};
}

// The long options a "--name..." argument abbreviates, when it is not one of them exactly.
std::vector<std::string> candidates(std::span<const option> options, std::string_view argument) {
    std::string_view name = argument.substr(2);
    name = name.substr(0, name.find('='));
    std::vector<std::string> found;
    for (const option& o : options) {
        if (o.name == nullptr) continue;
        const std::string_view full(o.name);
        if (full == name) return {};
        if (full.starts_with(name)) found.push_back("'--" + std::string(full) + "'");
    }
    return found;
}

// The error for what getopt_long returned for a wrong option, in getopt's own words (which it
// would print itself, under the program's path rather than its name).
std::string optionError(std::span<const option> options, int result, int letter,
                        std::string_view argument) {
    if (result == ':') {
        if (argument.starts_with("--")) {
            return "option '" + displayName(options, letter) + "' requires an argument";
        }
        return std::string("option requires an argument -- '") + static_cast<char>(letter) + "'";
    }
    if (letter == 0) {
        const std::vector<std::string> possible = candidates(options, argument);
        if (possible.size() > 1) {
            std::string error = "option '" + std::string(argument.substr(0, argument.find('='))) +
                                "' is ambiguous; possibilities:";
            for (const std::string& name : possible) error += " " + name;
            return error;
        }
        return "unrecognized option '" + std::string(argument) + "'";
    }
    if (argument.starts_with("--")) {
        return "option '" + displayName(options, letter) + "' doesn't allow an argument";
    }
    return std::string("invalid option -- '") + static_cast<char>(letter) + "'";
}

bool requiresArgument(std::span<const option> options, int value, std::string_view shortOptions) {
    for (const option& o : options) {
        if (o.name != nullptr && o.val == value) return o.has_arg == required_argument;
    }
    const std::size_t at = shortOptions.find(static_cast<char>(value));
    return at != std::string_view::npos && at + 1 < shortOptions.size() &&
           shortOptions[at + 1] == ':';
}

}  // namespace

OptionScan scanOptions(std::span<char* const> arguments, std::span<const option> options,
                       std::string_view shortOptions, Operands operands) {
    // getopt_long reads argv with a program name first and a null pointer at the end; it may
    // reorder the array, so it gets a copy.
    std::vector<char*> argv{const_cast<char*>("nelto")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size() + 1);
    // "+": options end at the first operand; ":": a missing argument is told apart.
    const std::string shortSpec =
        (operands == Operands::EndOptions ? "+:" : ":") + std::string(shortOptions);

    OptionScan scan;
    optind = 0;  // a new scan (glibc), so that a second one starts afresh
    opterr = 0;  // the errors are told by the caller, in the command's name
    for (;;) {
        const int result =
            getopt_long(argc, argv.data(), shortSpec.c_str(), options.data(), nullptr);
        if (result == -1) break;
        if (result == '?' || result == ':') {
            scan.error = optionError(options, result, optopt, argv[optind - 1]);
            return scan;
        }
        std::string argument = optarg != nullptr ? optarg : "";
        if (argument.empty() && requiresArgument(options, result, shortOptions)) {
            scan.error = "option '" + displayName(options, result) + "' requires an argument";
            return scan;
        }
        scan.options.push_back({result, std::move(argument)});
    }
    scan.operands.assign(argv.begin() + optind, argv.begin() + argc);
    return scan;
}

OptionScan scanOptions(std::span<const std::string> arguments, std::span<const option> options,
                       std::string_view shortOptions, Operands operands) {
    std::vector<std::string> copies(arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(copies.size());
    for (std::string& copy : copies) argv.push_back(copy.data());
    return scanOptions(std::span<char* const>(argv), options, shortOptions, operands);
}

}  // namespace nelto
