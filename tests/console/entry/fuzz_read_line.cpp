// Random key presses for the line reader, on a screen whose every cell holds a known pattern:
// no crash and no hang; every line it returns is at most 255 characters of characters that can
// be typed into it; the cursor stays in the viewport and its mark is gone after each line; and
// no cell outside the viewport ever changes.
//
// Input: byte 0 and 1 choose the viewport, byte 2 and 3 the starting row and column. Then keys:
// 0xFF and the next byte is the extended key with that scan code; 0xFE opens or closes a group of
// keys that arrive together; any other byte is the key with that character code. Lines are read
// one after another until the keys run out; then the device types Enter.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/entry/line_editor.h"
#include "console/entry/line_reader.h"
#include "console/screen/console.h"
#include "console/screen/fault.h"

namespace {

using nelto::KeyEvent;
using nelto::KeyPress;

void require(bool condition) {
    if (!condition) std::abort();
}

// Delivers the scripted reads, one to each wait for input; then Enter to every wait.
class KeyScriptDevice : public nelto::Device {
  public:
    explicit KeyScriptDevice(std::vector<std::vector<KeyPress>> reads) : reads_(std::move(reads)) {}

    void present(const nelto::TextScreen&) override {}
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override {
        if (timeout == std::chrono::milliseconds::zero()) return;  // keys come to waits only
        if (next_ < reads_.size()) {
            for (const KeyPress& key : reads_[next_]) events.push_back(KeyEvent{key});
            ++next_;
        } else {
            events.push_back(KeyEvent{"\r"});
        }
    }
    void bell() override {}
    bool exhausted() const { return next_ >= reads_.size(); }

  private:
    std::vector<std::vector<KeyPress>> reads_;
    std::size_t next_ = 0;
};

std::vector<std::vector<KeyPress>> readsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::vector<KeyPress>> reads;
    bool together = false;
    for (std::size_t i = 0; i < size; ++i) {
        KeyPress key;
        if (data[i] == 0xFE) {
            together = !together;
            if (together) reads.emplace_back();
            continue;
        }
        if (data[i] == 0xFF) {
            if (++i == size) break;
            key = nelto::extendedKey(data[i]);
        } else {
            key = nelto::characterKey(data[i]);
        }
        if (!together || reads.empty()) reads.emplace_back();
        reads.back().push_back(std::move(key));
    }
    return reads;
}

// A character code that the line can hold: one the keys enter, or the blank of Tab and Right.
bool canBeInLine(char c) {
    return nelto::classifyKey(nelto::characterKey(static_cast<unsigned char>(c))) ==
               nelto::LineKey::Character ||
           c == ' ';
}

void fillWithPattern(nelto::Console& console) {
    console.setTextViewport(1, nelto::kRows);
    for (int row = 1; row <= nelto::kRows; ++row) {
        console.setColour(row % 16);
        console.moveCursor(row, 1);
        std::string text(nelto::kColumns, ' ');
        for (int column = 0; column < nelto::kColumns; ++column) {
            text[std::size_t(column)] = static_cast<char>('A' + (row * 7 + column) % 50);
        }
        console.writeText(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || size > 4096) return 0;
    KeyScriptDevice device(readsOf(data + 4, size - 4));
    nelto::Console console(device);
    console.setUpScreen();
    fillWithPattern(console);
    const nelto::TextScreen before = console.screen();

    const int top = 1 + data[0] % nelto::kRows;
    const int bottom = top + data[1] % (nelto::kRows - top + 1);
    console.setTextViewport(top, bottom);
    console.setColour(4);
    const int row = top + data[2] % (bottom - top + 1);
    console.placeCursor(row, 1 + data[3] % (nelto::kColumns + 1));  // column 81: a wrap pending

    try {
        nelto::LineReader reader(console, std::chrono::milliseconds::zero());
        do {
            const std::string line = reader.readLine();
            require(line.size() <= nelto::kMaxLineLength);
            for (char c : line) require(canBeInLine(c));
            const nelto::TextScreen& screen = console.screen();
            require(screen.cursorRow() >= top && screen.cursorRow() <= bottom);
            require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= nelto::kColumns);
            require(screen.cursorMark() == nelto::CursorMark::None);
            console.lineBreak();
        } while (!device.exhausted());
    } catch (const nelto::ProgramEnd& end) {
        require(end.status == 0);  // a break key
    }

    const nelto::TextScreen& after = console.screen();
    for (int r = 1; r <= nelto::kRows; ++r) {
        if (r >= top && r <= bottom) continue;
        for (int c = 1; c <= nelto::kColumns; ++c) {
            require(after.cell(r, c) == before.cell(r, c));
        }
    }
    return 0;
}
