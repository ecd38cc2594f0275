// The entry point of nelto-window, the window display: nelto starts it in its own place when
// the window is asked for or chosen, with the same arguments. It takes the same command line and
// runs the program in the window whatever it says of the display, except --terminal, which is
// not its to take.

#include <cstdio>
#include <optional>
#include <span>

#include "app/command_line.h"
#include "app/program.h"
#include "console/screen/console.h"
#include "console/window/window_device.h"

int main(int argc, char** argv) {
    const nelto::ParsedCommandLine parsed = nelto::parseCommandLine(
        std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    if (const std::optional<int> status = nelto::answerWithoutRunning(parsed)) return *status;
    const nelto::CommandLine& line = parsed.line;
    if (line.display == nelto::Display::Terminal) {
        std::fputs(
            nelto::usageMessage("--terminal is for nelto; this is its window display").c_str(),
            stderr);
        return nelto::kUsageStatus;
    }
    nelto::WindowOptions options;
    if (line.fontFile) options.fontFile = *line.fontFile;
    const nelto::SettingsPlace settings = nelto::settingsPlace(line);
    return nelto::runInWindow(
        [&settings](nelto::Console& console) {
            return nelto::Program(console, settings.dir, settings.name).run();
        },
        options);
}
