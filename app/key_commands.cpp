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
constexpr KeyCommand kBench{KeyAction::Bench};
constexpr KeyCommand kScreenSaver{KeyAction::ScreenSaver};
constexpr KeyCommand kSwitch{KeyAction::SwitchSection};
constexpr KeyCommand kCalculate{KeyAction::Calculate};

constexpr KeyCommand enter(InputValue value) {
    return KeyCommand{KeyAction::EnterValue, value};
}

constexpr std::array kMeasurementRules{
    KeyRule{KeyTest::ExtendedCode, scan::kF2, kBench},
    KeyRule{KeyTest::ExtendedCode, scan::kF7, kExit},
    KeyRule{KeyTest::LastCode, scan::kF1, kInformation},  // also ";"
    KeyRule{KeyTest::LastCode, scan::kRight, kSwitch},    // also "M"
    KeyRule{KeyTest::LastCode, code::kTab, kSwitch},
    KeyRule{KeyTest::WholeKey, 'f', enter(InputValue::F)},
    KeyRule{KeyTest::WholeKey, 'c', enter(InputValue::C)},
    KeyRule{KeyTest::WholeKey, 'q', enter(InputValue::Qc)},
    KeyRule{KeyTest::WholeKey, 'a', enter(InputValue::A)},
    KeyRule{KeyTest::WholeKey, 'A', enter(InputValue::A)},
    KeyRule{KeyTest::LastCode, code::kScreenSaver, kScreenSaver},  // also the section sign, Alt+Y
};

constexpr std::array kModificationRules{
    KeyRule{KeyTest::ExtendedCode, scan::kF2, kBench},
    KeyRule{KeyTest::LastCode, scan::kF7, kExit},         // also "A"
    KeyRule{KeyTest::LastCode, scan::kF1, kInformation},  // also ";"
    KeyRule{KeyTest::LastCode, scan::kLeft, kSwitch},     // also "K"
    KeyRule{KeyTest::LastCode, code::kTab, kSwitch},
    KeyRule{KeyTest::LastCode, code::kEnter, kCalculate},
    KeyRule{KeyTest::WholeKey, code::kSpace, kCalculate},
    KeyRule{KeyTest::WholeKey, 'f', enter(InputValue::NewF)},
    KeyRule{KeyTest::WholeKey, 'c', enter(InputValue::NewC)},
    KeyRule{KeyTest::WholeKey, 'n', enter(InputValue::OldN)},
    KeyRule{KeyTest::WholeKey, 'i', enter(InputValue::Di)},
    KeyRule{KeyTest::WholeKey, 'l', enter(InputValue::L)},
};

// ExtendedCode reads the first character, so the press must not be empty; the key loops in Program
// poll again on an empty one before asking for a command.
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
