#pragma once
// Turns SDL keyboard events into the program's key events.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "console/screen/device.h"

namespace nelto {

// Characters come from text input events, so keyboard layouts, dead keys and input methods
// work, and are mapped to code page 437 ("§" gives 21). Keys without a character (function
// and cursor keys, the keypad without Num Lock, Ctrl and Alt combinations, Enter, Tab, Esc,
// Backspace) come from key-down events with their PC scan codes. Every other key-down,
// Shift, Ctrl, Alt and the lock keys alone included, is a key event without a key press, so
// that it ends a wait for any key. Automatic repeats count as presses; releases never do.
class KeyMapper {
  public:
    // Appends what the event means; events other than key-down and text input add nothing.
    void translate(const SDL_Event& event, std::vector<KeyEvent>& events);

  private:
    void keyDown(const SDL_Keysym& key, std::vector<KeyEvent>& events);
    void text(const char* utf8, std::vector<KeyEvent>& events);

    // Set by a key-down that gave a key of its own (Alt+F), so that the text the system may
    // still attach to it ("f") is not taken as a second key; the next key-down clears it.
    bool dropText_ = false;
    // Texts of more than one character delivered at once (an input method's or a paste's) so
    // far: each is one paste, numbered from 1.
    std::uint32_t pastes_ = 0;
};

}  // namespace nelto
