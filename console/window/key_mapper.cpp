/*
 * Translates SDL key-down and text input events into KeyEvents. A key-down is tried as Ctrl+Pause,
 * then against the key table, then as a Ctrl or Alt combination, and adds one event even when
 * nothing matches. Plain characters arrive in the text event that follows, so typing "a" adds an
 * event without a key press and then one with the character. The two paths share dropText_, which
 * relies on SDL sending the key-down before its text.
 */
#include "console/window/key_mapper.h"

#include <optional>
#include <string_view>

#include "console/screen/cp437.h"
#include "console/screen/key_press.h"
#include "console/screen/pc_keyboard.h"
#include "console/screen/utf8.h"

namespace nelto {
namespace {

// The keys that give a PC key code of their own.
constexpr std::pair<SDL_Scancode, pc::Key> kKeys[] = {
    {SDL_SCANCODE_F1, pc::Key::F1},
    {SDL_SCANCODE_F2, pc::Key::F2},
    {SDL_SCANCODE_F3, pc::Key::F3},
    {SDL_SCANCODE_F4, pc::Key::F4},
    {SDL_SCANCODE_F5, pc::Key::F5},
    {SDL_SCANCODE_F6, pc::Key::F6},
    {SDL_SCANCODE_F7, pc::Key::F7},
    {SDL_SCANCODE_F8, pc::Key::F8},
    {SDL_SCANCODE_F9, pc::Key::F9},
    {SDL_SCANCODE_F10, pc::Key::F10},
    {SDL_SCANCODE_F11, pc::Key::F11},
    {SDL_SCANCODE_F12, pc::Key::F12},
    {SDL_SCANCODE_HOME, pc::Key::Home},
    {SDL_SCANCODE_UP, pc::Key::Up},
    {SDL_SCANCODE_PAGEUP, pc::Key::PageUp},
    {SDL_SCANCODE_LEFT, pc::Key::Left},
    {SDL_SCANCODE_RIGHT, pc::Key::Right},
    {SDL_SCANCODE_END, pc::Key::End},
    {SDL_SCANCODE_DOWN, pc::Key::Down},
    {SDL_SCANCODE_PAGEDOWN, pc::Key::PageDown},
    {SDL_SCANCODE_INSERT, pc::Key::Insert},
    {SDL_SCANCODE_DELETE, pc::Key::Delete},
    {SDL_SCANCODE_RETURN, pc::Key::Enter},
    {SDL_SCANCODE_KP_ENTER, pc::Key::KeypadEnter},
    {SDL_SCANCODE_TAB, pc::Key::Tab},
    {SDL_SCANCODE_ESCAPE, pc::Key::Escape},
    {SDL_SCANCODE_BACKSPACE, pc::Key::Backspace},
};

// The keypad without Num Lock: the same keys as the separate block.
constexpr std::pair<SDL_Scancode, SDL_Scancode> kKeypad[] = {
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},   {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP}, {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},  {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},   {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT}, {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
};

// With Num Lock on, keypad 7 stays KP_7, which the key table does not list, so its digit comes
// from text input. With it off, the key becomes Home.
SDL_Scancode withoutNumLock(const SDL_Keysym& key) {
    if (key.mod & KMOD_NUM) return key.scancode;
    for (const auto& [keypad, block] : kKeypad) {
        if (key.scancode == keypad) return block;
    }
    return key.scancode;
}

std::optional<KeyPress> tableKey(const SDL_Keysym& key) {
    const SDL_Scancode scancode = withoutNumLock(key);
    for (const auto& [sdl, pcKey] : kKeys) {
        if (sdl != scancode) continue;
        return pc::keyPress(pcKey, {.shift = (key.mod & KMOD_SHIFT) != 0,
                                    .alt = (key.mod & KMOD_ALT) != 0,
                                    .ctrl = (key.mod & KMOD_CTRL) != 0});
    }
    return std::nullopt;
}

// The letter a-z of a key: by the layout's key code, or by position where the layout's
// letters are not Latin.
std::optional<int> letterOf(const SDL_Keysym& key) {
    // The result is 0 for a to 25 for z.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a;
    // On a Russian layout the key at position A has the code 0x444, so its position gives 0. An
    // ASCII code that is no letter, such as the comma at position M on a French layout, gives
    // nothing.
    const bool latinLayout = key.sym < 0x80;
    if (!latinLayout && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return key.scancode - SDL_SCANCODE_A;
    }
    return std::nullopt;
}

// Ctrl or the left Alt with a letter or digit. Right Alt is left to text input: on many
// layouts it is AltGr, which types characters. Ctrl with Alt is left alone for the same reason.
std::optional<KeyPress> comboKey(const SDL_Keysym& key) {
    const bool ctrl = key.mod & KMOD_CTRL;
    const bool alt = key.mod & KMOD_LALT;
    // Equal means neither is held or both are; either way the key is left to text input.
    if (ctrl == alt) return std::nullopt;
    if (const auto letter = letterOf(key)) {
        const char32_t character = U'a' + static_cast<char32_t>(*letter);
        return ctrl ? pc::ctrlCharacter(character) : pc::altCharacter(character);
    }
    // SDL's codes for the digit keys are their ASCII characters, so the code is passed on as it
    // is. Ctrl with a digit gives nothing.
    if (alt && key.sym >= SDLK_0 && key.sym <= SDLK_9) {
        return pc::altCharacter(static_cast<char32_t>(key.sym));
    }
    return std::nullopt;
}

// Pause counts by position or by the layout's key code. Without Ctrl it is in no table and ends as
// an event without a key press.
bool isBreak(const SDL_Keysym& key) {
    return (key.mod & KMOD_CTRL) && (key.scancode == SDL_SCANCODE_PAUSE || key.sym == SDLK_PAUSE);
}

}  // namespace

void KeyMapper::translate(const SDL_Event& event, std::vector<KeyEvent>& events) {
    if (event.type == SDL_KEYDOWN) keyDown(event.key.keysym, events);
    if (event.type == SDL_TEXTINPUT) text(event.text.text, events);
}

void KeyMapper::keyDown(const SDL_Keysym& key, std::vector<KeyEvent>& events) {
    std::optional<KeyPress> code = isBreak(key) ? extendedKey(scan::kBreak) : tableKey(key);
    if (!code) code = comboKey(key);
    // Assigned on every key-down, not just set, because F1 brings no text to use up the flag and
    // the next typed character would be lost.
    dropText_ = code.has_value();
    events.push_back(KeyEvent{code.value_or(KeyPress{})});
}

void KeyMapper::text(const char* utf8, std::vector<KeyEvent>& events) {
    // One whole text event is dropped, then the flag is cleared.
    if (dropText_) {
        dropText_ = false;
        return;
    }
    const std::string_view text(utf8);
    // The vector may already hold events from earlier calls; only those from this index on belong
    // to this text.
    const std::size_t before = events.size();
    // The loop has no step of its own and relies on decodeUtf8 to move pos forward.
    for (std::size_t pos = 0; pos < text.size();) {
        const auto ch = decodeUtf8(text, pos);
        const auto code = ch ? unicodeToTypedCode(*ch) : std::nullopt;
        // A character that gives no code is skipped.
        if (code) events.push_back(KeyEvent{characterKey(*code)});
    }
    // Counts the events added, not the characters received: a text of two characters of which one
    // has no code is not a paste.
    if (events.size() - before > 1) {
        ++pastes_;
        for (std::size_t i = before; i < events.size(); ++i) events[i].paste = pastes_;
    }
}

}  // namespace nelto
