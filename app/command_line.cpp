/*
 * Turns the arguments into a CommandLine and answers those that need no program run.
 * parseCommandLine prints nothing: it stops at the first error and leaves its text in the result,
 * which answerWithoutRunning then prints, returning an exit status, or no value when the program
 * is to run. settingsPlace afterwards splits the --settings path for the part that loads and
 * stores the values. The scan uses getopt's global variables (optind, opterr, optarg, optopt), so
 * two parses must not run at the same time.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "settings/settings_file.h"

namespace nelto {

const std::string_view kHelpText =
    "Nelto " NELTO_VERSION
    " - a calculator for radio-frequency coils.\n"
    "\n"
    "Usage: nelto [OPTION]...\n"
    "       nelto calc [--settings FILE] [NAME=VALUE ...] [--json]\n"
    "\n"
    "  -h, --help           show this text\n"
    "  -V, --version        show the version\n"
    "      --terminal       run full screen in the terminal (at least 80x30 characters)\n"
#ifdef NELTO_HAVE_WINDOW
    "      --window         run in a 640x480 window\n"
    "      --font FILE      draw the window with this 8x16 PSF font (.psf or .psf.gz)\n"
#endif
    "      --settings FILE  keep the ten input values in FILE instead of \"nelto.dat\"\n"
    "                       in the working directory\n"
    "\n"
    "  calc                 print the results without the screen (nelto calc --help lists the\n"
    "                       values), as in:\n"
    "                       nelto calc f=14.2 C=47 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15\n"
    "\n"
#ifdef NELTO_HAVE_WINDOW
    "Without --terminal or --window, Nelto runs in the terminal it was started from, and in\n"
    "the window when there is no terminal but a graphical session (as from a desktop menu).\n"
    "--font is for the window only.\n"
#else
    "This build has no window display: Nelto runs in the terminal only, and --window and\n"
    "--font are not available.\n"
#endif
    "\n"
    "F1 shows the information pages; F7 stores the values and ends the program.\n";

const std::string_view kVersionText =
    "nelto " NELTO_VERSION
    "\n"
    "Copyright (c) 2026 The Nelto authors\n"
    "Licence: Zlib. This is free software: you may use it, change it and pass it on.\n"
    "There is no warranty.\n";

namespace {

// The values getopt_long returns for the options without a short form.
enum LongOnly : int { kTerminal = 256, kWindow, kFont, kSettings };

// The all-null entry ends the table for getopt_long. --window and --font are listed in every
// build, so a build without the window display can still parse them and give its own answer.
constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"terminal", no_argument, nullptr, kTerminal},
    {"window", no_argument, nullptr, kWindow},
    {"font", required_argument, nullptr, kFont},
    {"settings", required_argument, nullptr, kSettings},
    {nullptr, 0, nullptr, 0},
};
// "+": options end at the first other argument; ":": a missing argument is told apart.
constexpr const char* kShortOptions = "+:hV";

// Finds the name to show in an error: kFont gives "--font" and 'h' gives "--help", even if "-h"
// was typed. A value that is not in the table is taken as a short option letter. The values in
// LongOnly start at 256, above every character code, so the two kinds cannot be confused.
std::string longName(int value) {
    for (const option& o : kOptions) {
        if (o.name != nullptr && o.val == value) return std::string("--") + o.name;
    }
    return std::string{'-', static_cast<char>(value)};
}

// The error for the value getopt_long returned for a wrong option, in getopt's own words
// (which it would print itself, under the program's path rather than its name).
std::string optionError(int result, int option, const char* argument) {
    // The leading ":" in kShortOptions makes getopt_long return ':' here instead of '?'; only
    // --font and --settings can lead to it.
    if (result == ':') return "option '" + longName(option) + "' requires an argument";
    // optopt is 0 when a long option was not recognised, so its text has to come from argv. This
    // is the only branch that uses argument.
    if (option == 0) return "unrecognized option '" + std::string(argument) + "'";
    if (option >= kTerminal || option == 'h' || option == 'V') {
        // -h and -V never fail, so this is one of the long forms given an argument.
        return "option '" + longName(option) + "' doesn't allow an argument";
    }
    return std::string("invalid option -- '") + static_cast<char>(option) + "'";
}

// Rejects a font only beside an explicit --terminal. With the display still Automatic the font
// passes, because the choice between terminal and window is made later.
std::string checkedCombination(const CommandLine& line) {
    if (line.display == Display::Terminal && line.fontFile)
        return "--font is for the window; it cannot be used with --terminal";
    return {};
}

// Why the values cannot be kept in the file, or nothing: a directory of that name, or no
// directory to hold it.
std::string settingsFileProblem(const std::string& file) {
    namespace fs = std::filesystem;
    // With an error_code the queries return false instead of throwing, so a path that cannot be
    // examined counts as no directory.
    std::error_code error;
    const fs::path path(file);
    if (fs::is_directory(path, error)) return file + ": is a directory";
    // A bare name such as "my.dat" has an empty parent path, so the working directory is checked
    // in its place. The file itself need not exist yet.
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, error)) return file + ": there is no directory " + dir.string();
    return {};
}

}  // namespace

ParsedCommandLine parseCommandLine(std::span<char* const> args) {
    // getopt_long reads argv with the program's name first and a null pointer at the end.
    std::vector<char*> argv{const_cast<char*>("nelto")};
    // Only the pointers are copied. The strings stay the caller's and must last until the parse
    // returns; the option arguments are copied into std::string members.
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(nullptr);
    // Counts the program's name but not the final null pointer: two arguments give argc 3 and a
    // vector of four elements.
    const int argc = static_cast<int>(args.size() + 1);

    ParsedCommandLine parsed;
    CommandLine& line = parsed.line;
    bool help = false, version = false;
    optind = 0;  // a new scan (glibc), so that a second parse starts afresh
    opterr = 0;  // the errors are told by the caller, in the program's name
    for (;;) {
        const int result = getopt_long(argc, argv.data(), kShortOptions, kOptions, nullptr);
        if (result == -1) break;
        switch (result) {
            case 'h':
                help = true;
                break;
            case 'V':
                version = true;
                break;
            case kTerminal:
            case kWindow: {
                const Display asked = result == kWindow ? Display::Window : Display::Terminal;
                // Compared before the assignment, which would otherwise let the later option
                // silently replace the earlier one. Giving the same display twice passes.
                if (line.display != Display::Automatic && line.display != asked) {
                    parsed.error = "--terminal and --window exclude each other";
                    return parsed;
                }
                line.display = asked;
                break;
            }
            case kFont:
            case kSettings:
                // "--font=" and "--settings=" reach this point with an empty argument. They are
                // reported like a missing one, so a file name that is set is never empty.
                if (*optarg == '\0') {
                    parsed.error = "option '" + longName(result) + "' requires an argument";
                    return parsed;
                }
                (result == kFont ? line.fontFile : line.settingsFile) = optarg;
                break;
            default:
                parsed.error = optionError(result, optopt, argv[optind - 1]);
                return parsed;
        }
    }
    // The scan stops at the first argument that is not an option, so "nelto foo --help" reports
    // "foo" and shows no help. A lone "--" is skipped by getopt and leaves nothing over.
    if (optind < argc) {
        parsed.error = "extra operand '" + std::string(argv[optind]) + "'";
        return parsed;
    }
    // The combination can be judged only after all options are read, as they may come in either
    // order. The action is set even when this gives an error, so callers must look at error first.
    parsed.error = checkedCombination(line);
    line.action = help ? Action::Help : version ? Action::Version : Action::Run;
    return parsed;
}

// "data/my.dat" gives "data" and "my.dat"; "my.dat" alone gives "." and "my.dat".
SettingsPlace settingsPlace(const CommandLine& line) {
    if (!line.settingsFile) return {".", kSettingsFileName};
    const std::filesystem::path file(*line.settingsFile);
    return {file.has_parent_path() ? file.parent_path() : ".", file.filename()};
}

std::string usageMessage(std::string_view error) {
    return "nelto: " + std::string(error) + "\nTry 'nelto --help'.\n";
}

std::optional<int> answerWithoutRunning(const ParsedCommandLine& parsed) {
    if (!parsed.error.empty()) {
        std::fputs(usageMessage(parsed.error).c_str(), stderr);
        return kUsageStatus;
    }
    switch (parsed.line.action) {
        case Action::Help:
            // fputs needs a terminating null, which a string_view does not promise. It holds here
            // because both texts view whole string literals.
            std::fputs(kHelpText.data(), stdout);
            return 0;
        case Action::Version:
            std::fputs(kVersionText.data(), stdout);
            return 0;
        case Action::Run:
            break;
    }
    // Checked before the screen is taken over, so the message lands on plain standard error.
    // Without --settings nothing is checked here.
    if (parsed.line.settingsFile) {
        const std::string problem = settingsFileProblem(*parsed.line.settingsFile);
        if (!problem.empty()) {
            std::fprintf(stderr, "nelto: %s\n", problem.c_str());
            return 1;
        }
    }
    return std::nullopt;
}

}  // namespace nelto
