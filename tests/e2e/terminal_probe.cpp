// A small program on the real terminal backend, for the end-to-end tests: it draws glyphs in
// a few colours, then shows every key press it reads as hexadecimal bytes, one key per row.
// "q" returns 0, "x" ends through endProgram, "w" waits for any key and shows "woken".

#include <cstdio>
#include <string>

#include "console/screen/console.h"
#include "console/terminal/run_on_terminal.h"

namespace {

std::string hex(const nelto::KeyPress& key) {
    std::string text;
    for (unsigned char byte : key) {
        char part[4];
        std::snprintf(part, sizeof part, "%02x ", byte);
        text += part;
    }
    return text;
}

int probe(nelto::Console& console) {
    console.setUpScreen();
    console.setPaletteEntry(0, 40 * 65536);      // dark blue background
    console.setPaletteEntry(14, 50 + 50 * 256);  // the program's yellow
    console.setColour(14);
    console.moveCursor(1, 1);
    console.writeLine("glyphs: \x01\x03\x15\xb0\xdb\x82 end");
    console.setColour(7);
    console.writeLine("keys:");
    for (int row = 3;; ++row) {
        const nelto::KeyPress key = console.readKey();
        if (key == "q") return 0;
        if (key == "x") console.endProgram();
        if (row > 28) {
            console.clearScreen(nelto::ClearKind::AllRows);
            row = 3;
        }
        console.moveCursor(row, 1);
        if (key == "w") {
            console.waitForKey();
            console.writeLine("woken");
        } else {
            console.writeLine("key " + hex(key));
        }
    }
}

}  // namespace

int main() {
    return nelto::runOnTerminal(probe);
}
