// Nelto's entry point: the command line, then the program on the terminal or in the window.

#include <cstdio>
#include <string_view>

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
    "Usage: nelto [--terminal | --window | --help | --version]\n"
    "\n"
    "Run without arguments, Nelto takes the terminal full screen (--terminal says so\n"
    "explicitly); --window shows it in a 640x480 window instead. Its ten input values are kept\n"
    "in \"nelto.dat\" in the working directory. F1 shows the information pages, F7 stores the\n"
    "values and ends the program.\n";

constexpr std::string_view kUsage = "usage: nelto [--terminal | --window | --help | --version]\n";

int runProgram(nelto::Console& console) {
    return nelto::Program(console).run();
}

int runWindow() {
#ifdef NELTO_HAVE_WINDOW
    return nelto::runInWindow(runProgram, nelto::WindowOptions{});
#else
    std::fputs("nelto: the window display is not built into this program\n", stderr);
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return nelto::runOnTerminal(runProgram);
    const std::string_view arg = argv[1];
    if (argc == 2 && arg == "--help") {
        std::fputs(kHelp.data(), stdout);
        return 0;
    }
    if (argc == 2 && arg == "--version") {
        std::puts("nelto " NELTO_VERSION);
        return 0;
    }
    if (argc == 2 && arg == "--terminal") return nelto::runOnTerminal(runProgram);
    if (argc == 2 && arg == "--window") return runWindow();
    std::fputs(kUsage.data(), stderr);
    return 2;
}
