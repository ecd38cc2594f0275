// The two key tables: which key press asks for what in each half of the main screen.

#include "app/key_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nelto::characterKey;
using nelto::extendedKey;
using nelto::InputValue;
using nelto::KeyAction;
using nelto::KeyCommand;
using nelto::KeyPress;
namespace scan = nelto::scan;

struct KeyCase {
    const char* name;
    KeyPress key;
    KeyCommand expected;
};

KeyCommand entry(InputValue value) {
    return KeyCommand{KeyAction::EnterValue, value};
}
constexpr KeyCommand kNone{KeyAction::None};
constexpr KeyCommand kExit{KeyAction::Exit};
constexpr KeyCommand kInformation{KeyAction::Information};
constexpr KeyCommand kSwitch{KeyAction::SwitchSection};
constexpr KeyCommand kCalculate{KeyAction::Calculate};
constexpr KeyCommand kScreenSaver{KeyAction::ScreenSaver};
constexpr KeyCommand kBench{KeyAction::Bench};

const KeyPress kAltY = extendedKey(21);  // Alt+Y has scan code 21
// Ctrl with a letter gives the letter's place in the alphabet. U is the 21st, so Ctrl+U and the
// section sign arrive as the same character and cannot be told apart.
const KeyPress kSectionSign = characterKey(21);

TEST(MeasurementKeys, MatchInTheirOrderOnWholeKeyOrLastByte) {
    const std::vector<KeyCase> cases{
        {"nothing waiting", "", kNone},
        {"F2, the whole key", extendedKey(scan::kF2), kBench},
        {"typed < has F2's code but is not F2", "<", kNone},
        {"F7", extendedKey(scan::kF7), kExit},
        {"F1", extendedKey(scan::kF1), kInformation},
        {"typed ; shares F1's code", ";", kInformation},
        {"Right arrow", extendedKey(scan::kRight), kSwitch},
        {"typed M shares the Right arrow's code", "M", kSwitch},
        {"Tab", "\t", kSwitch},
        {"f", "f", entry(InputValue::F)},
        {"c", "c", entry(InputValue::C)},
        {"q", "q", entry(InputValue::Qc)},
        {"a", "a", entry(InputValue::A)},
        {"uppercase A is the A entry, not F7", "A", entry(InputValue::A)},
        {"Ctrl+U or the section sign", kSectionSign, kScreenSaver},
        {"Alt+Y, scan code 21", kAltY, kScreenSaver},
        {"Left arrow", extendedKey(scan::kLeft), kNone},
        {"typed K", "K", kNone},
        {"Enter", "\r", kNone},
        {"Space", " ", kNone},
        {"n belongs to the other half", "n", kNone},
        {"i belongs to the other half", "i", kNone},
        {"l belongs to the other half", "l", kNone},
        {"uppercase F", "F", kNone},
        {"uppercase C", "C", kNone},
        {"uppercase Q", "Q", kNone},
        {"uppercase N", "N", kNone},
        {"uppercase I", "I", kNone},
        {"uppercase L", "L", kNone},
        {"an extended key ending in f's code", extendedKey('f'), kNone},
        {"Page Down", extendedKey(scan::kPageDown), kNone},
        {"Esc", "\x1b", kNone},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(nelto::measurementCommand(c.key), c.expected) << c.name;
    }
}

TEST(ModificationKeys, MatchInTheirOrderOnWholeKeyOrLastByte) {
    const std::vector<KeyCase> cases{
        {"nothing waiting", "", kNone},
        {"F2, the whole key", extendedKey(scan::kF2), kBench},
        {"typed < has F2's code but is not F2", "<", kNone},
        {"F7", extendedKey(scan::kF7), kExit},
        {"typed A shares F7's code and ends the program", "A", kExit},
        {"F1", extendedKey(scan::kF1), kInformation},
        {"typed ; shares F1's code", ";", kInformation},
        {"Left arrow", extendedKey(scan::kLeft), kSwitch},
        {"typed K shares the Left arrow's code", "K", kSwitch},
        {"Tab", "\t", kSwitch},
        {"Enter", "\r", kCalculate},
        {"Space", " ", kCalculate},
        {"f", "f", entry(InputValue::NewF)},
        {"c", "c", entry(InputValue::NewC)},
        {"n", "n", entry(InputValue::OldN)},
        {"i", "i", entry(InputValue::Di)},
        {"l", "l", entry(InputValue::L)},
        {"Right arrow", extendedKey(scan::kRight), kNone},
        {"typed M", "M", kNone},
        {"the screen saver key works only in the other half", kSectionSign, kNone},
        {"Alt+Y", kAltY, kNone},
        {"a", "a", kNone},
        {"q", "q", kNone},
        {"uppercase F", "F", kNone},
        {"uppercase C", "C", kNone},
        {"uppercase Q", "Q", kNone},
        {"uppercase N", "N", kNone},
        {"uppercase I", "I", kNone},
        {"uppercase L", "L", kNone},
        {"an extended key ending in space's code", extendedKey(' '), kNone},
        {"Esc", "\x1b", kNone},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(nelto::modificationCommand(c.key), c.expected) << c.name;
    }
}

}  // namespace
