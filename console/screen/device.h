#pragma once
// A display with a keyboard: shows the text screen and yields key events.

#include <chrono>
#include <cstdint>
#include <vector>

#include "console/screen/key_press.h"
#include "console/screen/text_screen.h"

namespace nelto {

// One key event. A press with an empty key is a key that gives no key press (Shift, Ctrl,
// Alt or a lock key alone): it ends a wait for any key and nothing else. Releases are never
// reported.
struct KeyEvent {
    KeyPress key;
    // The paste the key came in, numbered from 1 in the order the pastes arrived; 0 for a key
    // typed by hand. Only displays that can tell a paste from typing (a terminal's bracketed
    // paste, one text delivered to the window) mark one.
    std::uint32_t paste = 0;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class Device {
  public:
    // How long readInput may wait; kForever waits without a limit.
    static constexpr std::chrono::milliseconds kForever{-1};

    virtual ~Device() = default;
    // Shows the screen as it is now; may send only what changed since the last call.
    virtual void present(const TextScreen& screen) = 0;
    // Appends the key events that have arrived. Waits up to timeout for the first one (zero: do
    // not wait). May return with none when the wait ends for another reason (a resize).
    virtual void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) = 0;
    // A short beep.
    virtual void bell() = 0;
    // How long a poll that does not wait leaves between two looks at the device while the
    // program works, so that a key typed then reaches it soon.
    virtual std::chrono::microseconds pollInterval() const { return std::chrono::milliseconds{1}; }
};

}  // namespace nelto
