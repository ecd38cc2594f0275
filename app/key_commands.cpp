#include "app/key_commands.h"

#include <array>
#include <span>

namespace nelto {
namespace {

// How a rule looks at the key press.
enum class KeyTest {
    ExtendedCode,  // the last byte is the code and the first byte is 0
    LastCode,      // the last byte is the code
    WholeKey,      // the key press is exactly the one character with the code
};

struct KeyRule {
    KeyTest test;
    int code;
    KeyCommand command;
};

constexpr KeyCommand kExit{KeyAction::Exit};
constexpr KeyCommand kInformation{KeyAction::Information};
constexpr KeyCommand kScreenSaver{KeyAction::ScreenSaver};
constexpr KeyCommand kSwitch{KeyAction::SwitchSection};
constexpr KeyCommand kCalculate{KeyAction::Calculate};

constexpr KeyCommand enter(InputValue value) {
    return KeyCommand{KeyAction::EnterValue, value};
}

constexpr std::array kMeasurementRules{
    KeyRule{KeyTest::ExtendedCode, 65, kExit},     // F7
    KeyRule{KeyTest::LastCode, 59, kInformation},  // F1, ";"
    KeyRule{KeyTest::LastCode, 77, kSwitch},       // Right arrow, "M"
    KeyRule{KeyTest::LastCode, 9, kSwitch},        // Tab
    KeyRule{KeyTest::WholeKey, 'f', enter(InputValue::F)},
    KeyRule{KeyTest::WholeKey, 'c', enter(InputValue::C)},
    KeyRule{KeyTest::WholeKey, 'q', enter(InputValue::Qc)},
    KeyRule{KeyTest::WholeKey, 'a', enter(InputValue::A)},
    KeyRule{KeyTest::WholeKey, 'A', enter(InputValue::A)},
    KeyRule{KeyTest::LastCode, 21, kScreenSaver},  // Ctrl+U, the section sign, Alt+Y
};

constexpr std::array kModificationRules{
    KeyRule{KeyTest::LastCode, 65, kExit},         // F7, "A"
    KeyRule{KeyTest::LastCode, 59, kInformation},  // F1, ";"
    KeyRule{KeyTest::LastCode, 75, kSwitch},       // Left arrow, "K"
    KeyRule{KeyTest::LastCode, 9, kSwitch},        // Tab
    KeyRule{KeyTest::LastCode, 13, kCalculate},    // Enter
    KeyRule{KeyTest::WholeKey, ' ', kCalculate},   // Space
    KeyRule{KeyTest::WholeKey, 'f', enter(InputValue::NewF)},
    KeyRule{KeyTest::WholeKey, 'c', enter(InputValue::NewC)},
    KeyRule{KeyTest::WholeKey, 'n', enter(InputValue::OldN)},
    KeyRule{KeyTest::WholeKey, 'i', enter(InputValue::Di)},
    KeyRule{KeyTest::WholeKey, 'l', enter(InputValue::L)},
};

bool matches(const KeyRule& rule, const KeyPress& key) {
    switch (rule.test) {
        case KeyTest::ExtendedCode:
            return lastCode(key) == rule.code && key.front() == '\0';
        case KeyTest::LastCode:
            return lastCode(key) == rule.code;
        case KeyTest::WholeKey:
            return key.size() == 1 && lastCode(key) == rule.code;
    }
    return false;
}

KeyCommand firstMatch(std::span<const KeyRule> rules, const KeyPress& key) {
    for (const KeyRule& rule : rules) {
        if (matches(rule, key)) return rule.command;
    }
    return {};
}

}  // namespace

KeyCommand measurementCommand(const KeyPress& key) {
    return firstMatch(kMeasurementRules, key);
}

KeyCommand modificationCommand(const KeyPress& key) {
    return firstMatch(kModificationRules, key);
}

}  // namespace nelto
