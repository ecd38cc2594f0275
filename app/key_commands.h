#pragma once
// What a key press means in each half of the main screen.

#include "app/input_value.h"
#include "console/screen/key_press.h"

namespace nelto {

// What a key of a section's key loop asks for.
enum class KeyAction {
    None,           // not a key of this section: poll again
    Exit,           // store the values and end
    Information,    // the information pages
    Bench,          // the bench page
    ScreenSaver,    // the blank screen
    SwitchSection,  // the other half of the main screen
    Calculate,      // run the section's calculation again
    EnterValue,     // type in a value
};

// A matched key: the action and, for EnterValue, which value.
struct KeyCommand {
    KeyAction action = KeyAction::None;
    InputValue value = InputValue::F;
    friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// Matches a key press against the measurement section's keys, in their order. Extended keys
// are recognised by their last byte, so some typed characters share their meaning (";" is F1,
// "M" the Right arrow); F7 alone also needs the leading zero byte, so "A" stays the A entry.
// F2, the bench page, is matched as the whole key in both sections, so "<" means nothing.
KeyCommand measurementCommand(const KeyPress& key);

// Matches a key press against the modification section's keys, in their order. Here F7 is
// recognised by its last byte alone, so a typed "A" ends the program as F7 does.
KeyCommand modificationCommand(const KeyPress& key);

}  // namespace nelto
