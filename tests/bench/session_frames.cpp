#include "tests/bench/session_frames.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/program.h"
#include "console/screen/console.h"
#include "console/screen/fault.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_device.h"

namespace nelto::bench {
namespace {

// A scripted keyboard whose every key carries the kind of update it causes; every presented
// screen is kept with the kind of the key delivered last.
class RecordingDevice : public testing::ScriptedDevice {
  public:
    RecordingDevice& key(const std::string& kind, KeyPress press) {
        ScriptedDevice::key(press);
        kinds_.push_back(kind);
        keys_.push_back(std::move(press));
        return *this;
    }
    RecordingDevice& type(const std::string& kind, std::string_view text) {
        for (char c : text) key(kind, KeyPress(1, c));
        return *this;
    }
    // A value typed into an open entry, one frame per key, and Enter that shows the results.
    RecordingDevice& entry(char valueKey, std::string_view digits) {
        key("entry prompt", KeyPress(1, valueKey));
        type("typed key", digits);
        return key("result", "\r");
    }

    void present(const TextScreen& screen) override {
        ScriptedDevice::present(screen);
        frames_.push_back(RecordedFrame{current_, screen, delivered_, lastKey_});
    }
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override {
        const std::size_t before = pending();
        ScriptedDevice::readInput(timeout, events);
        if (pending() < before) {
            current_ = kinds_.front();
            kinds_.pop_front();
            lastKey_ = keys_.front();
            keys_.pop_front();
            ++delivered_;
        }
    }

    std::vector<RecordedFrame>& frames() { return frames_; }

  private:
    std::deque<std::string> kinds_;
    std::deque<KeyPress> keys_;
    std::string current_ = "start";
    KeyPress lastKey_;
    int delivered_ = 0;
    std::vector<RecordedFrame> frames_;
};

// True when the rows of the viewport moved up by one to three rows from one screen to the next.
bool scrolled(const TextScreen& before, const TextScreen& after) {
    for (int k = 1; k <= 3; ++k) {
        int moved = 0;
        for (int r = 1; r + k <= 28; ++r) {
            const std::string line = after.rowText(r);
            if (line == before.rowText(r + k) && line != before.rowText(r) &&
                line.find_first_not_of(' ') != std::string::npos) {
                ++moved;
            }
        }
        if (moved >= 8) return true;
    }
    return false;
}

using nelto::testing::ScratchDirectory;

}  // namespace

std::vector<RecordedFrame> recordSession(int rounds) {
    ScratchDirectory directory;
    std::ofstream(directory.path() / "nelto.dat", std::ios::binary)
        << "14.2,47,20,10000,7.1,47,20,0,10,15\r\n";
    RecordingDevice keys;
    const KeyPress backspace(1, '\x08');
    for (int round = 0; round < rounds; ++round) {
        // Measurement: every value typed anew, one with a typing error put right.
        keys.key("entry prompt", "f").type("typed key", "14.52");
        keys.key("typed key", backspace).type("typed key", "5").key("result", "\r");
        keys.entry('c', "47").entry('q', "250").entry('a', "18.5");
        // Back and forth between the sections.
        for (int i = 0; i < 10; ++i) keys.key("section switch", "\t");
        // A coil modification: new values, then the calculation run again by Enter and Space.
        keys.key("section switch", "\t");
        keys.entry('f', "7.05").entry('c', "100").entry('n', "22").entry('i', "9.5");
        keys.entry('l', "18");
        keys.key("rerun", "\r").key("rerun", " ");
        keys.key("section switch", "\t");
    }
    // Entries that are not numbers: "Redo from start" until the rows below scroll the screen.
    keys.key("entry prompt", "c");
    for (int i = 0; i < 9; ++i) keys.key("typed key", "x").key("failed entry", "\r");
    keys.type("typed key", "47").key("result", "\r");
    // The information pages, round to the first page again, then back to a rebuilt screen.
    keys.key("page", extendedKey(scan::kF1));
    for (int i = 0; i < 4; ++i) keys.key("page", " ");
    keys.key("full rebuild", "\x1b");
    // The screen saver; the key that ends it opens the f entry on the rebuilt screen.
    keys.key("screen saver", "\x15");
    keys.key("full rebuild", "f").type("typed key", "14.2").key("result", "\r");
    keys.key("exit", extendedKey(scan::kF7));

    Console console(keys);
    Program program(console, directory.path());
    try {
        program.run();
    } catch (const testing::ScriptEnded&) {
        throw std::runtime_error("the session waited for a key after its end");
    } catch (const ProgramEnd&) {
    }
    if (keys.pending() != 0) throw std::runtime_error("the session ended before its script");

    std::vector<RecordedFrame>& frames = keys.frames();
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // Enter after a failed entry, or after the entry that follows them, may scroll.
        const bool enter = frames[i].kind == "failed entry" || frames[i].kind == "result";
        if (enter && scrolled(frames[i - 1].screen, frames[i].screen)) {
            frames[i].kind = "viewport scroll";
        }
    }
    return std::move(frames);
}

}  // namespace nelto::bench
