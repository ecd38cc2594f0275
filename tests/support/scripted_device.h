#pragma once
// A device for tests: a scripted keyboard and a screen that records what was presented.

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/screen/device.h"

namespace nelto::testing {

// Thrown when the program waits for a key and the script has none left.
struct ScriptEnded {};

// Thrown when the program asks for input without waiting, again and again, and none comes: work
// that the script holds no key to stop (an endless iteration), or a busy loop where the program
// should wait. A test that would otherwise spin for ever fails instead.
struct RunawayWork : std::runtime_error {
    RunawayWork() : std::runtime_error("the program kept asking for keys without waiting") {}
};

class ScriptedDevice : public Device {
  public:
    // Each key arrives in a read of its own, when the program waits for input.
    ScriptedDevice& key(KeyPress key);
    // Each character of the text as one key, each in a read of its own ("47\r").
    ScriptedDevice& type(std::string_view text);
    // Several keys arriving together in one read.
    ScriptedDevice& together(std::vector<KeyPress> keys);
    // Pasted text: each character as one key, all in one read, marked as one paste ("\r" is
    // Enter).
    ScriptedDevice& paste(std::string_view text);
    // A key typed while the program is busy: a poll that does not wait sees it too.
    ScriptedDevice& duringWork(KeyPress key);
    // Shift, Ctrl or Alt pressed alone: an event with no key press.
    ScriptedDevice& modifierAlone();

    void present(const TextScreen& screen) override;
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override;
    void bell() override { ++bells_; }

    int bells() const { return bells_; }
    int frames() const { return frames_; }
    // The screen as last presented.
    const std::optional<TextScreen>& lastFrame() const { return lastFrame_; }
    // Keys of the script not yet delivered.
    std::size_t pending() const { return script_.size(); }

  private:
    struct Read {
        std::vector<KeyEvent> events;
        bool duringWork = false;
    };
    std::deque<Read> script_;
    std::optional<TextScreen> lastFrame_;
    int bells_ = 0;
    int frames_ = 0;
    std::uint32_t pastes_ = 0;
    int looksWithoutInput_ = 0;  // reads without waiting in a row that found nothing
};

}  // namespace nelto::testing
