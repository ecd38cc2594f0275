#pragma once
// The text screen on a real terminal, and the program run on it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "console/screen/console.h"
#include "console/screen/device.h"
#include "console/terminal/frame_encoder.h"
#include "console/terminal/input_signal.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_state.h"

namespace nelto {

// A Device on the terminal of inFd/outFd. It owns the terminal while it lives (raw mode, the
// alternate screen, signals; see TerminalState) and restores it when destroyed. Frames are one
// write each with only the changed cells; a resize or a continue after a stop repaints in full.
// Waiting blocks in poll on the terminal and a self-pipe: an idle program uses no CPU. While the
// program works (from its first look for keys without waiting to its next wait), SIGIO tells it
// that input arrived, so a look that finds none costs no system call. While the terminal is smaller than the screen it shows a notice, and keys typed
// then wait until the screen is back. One per process.
class TerminalDevice : public Device {
  public:
    // Takes over the terminal. Asks whether it speaks the kitty keyboard protocol, without
    // waiting for the answer: the protocol is turned on when the answer says so, whenever it
    // comes. Throws std::system_error when the terminal cannot be set up.
    TerminalDevice(int inFd, int outFd, FrameStyle style, bool askKeyboardProtocol = true);
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;
    ~TerminalDevice() override = default;

    void present(const TextScreen& screen) override;
    // Throws ProgramEnd{1} when the terminal has gone (hung up, closed).
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override;
    void bell() override;
    // Zero where SIGIO tells of input; otherwise a quarter of a millisecond.
    std::chrono::microseconds pollInterval() const override;

    // True when the terminal answered that it speaks the kitty keyboard protocol.
    bool keyboardProtocol() const { return keyboardProtocol_; }
    // Bytes written to the terminal by frames so far (for measuring).
    std::uint64_t frameBytes() const { return frameBytes_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Turns the keyboard protocol on when the answer to the question says it is there.
    void takeReplies();
    // Acts on what the signal handlers reported: a resize or a continue after a stop.
    void serviceWakeups();
    // Reads the terminal's size into the encoder (which then paints in full next time).
    void readSize();
    void paint(const TextScreen& screen);
    // Waits until the terminal or the self-pipe has something, or the wait is over; reads the
    // terminal into the decoder.
    void waitAndRead(std::optional<Clock::time_point> until);
    // Moves the decoded keys to events, unless the screen does not fit the terminal.
    void deliver(std::vector<KeyEvent>& events);

    int inFd_;
    int outFd_;
    terminal::TerminalState state_;
    terminal::InputSignal input_;
    FrameEncoder encoder_;
    KeyDecoder decoder_;
    std::optional<TextScreen> shown_;            // the screen as last presented, for repaints
    std::vector<KeyEvent> decoded_;              // keys decoded and not yet delivered
    bool heldKeysLost_ = false;                  // keys were lost while the screen did not fit
    std::optional<Clock::time_point> lastBell_;  // when the terminal bell last rang
    bool keyboardProtocol_ = false;
    bool askedKeyboardProtocol_ = false;  // asked, and the answer is not complete yet
    std::uint64_t frameBytes_ = 0;
};

// The frame style this process's environment asks for: the colour mode from COLORTERM, TERM,
// TMUX and NO_COLOR, UTF-8 glyphs when the locale's character set is UTF-8.
FrameStyle environmentFrameStyle();

// Runs the program on the terminal of standard input and output and returns its exit status,
// restoring the terminal on every way out: return, endProgram (ProgramEnd), an exception (its
// message goes to standard error after the restore, status 1) and the signals TerminalState
// handles. When standard input or output is not a terminal it prints one line to standard error
// and returns 1 without touching anything.
int runOnTerminal(const std::function<int(Console&)>& program);

// True when there is a terminal runOnTerminal could run on: standard input and output, or the
// controlling terminal. Only looks (isatty, opening /dev/tty and closing it again); the
// terminal's modes are left alone.
bool terminalAvailable();

}  // namespace nelto
