#pragma once
// The console the program talks to: the one text screen, its device and the key queue.

#include <chrono>
#include <deque>
#include <utility>
#include <vector>

#include "console/screen/device.h"
#include "console/screen/key_press.h"
#include "console/screen/text_screen.h"

namespace nelto {

class Console {
  public:
    explicit Console(Device& device)
        : device_(device), pollInterval_(device.pollInterval()), lastPresent_(Clock::now()) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    TextScreen& screen() { return screen_; }
    const TextScreen& screen() const { return screen_; }

    // Screen operations, as the program calls them.
    void setUpScreen() { screen_.setUpScreen(); }
    void setPaletteEntry(int index, std::int64_t colour) { screen_.setPaletteEntry(index, colour); }
    void setColour(int index) { screen_.setColour(index); }
    void moveCursor(int row, int column) { screen_.moveCursor(row, column); }
    void placeCursor(int row, int column) { screen_.placeCursor(row, column); }
    void writeText(std::string_view text) { screen_.writeText(text); }
    void writeString(std::string_view text) { screen_.writeString(text); }
    void lineBreak() { screen_.lineBreak(); }
    void writeLine(std::string_view text) { screen_.writeLine(text); }
    void setTextViewport(int top, int bottom) { screen_.setTextViewport(top, bottom); }
    void clearScreen(ClearKind kind = ClearKind::AllRows) { screen_.clearScreen(kind); }
    void eraseToRowEnd() { screen_.eraseToRowEnd(); }

    // The oldest waiting key press, or the empty one at once when none is waiting. Cheap, as
    // long work polls on every step: while the queue is empty, only every few hundred polls
    // read the clock and, as often as the device asks to be looked at, the device; and only
    // work that has gone on for longer than a frame presents the screen, once a frame at most
    // and only when it changed. So nothing is shown between taking a key and drawing what it
    // does.
    KeyPress pollKey() { return pollKeyEvent().key; }
    // pollKey with the paste the key came in (an empty key: none waiting).
    KeyEvent pollKeyEvent() {
        if (queue_.empty()) {
            if (--pollsUntilLook_ > 0) return {};
            look();
            if (queue_.empty()) return {};
        }
        return take();
    }
    // Puts a key taken by a poll back, to be the next one taken.
    void unreadKey(KeyEvent event) {
        if (!event.key.empty()) queue_.push_front(std::move(event));
    }
    // The oldest waiting key press; waits for one when none is waiting.
    KeyPress readKey() { return readKeyEvent().key; }
    // readKey with the paste the key came in.
    KeyEvent readKeyEvent();
    // Blocks until input arrives (a key, or a resize) without taking anything: the idle wait of
    // a key loop whose poll found nothing.
    void waitForInput();
    // Returns at the first key press after the call began, modifier keys alone included. Keys
    // already waiting do not count; the key that ends the wait is not taken.
    void waitForKey();
    // Drops every waiting key press, including those the device has collected.
    void discardKeys();
    // A short beep; the screen does not change.
    void soundBell() { device_.bell(); }
    // Ends the program: the display is restored by main, and the process exits with status 0.
    [[noreturn]] void endProgram();
    // Shows the screen now if it changed since it was last shown.
    void present();

  private:
    // Moves the device's events into the queue; true when any press arrived.
    bool collect(std::chrono::milliseconds timeout);
    // Waits for the device; the work that follows the wait starts when it ends.
    bool wait();
    // The look of a poll at the clock, the device and the screen.
    void look();
    KeyEvent take();

    using Clock = std::chrono::steady_clock;
    Device& device_;
    const std::chrono::microseconds pollInterval_;
    TextScreen screen_;
    std::deque<KeyEvent> queue_;  // key presses only, never an empty one
    std::vector<KeyEvent> events_;
    int pollsUntilLook_ = 1;  // the first poll looks
    Clock::time_point lastRead_{};
    Clock::time_point lastPresent_;  // or the start, or the end of the last wait, if later
    std::uint64_t presentedVersion_ = ~std::uint64_t{0};
};

}  // namespace nelto
