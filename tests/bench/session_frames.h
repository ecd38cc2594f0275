#pragma once
// A realistic session of the program over a scripted keyboard, with every screen it presented
// and the kind of update that each one is.

#include <string>
#include <vector>

#include "console/screen/key_press.h"
#include "console/screen/text_screen.h"

namespace nelto::bench {

// One presented screen and the key that led to it.
struct RecordedFrame {
    std::string kind;  // "typed key", "section switch", "result", "page", ...
    TextScreen screen;
    int key = 0;       // how many keys had been delivered when it was presented
    KeyPress lastKey;  // the key delivered last
};

// Runs the program from a first start with stored values through typing measurements, section
// switches, a coil modification, failed entries that scroll the screen, the information pages,
// the screen saver and F7, and returns the screens in the order they were presented. `rounds`
// repeats the middle of the session (typing, switching, modifications).
std::vector<RecordedFrame> recordSession(int rounds = 1);

}  // namespace nelto::bench
