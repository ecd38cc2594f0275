// Any keys into the number entry, one value after another from any row, arriving alone or several
// to a read: no crash and no hang however often it asks again and scrolls, the cursor always on
// the screen, and a finite value from every entry that ends. Ctrl+C and Ctrl+Break are left out
// (each ends the program after a pause; the line reader's own target covers them).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "console/entry/number_entry.h"
#include "console/screen/console.h"
#include "console/screen/fault.h"

namespace {

using namespace nelto;

struct KeysEnded {};

// Keys from the fuzzer's bytes: 0x00 and the next byte are an extended key, 0xfe puts the next
// key in the same read as the one before.
class FuzzKeys : public Device {
  public:
    FuzzKeys(const std::uint8_t* data, std::size_t size) {
        bool together = false;
        for (std::size_t i = 0; i < size; ++i) {
            KeyPress key;
            if (data[i] == 0xfe) {
                together = true;
                continue;
            }
            if (data[i] == 0x00 && i + 1 < size) {
                key = extendedKey(data[++i]);
            } else {
                key = characterKey(data[i]);
            }
            if (key == "\x03" || key == extendedKey(scan::kBreak)) continue;
            if (together && !reads_.empty()) {
                reads_.back().push_back(KeyEvent{key});
            } else {
                reads_.push_back({KeyEvent{key}});
            }
            together = false;
        }
    }

    void present(const TextScreen& screen) override {
        if (screen.cursorRow() < 1 || screen.cursorRow() > kRows || screen.cursorColumn() < 1 ||
            screen.cursorColumn() > kColumns + 1) {
            std::abort();
        }
    }
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override {
        if (reads_.empty()) {
            if (timeout.count() == 0) return;
            throw KeysEnded{};
        }
        for (auto& e : reads_.front()) events.push_back(std::move(e));
        reads_.pop_front();
    }
    void bell() override {}

  private:
    std::deque<std::vector<KeyEvent>> reads_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte picks the row the entry starts on.
    const int row = 1 + data[0] % kRows;
    FuzzKeys keys(data + 1, size - 1);
    Console console(keys);
    console.setUpScreen();
    console.setColour(4);
    console.moveCursor(row == kRows ? kRows : std::min(row, console.screen().viewportBottom()), 5);
    try {
        for (;;) {
            const float value = readNumber(console, "   f / MHz : ");
            if (!std::isfinite(value)) std::abort();
            console.present();
        }
    } catch (const KeysEnded&) {
    }
    return 0;
}
