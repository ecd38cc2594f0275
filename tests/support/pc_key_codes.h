/*
 * Expands a table with one row per key into five expectations per key: alone, Shift, Ctrl, Alt and
 * Ctrl+Alt. Each call builds a new vector, so a test may change its copy freely. An entry pairs
 * the input, a key with its modifiers, with the key press it must give and a readable label. The
 * rows are written by hand, so a key added to pc::Key gets no entry until it has a row here.
 */
#pragma once
// What each PC key gives alone and with Shift, Ctrl or Alt, written out as the PC's BIOS reported
// it: one table that the tests of both displays hold their keys against.

#include <string>
#include <vector>

#include "console/screen/key_press.h"
#include "console/screen/pc_keyboard.h"

namespace nelto::testing {

struct PcKeyCode {
    pc::Key key;
    pc::Modifiers modifiers;
    KeyPress expected;
    std::string name;
};

// Every key of pc::Key alone and with each modifier.
inline std::vector<PcKeyCode> pcKeyCodes() {
    using pc::Key;
    // The four presses share one type and are filled by position, so two swapped columns would
    // still compile.
    struct Row {
        Key key;
        const char* name;
        KeyPress plain, shift, ctrl, alt;
    };
    // A row can mix both forms: Tab alone is character 9, but Shift+Tab is extended code 15.
    const auto x = [](unsigned char scanCode) { return extendedKey(scanCode); };
    const auto c = [](unsigned char code) { return characterKey(code); };
    const Row rows[] = {
        {Key::F1, "F1", x(59), x(84), x(94), x(104)},
        {Key::F2, "F2", x(60), x(85), x(95), x(105)},
        {Key::F3, "F3", x(61), x(86), x(96), x(106)},
        {Key::F4, "F4", x(62), x(87), x(97), x(107)},
        {Key::F5, "F5", x(63), x(88), x(98), x(108)},
        {Key::F6, "F6", x(64), x(89), x(99), x(109)},
        {Key::F7, "F7", x(65), x(90), x(100), x(110)},
        {Key::F8, "F8", x(66), x(91), x(101), x(111)},
        {Key::F9, "F9", x(67), x(92), x(102), x(112)},
        {Key::F10, "F10", x(68), x(93), x(103), x(113)},
        {Key::F11, "F11", x(133), x(135), x(137), x(139)},
        {Key::F12, "F12", x(134), x(136), x(138), x(140)},
        {Key::Home, "Home", x(71), x(71), x(119), x(151)},
        {Key::Up, "Up", x(72), x(72), x(141), x(152)},
        {Key::PageUp, "Page Up", x(73), x(73), x(132), x(153)},
        {Key::Left, "Left", x(75), x(75), x(115), x(155)},
        {Key::Right, "Right", x(77), x(77), x(116), x(157)},
        {Key::End, "End", x(79), x(79), x(117), x(159)},
        {Key::Down, "Down", x(80), x(80), x(145), x(160)},
        {Key::PageDown, "Page Down", x(81), x(81), x(118), x(161)},
        {Key::Insert, "Insert", x(82), x(82), x(146), x(162)},
        {Key::Delete, "Delete", x(83), x(83), x(147), x(163)},
        {Key::Tab, "Tab", c(9), x(15), x(148), x(165)},
        {Key::Enter, "Enter", c(13), c(13), c(10), x(28)},
        {Key::KeypadEnter, "keypad Enter", c(13), c(13), c(10), x(166)},
        {Key::Escape, "Esc", c(27), c(27), c(27), x(1)},
        {Key::Backspace, "Backspace", c(8), c(8), c(127), x(14)},
    };
    // The 27 rows give 135 entries, grouped by key in table order.
    std::vector<PcKeyCode> codes;
    for (const Row& row : rows) {
        // The row for F1 yields "F1" with extended code 59, "Shift+F1" with 84, "Ctrl+F1" with 94,
        // then "Alt+F1" and "Ctrl+Alt+F1", both with 104.
        codes.push_back({row.key, {}, row.plain, row.name});
        codes.push_back({row.key, {.shift = true}, row.shift, std::string("Shift+") + row.name});
        codes.push_back({row.key, {.ctrl = true}, row.ctrl, std::string("Ctrl+") + row.name});
        codes.push_back({row.key, {.alt = true}, row.alt, std::string("Alt+") + row.name});
        // Alt wins over Ctrl, as on the PC.
        codes.push_back(
            {row.key, {.alt = true, .ctrl = true}, row.alt, std::string("Ctrl+Alt+") + row.name});
    }
    return codes;
}

}  // namespace nelto::testing
