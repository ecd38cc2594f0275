#pragma once
// The text screen on a real terminal.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/screen/device.h"
#include "console/terminal/frame_encoder.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_state.h"

namespace nelto {

// A Device on the terminal of inFd/outFd. It owns the terminal while it lives (raw mode, the
// alternate screen, signals; see TerminalState) and restores it when destroyed. Frames are one
// write each with only the changed cells; a resize or a continue after a stop repaints in full.
// Waiting blocks in poll on the terminal and a self-pipe: an idle program uses no CPU. While the
// program works, a look for keys is a poll with a zero timeout. While the terminal is
// smaller than the screen it shows a notice; keys typed then are dropped with a beep, never
// replayed later, and Ctrl+C ends the program at once (ProgramEnd{130}, nothing stored). One per
// process.
class TerminalDevice : public Device {
  public:
    // Takes over the terminal. With askTerminal, asks whether it speaks the kitty keyboard
    // protocol and how xterm's Alt is set, without waiting for the answers: the protocol is
    // turned on, and Alt made to send ESC, when the answers say so, whenever they come. With
    // mayAskForSize, a terminal smaller than the screen is first asked to grow (xterm's window
    // operation), and given its old size back at exit. Throws std::system_error when the
    // terminal cannot be set up.
    TerminalDevice(int inFd, int outFd, FrameStyle style, bool askTerminal = true,
                   bool mayAskForSize = false);
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;
    ~TerminalDevice() override = default;

    void present(const TextScreen& screen) override;
    // Throws ProgramEnd{1} when the terminal has gone (hung up, closed), ProgramEnd{130} at
    // Ctrl+C while the screen does not fit.
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override;
    void bell() override;
    // A quarter of a millisecond: a key typed during long work is seen within it.
    std::chrono::microseconds pollInterval() const override;

    // Whether a lone LF the terminal sends is its keypad's Enter (sendsLineFeedForKeypadEnter).
    void setLineFeedIsKeypadEnter(bool on) { decoder_.setLineFeedIsKeypadEnter(on); }
    // True when the terminal answered that it speaks the kitty keyboard protocol.
    bool keyboardProtocol() const { return keyboardProtocol_; }
    // Bytes written to the terminal by frames so far (for measuring).
    std::uint64_t frameBytes() const { return frameBytes_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Asks a terminal that is too small to grow to the screen's size, and waits a moment for it
    // to do so.
    void askForScreenSize();
    // Acts on the answers to the start's questions as they come.
    void takeReplies();
    // Acts on what the signal handlers reported: a resize or a continue after a stop.
    void serviceWakeups();
    // Reads the terminal's size into the encoder (which then paints in full next time).
    void readSize();
    void paint(const TextScreen& screen);
    // Waits until the terminal or the self-pipe has something, or the wait is over; reads the
    // terminal into the decoder.
    void waitAndRead(std::optional<Clock::time_point> until);
    // Moves the decoded keys to events; drops them while the screen does not fit the terminal.
    void deliver(std::vector<KeyEvent>& events);
    void dropWhileTooSmall();

    int inFd_;
    int outFd_;
    terminal::TerminalState state_;
    FrameEncoder encoder_;
    KeyDecoder decoder_;
    std::optional<TextScreen> shown_;               // the screen as last presented, for repaints
    std::vector<KeyEvent> decoded_;                 // keys decoded and not yet delivered
    std::optional<Clock::time_point> lastBell_;     // when the terminal bell last rang
    std::optional<Clock::time_point> lastDropped_;  // when a key was last dropped
    bool keyboardProtocol_ = false;
    bool asked_ = false;                  // asked, and the answers are not complete yet
    std::optional<int> metaSendsEscape_;  // xterm's answer on how its Alt is set, once given
    std::uint64_t frameBytes_ = 0;
};

}  // namespace nelto
