#include "app/command_line.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/option_scan.h"
#include "settings/settings_file.h"

namespace nelto {

const std::string_view kHelpText =
    "Nelto " NELTO_VERSION
    " - a calculator for radio-frequency coils.\n"
    "\n"
    "Usage: nelto [OPTION]...\n"
    "       nelto calc [OPTION]... [NAME=VALUE]...\n"
    "\n"
    "  -h, --help           show this text\n"
    "  -V, --version        show the version\n"
    "      --terminal       run full screen in the terminal (80x30 at least)\n"
#ifdef NELTO_HAVE_WINDOW
    "      --window         run in a 640x480 window\n"
    "      --font FILE      draw the window with this 8x16 PSF font (.psf, .psf.gz)\n"
#endif
    "      --settings FILE  keep the ten input values in FILE instead of\n"
    "                       \"nelto.dat\" in the working directory\n"
    "\n"
    "  calc                 print the results without the screen, as in\n"
    "                       nelto calc f=14.2 C=47 A=20 new_f=7.1 new_C=47 N=20\n"
    "                       (nelto calc --help lists the values)\n"
    "\n"
#ifdef NELTO_HAVE_WINDOW
    "Without --terminal or --window, Nelto runs in the terminal it was started\n"
    "from, and in the window when there is no terminal but a graphical session\n"
    "(as from a desktop menu). --font is for the window only.\n"
#else
    "This build has no window display: Nelto runs in the terminal only, and\n"
    "--window and --font are not available.\n"
#endif
    "\n"
    "F1 shows the information pages, F2 the bench page (how far the figures hold,\n"
    "what to doubt, the turns to wind); F7 stores the values and ends the program.\n";

const std::string_view kVersionText =
    "nelto " NELTO_VERSION
    "\n"
    "Copyright (c) 2026 The Nelto authors\n"
    "Licence: Zlib. This is free software: you may use it, change it and pass it on.\n"
    "There is no warranty.\n";

namespace {

// The values getopt_long returns for the options without a short form.
enum LongOnly : int { kTerminal = kFirstLongOnly, kWindow, kFont, kSettings };

constexpr option kOptions[] = {
    kHelpOption,
    kVersionOption,
    {"terminal", no_argument, nullptr, kTerminal},
    {"window", no_argument, nullptr, kWindow},
    {"font", required_argument, nullptr, kFont},
    {"settings", required_argument, nullptr, kSettings},
    kEndOfOptions,
};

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
    ParsedCommandLine parsed;
    const OptionScan scan =
        scanOptions(std::vector<std::string>(args.begin(), args.end()), kOptions);
    parsed.error = scan.error;
    if (!scan.error.empty()) return parsed;
    CommandLine& line = parsed.line;
    for (const ScannedOption& option : scan.options) {
        switch (option.value) {
            case kTerminal:
            case kWindow: {
                const Display asked = option.value == kWindow ? Display::Window : Display::Terminal;
                if (line.display != Display::Automatic && line.display != asked) {
                    parsed.error = "--terminal and --window exclude each other";
                    return parsed;
                }
                line.display = asked;
                break;
            }
            case kFont:
                line.fontFile = option.argument;
                break;
            case kSettings:
                line.settingsFile = option.argument;
                break;
        }
    }
    if (!scan.operands.empty()) {
        parsed.error = "extra operand '" + printable(scan.operands.front()) + "'";
        return parsed;
    }
    parsed.error = checkedCombination(line);
    line.action = scan.action;
    return parsed;
}

// "data/my.dat" gives "data" and "my.dat"; "my.dat" alone gives "." and "my.dat".
SettingsPlace settingsPlace(const CommandLine& line) {
    if (!line.settingsFile) return {".", kSettingsFileName};
    const std::filesystem::path file(*line.settingsFile);
    return {file.has_parent_path() ? file.parent_path() : ".", file.filename()};
}

std::string usageMessage(std::string_view error, std::string_view command) {
    return std::string(command) + ": " + std::string(error) + "\nTry '" + std::string(command) +
           " --help'.\n";
}

bool writeStandardOutput(std::string_view text, std::string_view lead) {
    std::signal(SIGXFSZ, SIG_IGN);
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(lead.size()), lead.data(),
                 std::strerror(error));
    return false;
}

std::optional<int> answerWithoutRunning(const ParsedCommandLine& parsed) {
    if (!parsed.error.empty()) {
        std::fputs(usageMessage(parsed.error).c_str(), stderr);
        return kUsageStatus;
    }
    switch (parsed.line.action) {
        case Action::Help:
            return writeStandardOutput(kHelpText, "nelto: write error") ? 0 : 1;
        case Action::Version:
            return writeStandardOutput(kVersionText, "nelto: write error") ? 0 : 1;
        case Action::Run:
            break;
    }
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
