// Nelto's entry point: the command line, then the program on the terminal or in the window.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/calc_command.h"
#include "app/program.h"
#include "console/screen/console.h"
#include "console/terminal/terminal_device.h"
#ifdef NELTO_HAVE_WINDOW
#include "console/window/window_device.h"
#endif

namespace {

constexpr std::string_view kHelp =
    "Nelto " NELTO_VERSION
    " - a calculator for radio-frequency coils.\n"
    "\n"
    "Usage: nelto [--window] [--font FILE] | --terminal | --help | --version\n"
    "       nelto calc [--settings FILE] [NAME=VALUE ...] [--json]\n"
    "\n"
    "  --terminal   run full screen in the terminal (at least 80x30 characters)\n"
    "  --window     run in a 640x480 window\n"
    "  --font FILE  draw the window with this 8x16 PSF font (.psf or .psf.gz)\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "  calc         print the results without the screen (nelto calc --help lists the values),\n"
    "               as in: nelto calc f=14.2 C=47 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15\n"
    "\n"
    "Without --terminal or --window, Nelto runs in the terminal it was started from, and in\n"
    "the window when there is no terminal but a graphical session (as from a desktop menu).\n"
    "--font is for the window only. The ten input values are kept in \"nelto.dat\" in the\n"
    "working directory. F1 shows the information pages, F7 stores the values and ends the\n"
    "program.\n";

constexpr std::string_view kUsage =
    "usage: nelto [--window] [--font FILE] | --terminal | --help | --version\n";

enum class Display { Automatic, Terminal, Window };  // Automatic: as chooseDisplay finds
enum class Action { Run, Help, Version };

struct CommandLine {
    Action action = Action::Run;
    Display display = Display::Automatic;
    std::optional<std::string> fontFile;
};

// The command line, or nothing when it is not one Nelto takes: --help and --version stand
// alone, --terminal and --window exclude each other, --font needs its file and no --terminal,
// and no option comes twice.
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

#ifdef NELTO_HAVE_WINDOW
bool hasGraphicalSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}
#endif

// The display to use when the command line does not say: the terminal Nelto was started from;
// without one, the window of a graphical session (a desktop menu entry starts it so) or the
// window a font was given for; otherwise the terminal, which then says what it needs.
Display chooseDisplay(const CommandLine& line) {
    if (line.display != Display::Automatic) return line.display;
    if (nelto::terminalAvailable()) return Display::Terminal;
#ifdef NELTO_HAVE_WINDOW
    if (hasGraphicalSession()) return Display::Window;
#endif
    return line.fontFile ? Display::Window : Display::Terminal;
}

int runProgram(nelto::Console& console) {
    return nelto::Program(console).run();
}

int runWindow([[maybe_unused]] const CommandLine& line) {
#ifdef NELTO_HAVE_WINDOW
    nelto::WindowOptions options;
    if (line.fontFile) options.fontFile = *line.fontFile;
    return nelto::runInWindow(runProgram, options);
#else
    std::fputs("nelto: the window display is not built into this program\n", stderr);
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "calc") {
        return nelto::calcCommandMain(
            std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)));
    }
    const std::optional<CommandLine> line =
        parseCommandLine(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    if (!line) {
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    switch (line->action) {
        case Action::Help:
            std::fputs(kHelp.data(), stdout);
            return 0;
        case Action::Version:
            std::puts("nelto " NELTO_VERSION);
            return 0;
        case Action::Run:
            break;
    }
    const Display display = chooseDisplay(*line);
    if (display == Display::Window) return runWindow(*line);
    if (line->fontFile) {  // a font for the terminal, which has no use for one
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    return nelto::runOnTerminal(runProgram);
}
