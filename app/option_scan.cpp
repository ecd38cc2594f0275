#include "app/option_scan.h"

namespace nelto {
namespace {

// ":": a missing argument is told apart from an unknown option.
constexpr const char* kShortOptions = ":hV";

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
    if (result == ':') return "option '" + displayName(options, letter) + "' requires an argument";
    if (letter == 0) {
        const std::vector<std::string> possible = candidates(options, argument);
        if (possible.size() < 2) return "unrecognized option '" + std::string(argument) + "'";
        std::string error = "option '" + std::string(argument.substr(0, argument.find('='))) +
                            "' is ambiguous; possibilities:";
        for (const std::string& name : possible) error += " " + name;
        return error;
    }
    // -h and -V never fail, so a known letter is one of the long forms given an argument.
    if (argument.starts_with("--")) {
        return "option '" + displayName(options, letter) + "' doesn't allow an argument";
    }
    return std::string("invalid option -- '") + static_cast<char>(letter) + "'";
}

}  // namespace

OptionScan scanOptions(std::span<const std::string> arguments, std::span<const option> options) {
    // getopt_long reads argv with a program name first and a null pointer at the end; it
    // reorders the array, so it gets copies.
    std::vector<std::string> copies(arguments.begin(), arguments.end());
    std::vector<char*> argv{const_cast<char*>("nelto")};
    for (std::string& copy : copies) argv.push_back(copy.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size() + 1);

    OptionScan scan;
    bool help = false, version = false;
    optind = 0;  // a new scan (glibc), so that a second one starts afresh
    opterr = 0;  // the errors are told by the caller, in the command's name
    for (;;) {
        const int result = getopt_long(argc, argv.data(), kShortOptions, options.data(), nullptr);
        if (result == -1) break;
        if (result == '?' || result == ':') {
            scan.error = printable(optionError(options, result, optopt, argv[optind - 1]));
            return scan;
        }
        help |= result == 'h';
        version |= result == 'V';
        if (result == 'h' || result == 'V') continue;
        if (optarg != nullptr && *optarg == '\0') {
            scan.error = "option '" + displayName(options, result) + "' requires an argument";
            return scan;
        }
        scan.options.push_back({result, optarg != nullptr ? optarg : ""});
    }
    scan.action = help ? Action::Help : version ? Action::Version : Action::Run;
    scan.operands.assign(argv.begin() + optind, argv.begin() + argc);
    return scan;
}

std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out.push_back(c);
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        }
    }
    return out;
}

}  // namespace nelto
