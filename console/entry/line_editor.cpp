/*
 * Applies keys to the edit line: a key press is first classified, then either its characters are
 * entered or its editing action is carried out. Both ways return an Edit, from which the caller
 * learns where to redraw and whether the line was full. The functions here keep the cursor between
 * 0 and the text's length and the text within kMaxLineLength, and rely on finding the line in that
 * state.
 */
#include "console/entry/line_editor.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nelto {
namespace {

using enum LineKey;

// Keys with a character code below 32; codes 32 to 255 are all entered as characters.
// clang-format off
constexpr std::array<LineKey, 32> kControlCodes = {
    Bell, Character, WordLeft, Break, Character, EraseToEnd, WordRight, Bell,  // 0-7
    Backspace, Tab, InsertOff, Home, Bell, Enter, End, Character,  // 8-15
    Character, Character, ToggleInsert, Character, Ignored, Erase, Character, Character,  // 16-23
    Character, Character, Character, Erase, Right, Left, Bell, Bell,  // 24-31
};
// clang-format on

// Extended keys by scan code; every scan code not listed rings the bell.
constexpr std::array<std::pair<unsigned char, LineKey>, 22> kExtendedKeyMeanings = {{
    {scan::kDelete, Delete},     {scan::kInsert, ToggleInsert}, {scan::kLeft, Left},
    {scan::kRight, Right},       {scan::kHome, Home},           {scan::kEnd, End},
    {scan::kCtrlLeft, WordLeft}, {scan::kCtrlRight, WordRight}, {scan::kCtrlEnd, EraseToEnd},
    {scan::kBreak, Break},       {scan::kF1, Ignored},          {scan::kF2, Ignored},
    {scan::kF3, Ignored},        {scan::kF4, Ignored},          {scan::kF5, Ignored},
    {scan::kF6, Ignored},        {scan::kF7, Ignored},          {scan::kF8, Ignored},
    {scan::kF9, Ignored},        {scan::kF10, Ignored},         {scan::kF11, Ignored},
    {scan::kF12, Ignored},
}};

constexpr std::size_t kTabWidth = 8;

bool isWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// How much longer the line gets when n characters are entered at the cursor.
std::size_t growth(const EditLine& line, std::size_t n) {
    // Replacing lengthens the line only by what runs past its end: 5 characters at cursor 8 of a
    // 10-character line add 3.
    if (line.insert) return n;
    const std::size_t end = line.cursor + n;
    return end > line.text.size() ? end - line.text.size() : 0;
}

// Enters one character by the insert mode; false when the line is full.
bool put(EditLine& line, char c) {
    // A full line still accepts a character that replaces another one.
    if (growth(line, 1) > 0 && line.text.size() >= kMaxLineLength) return false;
    if (line.insert || line.cursor == line.text.size()) {
        line.text.insert(line.cursor, 1, c);
    } else {
        line.text[line.cursor] = c;
    }
    ++line.cursor;
    return true;
}

// The cursor stays where it is, and an index at the end of the text changes nothing.
Edit removeAt(EditLine& line, std::size_t index) {
    if (index >= line.text.size()) return {};
    line.text.erase(index, 1);
    return Edit{index};
}

Edit backspace(EditLine& line) {
    // The cursor is unsigned, so it must not be decremented at 0.
    if (line.cursor == 0) return removeAt(line, 0);
    --line.cursor;
    return removeAt(line, line.cursor);
}

Edit tab(EditLine& line) {
    Edit edit{line.cursor};
    // From cursor 5 this is 3 blanks, from cursor 8 a full 8. With insert mode off they overwrite
    // the text they pass.
    const std::size_t blanks = kTabWidth - line.cursor % kTabWidth;
    // Blanks entered before the line filled up stay, so an edit can be both changed and refused.
    for (std::size_t i = 0; i < blanks && !edit.refused; ++i) edit.refused = !put(line, ' ');
    if (line.cursor == edit.firstChanged) edit.firstChanged = std::string::npos;
    return edit;
}

Edit right(EditLine& line) {
    if (line.cursor < line.text.size()) {
        ++line.cursor;
        return {};
    }
    // put has already advanced the cursor, so the new blank is one index back.
    return put(line, ' ') ? Edit{line.cursor - 1} : Edit{std::string::npos, true};
}

// Skips separators first, then the word before them: in "ab, cd" cursor 4 goes to 0, while cursor
// 5, inside the second word, goes to 4.
void wordLeft(EditLine& line) {
    std::size_t i = line.cursor;
    while (i > 0 && !isWordCharacter(line.text[i - 1])) --i;
    while (i > 0 && isWordCharacter(line.text[i - 1])) --i;
    line.cursor = i;
}

// The reverse order, rest of the word and then separators, ends on a word's start: in "ab, cd"
// cursor 0 goes to 4.
void wordRight(EditLine& line) {
    std::size_t i = line.cursor;
    while (i < line.text.size() && isWordCharacter(line.text[i])) ++i;
    while (i < line.text.size() && !isWordCharacter(line.text[i])) ++i;
    line.cursor = i;
}

Edit truncateAt(EditLine& line, std::size_t index) {
    if (index >= line.text.size()) return {};
    line.text.resize(index);
    return Edit{index};
}

// The keys that also switch insert mode off.
bool endsInsertMode(LineKey key) {
    switch (key) {
        case Enter:
        case Left:
        case Right:
        case Home:
        case End:
        case WordLeft:
        case WordRight:
        case EraseToEnd:
        case Erase:
        case InsertOff:
            return true;
        default:
            return false;
    }
}

}  // namespace

LineKey classifyKey(const KeyPress& key) {
    if (key.size() == 1) {
        // Unsigned, because a plain char may be negative for codes from 128 on and would not
        // compare as a character code.
        const auto code = static_cast<unsigned char>(key[0]);
        return code < kControlCodes.size() ? kControlCodes[code] : Character;
    }
    if (!isExtended(key)) return Bell;
    const auto code = static_cast<unsigned char>(key[1]);
    for (const auto& [scanCode, meaning] : kExtendedKeyMeanings) {
        if (scanCode == code) return meaning;
    }
    return Bell;
}

Edit enterCharacters(EditLine& line, std::string_view characters) {
    if (characters.empty()) return {};
    // Checked for the whole group before anything is entered: 6 characters inserted into a line of
    // 250 would make 256, so none is taken.
    if (line.text.size() + growth(line, characters.size()) > kMaxLineLength) {
        return Edit{std::string::npos, true};
    }
    const Edit edit{line.cursor};
    // The check above leaves room for each character, so put's result needs no test.
    for (char c : characters) put(line, c);
    return edit;
}

Edit applyKey(EditLine& line, LineKey key) {
    // Done before the action. InsertOff has no case below because this is its whole effect.
    if (endsInsertMode(key)) line.insert = false;
    switch (key) {
        case Backspace:
            return backspace(line);
        case Delete:
            return removeAt(line, line.cursor);
        case Tab:
            return tab(line);
        case ToggleInsert:
            line.insert = !line.insert;
            return {};
        case Left:
            if (line.cursor > 0) --line.cursor;
            return {};
        case Right:
            return right(line);
        case Home:
            line.cursor = 0;
            return {};
        case End:
            line.cursor = line.text.size();
            return {};
        case WordLeft:
            wordLeft(line);
            return {};
        case WordRight:
            wordRight(line);
            return {};
        case EraseToEnd:
            return truncateAt(line, line.cursor);
        case Erase:
            // The cursor moves first so that it is not left beyond the emptied text.
            line.cursor = 0;
            return truncateAt(line, 0);
        default:
            return {};
    }
}

}  // namespace nelto
