// A test driver for the window display: a screen like the program's with every glyph, and the
// last key pressed, also printed as "key 0,59" on standard output. Keys: Esc ends (status 0),
// F2 rings the bell, F3 turns the background black and back, F4 waits for any key and then
// prints "woke, then" and the key a poll gives ("nothing" for none). Option: --font FILE.
//   SDL_VIDEODRIVER=x11 window_demo [--font FILE]

#include <cstdio>
#include <string>

#include "console/screen/console.h"
#include "console/screen/key_press.h"
#include "console/window/window_device.h"

namespace {

constexpr std::int64_t kDarkBlue = 2621440;

void drawScreen(nelto::Console& console) {
    console.setUpScreen();
    console.clearScreen(nelto::ClearKind::LastRow);
    console.clearScreen(nelto::ClearKind::AllRows);
    console.setPaletteEntry(0, kDarkBlue);
    console.setPaletteEntry(14, 12850);
    console.setPaletteEntry(3, 2634240);
    console.setPaletteEntry(4, 2306610);
    console.setTextViewport(1, 30);
    console.setColour(3);
    console.moveCursor(1, 1);
    console.writeText(std::string(80, '\xb0'));
    console.setColour(14);
    console.moveCursor(3, 1);
    console.writeLine(
        "ABC  Window display check  \x15 1.2  Q = 1.5E+07  \xc9\xcd\xcb\xcd\xbb "
        "\xda\xc4\xc2\xc4\xbf");
    console.setColour(7);
    for (int row = 0; row < 16; ++row) {
        console.moveCursor(5 + row, 5);
        std::string line;
        for (int column = 0; column < 16; ++column) {
            line += static_cast<char>(row * 16 + column);
            line += ' ';
        }
        console.writeText(line);
    }
    console.setColour(4);
    console.moveCursor(23, 5);
    console.writeLine("Press keys; F2 bell, F3 background, F4 wait for a key, Esc ends.");
    console.setColour(14);
    console.moveCursor(30, 1);
    console.writeText(" F1 Info  F7 End  \xb0\xb1\xb2\xdb\xdc\xdf\xdd\xde");
}

std::string describe(const nelto::KeyPress& key) {
    if (key.empty()) return "nothing";
    std::string text;
    for (unsigned char c : key) {
        if (!text.empty()) text += ',';
        text += std::to_string(c);
    }
    return text;
}

int demo(nelto::Console& console) {
    drawScreen(console);
    bool black = false;
    for (;;) {
        const nelto::KeyPress key = console.readKey();
        std::printf("key %s\n", describe(key).c_str());
        std::fflush(stdout);
        if (key == "\x1b") console.endProgram();
        if (key == nelto::extendedKey(nelto::scan::kF2)) console.soundBell();
        if (key == nelto::extendedKey(nelto::scan::kF3)) {
            black = !black;
            console.setPaletteEntry(0, black ? 0 : kDarkBlue);
        }
        if (key == nelto::extendedKey(nelto::scan::kF4)) {
            console.waitForKey();
            std::printf("woke, then %s\n", describe(console.pollKey()).c_str());
            std::fflush(stdout);
        }
        console.setColour(14);
        console.moveCursor(25, 5);
        console.writeText("Last key: " + describe(key) + "          ");
    }
}

}  // namespace

int main(int argc, char** argv) {
    nelto::WindowOptions options;
    if (argc == 3 && std::string(argv[1]) == "--font") options.fontFile = argv[2];
    return nelto::runInWindow(demo, options);
}
