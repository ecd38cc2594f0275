#pragma once
// The edit line of typed entry without its display: what each key does to the text, the cursor
// and the insert mode. Pure, so every key rule can be checked without a screen.

#include <cstddef>
#include <string>
#include <string_view>

#include "console/screen/key_press.h"

namespace nelto {

// The longest line the user can type.
inline constexpr std::size_t kMaxLineLength = 255;

// The line being edited: its characters (code page 437 bytes), the cursor index from 0 to the
// length, and the insert mode (off: a typed character replaces the one under the cursor).
struct EditLine {
    std::string text;
    std::size_t cursor = 0;
    bool insert = false;
};

// What a key means to the line reader.
enum class LineKey {
    Character,     // entered into the line as it is
    Enter,         // ends the entry
    Break,         // Ctrl+C or Ctrl+Break: ends the program
    Backspace,     // removes the character before the cursor (at index 0: the one under it)
    Delete,        // removes the character under the cursor
    Tab,           // blanks up to the next index that is a multiple of 8
    ToggleInsert,  // switches insert mode
    Left,          // one place left
    Right,         // one place right; at the end it enters a blank
    Home,          // to index 0
    End,           // to the end of the line
    WordLeft,      // to the first character of this or the previous word
    WordRight,     // to the first character of the next word, or the end
    EraseToEnd,    // removes everything from the cursor on
    Erase,         // empties the line
    InsertOff,     // only switches insert mode off
    Ignored,       // does nothing at all, silently
    Bell,          // rings the bell and does nothing else
};

// The meaning of a key press: character codes by the typed character, extended keys by scan code.
LineKey classifyKey(const KeyPress& key);

// The outcome of an edit: the first index whose character changed or that the line no longer
// covers (npos when the text is unchanged), and whether a character was refused because the line
// was full.
struct Edit {
    std::size_t firstChanged = std::string::npos;
    bool refused = false;
};

// Enters characters at the cursor by the insert mode. All of them or, when they would make the
// line longer than kMaxLineLength, none (refused): a group typed ahead is taken whole or not.
Edit enterCharacters(EditLine& line, std::string_view characters);

// Carries out an editing key (every LineKey except Character, Enter, Break, Ignored and Bell).
Edit applyKey(EditLine& line, LineKey key);

}  // namespace nelto
