#include "console/terminal/run_on_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

#include "console/screen/fault.h"
#include "console/terminal/colour_mode.h"
#include "console/terminal/terminal_device.h"
#include "console/terminal/terminal_type.h"

namespace nelto {

FrameStyle environmentFrameStyle() {
    const ColourEnvironment colours = processColourEnvironment();
    return FrameStyle{chooseColourMode(colours), isUtf8Locale(processLocaleEnvironment()),
                      hasBackColourErase(colours)};
}

namespace {

// The terminal to run on: standard input and output when both are one, otherwise the
// controlling terminal, so that "nelto >log" or "nelto <file" still shows the screen there and
// sends nothing to the file. Closes the terminal it opened when it goes.
class ControllingTerminal {
  public:
    ControllingTerminal() {
        if (::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0) {
            in_ = STDIN_FILENO;
            out_ = STDOUT_FILENO;
            return;
        }
        opened_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (opened_ >= 0 && ::isatty(opened_) == 0) {
            ::close(opened_);
            opened_ = -1;
        }
        in_ = out_ = opened_;
    }
    ControllingTerminal(const ControllingTerminal&) = delete;
    ControllingTerminal& operator=(const ControllingTerminal&) = delete;
    ~ControllingTerminal() {
        if (opened_ >= 0) ::close(opened_);
    }

    bool found() const { return in_ >= 0; }
    int in() const { return in_; }
    int out() const { return out_; }

  private:
    int in_ = -1, out_ = -1, opened_ = -1;
};

}  // namespace

bool terminalAvailable() {
    return ControllingTerminal().found();
}

int runOnTerminal(const std::function<int(Console&)>& program) {
    const ControllingTerminal terminal;
    if (!terminal.found()) {
        std::fputs("nelto: needs a terminal of at least 80x30 characters\n", stderr);
        return 1;
    }
    if (const auto refusal = unusableTerminalMessage(processTerminalEnvironment())) {
        std::fprintf(stderr, "%s\n", refusal->c_str());  // before anything goes to the terminal
        return 1;
    }
    int status = 1;
    std::string failure;
    try {
        const TerminalEnvironment environment = processTerminalEnvironment();
        TerminalDevice device(terminal.in(), terminal.out(), environmentFrameStyle(), true,
                              mayAskForSize(environment));
        device.setLineFeedIsKeypadEnter(sendsLineFeedForKeypadEnter(environment));
        Console console(device);
        try {
            status = program(console);
        } catch (const ProgramEnd& end) {
            status = end.status;
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "stopped by an unexpected error";
        }
    } catch (const ProgramEnd& end) {
        status = end.status;  // the terminal went away while it was being set up
    } catch (const std::system_error& error) {
        failure = error.what();  // the terminal could not be set up; nothing was changed
    }
    // The device is gone, so the terminal is restored and the message shows on its own screen.
    if (!failure.empty()) std::fprintf(stderr, "nelto: %s\n", failure.c_str());
    return status;
}

}  // namespace nelto
