// The entry point of nelto-window, the window display: nelto starts it in its own place when
// the window is asked for or chosen, with the same arguments. It runs the program in the
// window whatever the command line says of the display, except --terminal, which is not its
// to take.

#include <cstdio>
#include <optional>
#include <span>

#include "app/command_line.h"
#include "app/program.h"
#include "console/screen/console.h"
#include "console/window/window_device.h"

namespace {

int runProgram(nelto::Console& console) {
    return nelto::Program(console).run();
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<nelto::CommandLine> line = nelto::parseCommandLine(
        std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    if (!line || line->display == nelto::Display::Terminal) {
        std::fputs(nelto::kUsageLine.data(), stderr);
        return 2;
    }
    switch (line->action) {
        case nelto::Action::Help:
            std::fputs(nelto::kHelpText.data(), stdout);
            return 0;
        case nelto::Action::Version:
            std::puts("nelto " NELTO_VERSION);
            return 0;
        case nelto::Action::Run:
            break;
    }
    nelto::WindowOptions options;
    if (line->fontFile) options.fontFile = *line->fontFile;
    return nelto::runInWindow(runProgram, options);
}
