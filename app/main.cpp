// Nelto's entry point: the command line, then the program on the terminal, or the window
// display started in its place.

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "app/calc_command.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/window_launch.h"
#include "console/screen/console.h"
#include "console/screen/graphical_session.h"
#include "console/terminal/run_on_terminal.h"

namespace {

using nelto::Display;

// The display to use when the command line does not say: the terminal Nelto was started from;
// without one, the window of a graphical session (a desktop menu entry starts it so) or the
// window a font was given for; otherwise the terminal, which then says what it needs.
Display chooseDisplay(const nelto::CommandLine& line) {
    if (line.display != Display::Automatic) return line.display;
    if (nelto::terminalAvailable()) return Display::Terminal;
#ifdef NELTO_HAVE_WINDOW
    if (!nelto::graphicalSessionNames().empty()) return Display::Window;
#endif
    return line.fontFile ? Display::Window : Display::Terminal;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "calc") {
        return nelto::calcCommandMain(
            std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)));
    }
    const nelto::ParsedCommandLine parsed = nelto::parseCommandLine(
        std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    if (const std::optional<int> status = nelto::answerWithoutRunning(parsed)) return *status;
    const nelto::CommandLine& line = parsed.line;
    if (chooseDisplay(line) == Display::Window) {
#ifdef NELTO_HAVE_WINDOW
        return nelto::startWindowProgram(argv);
#else
        std::fputs(nelto::usageMessage("the window display is not built into this program").c_str(),
                   stderr);
        return nelto::kUsageStatus;
#endif
    }
    if (line.fontFile) {  // a font for the terminal, which has no use for one
        std::fputs(nelto::usageMessage("--font is for the window; add --window").c_str(), stderr);
        return nelto::kUsageStatus;
    }
    const nelto::SettingsPlace settings = nelto::settingsPlace(line);
    return nelto::runOnTerminal([&settings](nelto::Console& console) {
        return nelto::Program(console, settings.dir, settings.name).run();
    });
}
