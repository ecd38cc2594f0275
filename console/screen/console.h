#pragma once
// The console the program talks to: the one text screen, its device and the key queue.

#include <chrono>
#include <deque>
#include <vector>

#include "console/screen/device.h"
#include "console/screen/key_press.h"
#include "console/screen/text_screen.h"

namespace nelto {

class Console {
public:
    explicit Console(Device& device) : device_(device) {}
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
    void clearScreen(int kind = 0) { screen_.clearScreen(kind); }

    // The oldest waiting key press, or the empty one at once when none is waiting. Cheap: the
    // device is asked at most about once a millisecond while the queue is empty, and the screen
    // is presented at most about every 16 ms during long work.
    KeyPress pollKey() { return pollKeyEvent().key; }
    // The oldest waiting key press; waits for one when none is waiting.
    KeyPress readKey() { return readKeyEvent().key; }
    // pollKey and readKey with the paste each key came in (an empty key: none waiting).
    KeyEvent pollKeyEvent();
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

    using Clock = std::chrono::steady_clock;
    Device& device_;
    TextScreen screen_;
    std::deque<KeyEvent> queue_;  // key presses only, never an empty one
    std::vector<KeyEvent> events_;
    Clock::time_point lastRead_{};
    Clock::time_point lastPresent_{};
    std::uint64_t presentedVersion_ = ~std::uint64_t{0};
};

}  // namespace nelto
