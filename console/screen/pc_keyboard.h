#pragma once
// The PC keyboard's key codes: what a key gives alone and with Shift, Ctrl or Alt, as the PC's
// BIOS reported it (a character code, or 0 and an extended scan code). Both displays turn their
// keys into key presses through this one table.

#include <cstdint>
#include <optional>

#include "console/screen/key_press.h"

namespace nelto::pc {

// The keys that give a code of their own, alone or with a modifier.
enum class Key : std::uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    Up,
    PageUp,
    Left,
    Right,
    End,
    Down,
    PageDown,
    Insert,
    Delete,
    Tab,
    Enter,
    KeypadEnter,
    Escape,
    Backspace,
};
inline constexpr int kKeyCount = static_cast<int>(Key::Backspace) + 1;

// The modifiers a key press can tell apart.
struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// The key press of a key with modifiers. Alt wins over Ctrl and Ctrl over Shift, as on the PC;
// a combination the PC gives no code of its own (Shift+Home, Ctrl+Esc) gives the key's plain one.
KeyPress keyPress(Key key, Modifiers modifiers);

// Alt with the key that types a character: 0 and that key's scan code, for the letters (either
// case), the digits and - = [ ] ; ' ` \ , . /. Nothing for other characters.
std::optional<KeyPress> altCharacter(char32_t character);

// Ctrl with the key that types a character: letters (either case) give 1-26, [ \ ] ^ _ give
// 27-31 (also on the keys 6 - / ? of a US layout), @, 2 and Space give 0 and 3. Nothing for other
// characters.
std::optional<KeyPress> ctrlCharacter(char32_t character);

}  // namespace nelto::pc
