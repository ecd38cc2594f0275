#pragma once
// Key scripts for the entry tests: typed text and named keys joined with +.

#include <string_view>
#include <vector>

#include "console/screen/key_press.h"
#include "tests/support/scripted_device.h"

namespace nelto::testing {

using Script = std::vector<KeyPress>;

inline Script operator+(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each character of the text as one key.
inline Script typed(std::string_view text) {
    Script keys;
    for (char c : text) keys.push_back(characterKey(static_cast<unsigned char>(c)));
    return keys;
}

inline Script control(char letter) {
    return {characterKey(static_cast<unsigned char>(letter & 0x1f))};
}
inline Script extended(unsigned char scanCode) {
    return {extendedKey(scanCode)};
}

inline const Script kEnter = typed("\r");
inline const Script kEsc = typed("\x1b");
inline const Script kBackspace = typed("\b");
inline const Script kTab = typed("\t");
inline const Script kHome = extended(scan::kHome);
inline const Script kEnd = extended(scan::kEnd);
inline const Script kLeft = extended(scan::kLeft);
inline const Script kRight = extended(scan::kRight);
inline const Script kInsert = extended(scan::kInsert);
inline const Script kDelete = extended(scan::kDelete);
inline const Script kWordLeft = extended(scan::kCtrlLeft);
inline const Script kWordRight = extended(scan::kCtrlRight);
inline const Script kCtrlEnd = extended(scan::kCtrlEnd);
inline const Script kCtrlBreak = extended(scan::kBreak);

// Gives each key of the script to the device in a read of its own.
inline void deliver(ScriptedDevice& device, const Script& script) {
    for (const KeyPress& key : script) device.key(key);
}

}  // namespace nelto::testing
