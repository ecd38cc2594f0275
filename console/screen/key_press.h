#pragma once
// What one keyboard poll returns.

#include <string>

namespace nelto {

// Empty when no key was waiting; one byte for a key with a character code; a zero byte followed
// by the scan code for keys without one (F1 is "\0\x3b", Ctrl+Break "\0\0").
using KeyPress = std::string;

// The key press of an extended key with the given scan code.
inline KeyPress extendedKey(unsigned char scanCode) {
    return KeyPress{'\0', static_cast<char>(scanCode)};
}

// The key press of a key with the given character code.
inline KeyPress characterKey(unsigned char code) {
    return KeyPress(1, static_cast<char>(code));
}

// The last character of a key press as a code 0-255, or -1 for an empty key press.
inline int lastCode(const KeyPress& key) {
    return key.empty() ? -1 : static_cast<unsigned char>(key.back());
}

// True for a two-byte extended key press.
inline bool isExtended(const KeyPress& key) {
    return key.size() == 2 && key[0] == '\0';
}

// Scan codes of the extended keys the program uses.
namespace scan {
inline constexpr unsigned char kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                               kF8 = 66, kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr unsigned char kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77,
                               kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
inline constexpr unsigned char kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
                               kCtrlPageDown = 118, kCtrlHome = 119, kCtrlPageUp = 132;
inline constexpr unsigned char kBreak = 0;
// With Alt, Shift or Ctrl (the rest of the PC keyboard's modified codes stand in pc_keyboard.*).
inline constexpr unsigned char kAltEscape = 1, kCtrlAt = 3, kAltBackspace = 14, kShiftTab = 15,
                               kAltEnter = 28;
}  // namespace scan

// Character codes of the keys the program names.
namespace code {
inline constexpr unsigned char kBackspace = 8, kTab = 9, kLineFeed = 10, kEnter = 13,
                               kScreenSaver = 21 /* Ctrl+U; the section sign types it too */,
                               kEscape = 27, kSpace = 32, kCtrlBackspace = 127;
}  // namespace code

}  // namespace nelto
