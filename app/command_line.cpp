#include "app/command_line.h"

namespace nelto {

const std::string_view kHelpText =
    "Nelto " NELTO_VERSION
    " - a calculator for radio-frequency coils.\n"
    "\n"
    "Usage: nelto [--window] [--font FILE] | --terminal | --help | --version\n"
    "\n"
    "  --terminal   run full screen in the terminal (at least 80x30 characters)\n"
    "  --window     run in a 640x480 window\n"
    "  --font FILE  draw the window with this 8x16 PSF font (.psf or .psf.gz)\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Without --terminal or --window, Nelto runs in the terminal it was started from, and in\n"
    "the window when there is no terminal but a graphical session (as from a desktop menu).\n"
    "--font is for the window only. The ten input values are kept in \"nelto.dat\" in the\n"
    "working directory. F1 shows the information pages, F7 stores the values and ends the\n"
    "program.\n";

const std::string_view kUsageLine =
    "usage: nelto [--window] [--font FILE] | --terminal | --help | --version\n";

std::optional<CommandLine> parseCommandLine(std::span<char* const> args) {
    CommandLine line;
    if (args.size() == 1 &&
        (std::string_view(args[0]) == "--help" || std::string_view(args[0]) == "--version")) {
        line.action = std::string_view(args[0]) == "--help" ? Action::Help : Action::Version;
        return line;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if ((arg == "--terminal" || arg == "--window") && line.display == Display::Automatic) {
            line.display = arg == "--window" ? Display::Window : Display::Terminal;
        } else if (arg == "--font" && !line.fontFile && i + 1 < args.size()) {
            line.fontFile = args[++i];
        } else {
            return std::nullopt;
        }
    }
    if (line.fontFile && line.display == Display::Terminal) return std::nullopt;
    return line;
}

}  // namespace nelto
