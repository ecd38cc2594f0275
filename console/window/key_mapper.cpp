#include "console/window/key_mapper.h"

#include <optional>
#include <string_view>

#include "console/screen/cp437.h"
#include "console/screen/key_press.h"

namespace nelto {
namespace {

// A key press as a number: a character code 0-255, or kExtended + scan code; kNone for none.
constexpr int kNone = -1;
constexpr int kExtended = 0x100;
constexpr int ext(int scanCode) {
    return kExtended | scanCode;
}

// What a key gives alone and with Shift, Ctrl or Alt (kNone: as alone). The scan codes are
// those of the PC keyboard's extended key codes.
struct KeyRow {
    SDL_Scancode scancode;
    int plain, shift, ctrl, alt;
};

constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_F1, ext(59), ext(84), ext(94), ext(104)},
    {SDL_SCANCODE_F2, ext(60), ext(85), ext(95), ext(105)},
    {SDL_SCANCODE_F3, ext(61), ext(86), ext(96), ext(106)},
    {SDL_SCANCODE_F4, ext(62), ext(87), ext(97), ext(107)},
    {SDL_SCANCODE_F5, ext(63), ext(88), ext(98), ext(108)},
    {SDL_SCANCODE_F6, ext(64), ext(89), ext(99), ext(109)},
    {SDL_SCANCODE_F7, ext(65), ext(90), ext(100), ext(110)},
    {SDL_SCANCODE_F8, ext(66), ext(91), ext(101), ext(111)},
    {SDL_SCANCODE_F9, ext(67), ext(92), ext(102), ext(112)},
    {SDL_SCANCODE_F10, ext(68), ext(93), ext(103), ext(113)},
    {SDL_SCANCODE_F11, ext(133), ext(135), ext(137), ext(139)},
    {SDL_SCANCODE_F12, ext(134), ext(136), ext(138), ext(140)},
    {SDL_SCANCODE_HOME, ext(71), kNone, ext(119), ext(151)},
    {SDL_SCANCODE_UP, ext(72), kNone, ext(141), ext(152)},
    {SDL_SCANCODE_PAGEUP, ext(73), kNone, ext(132), ext(153)},
    {SDL_SCANCODE_LEFT, ext(75), kNone, ext(115), ext(155)},
    {SDL_SCANCODE_RIGHT, ext(77), kNone, ext(116), ext(157)},
    {SDL_SCANCODE_END, ext(79), kNone, ext(117), ext(159)},
    {SDL_SCANCODE_DOWN, ext(80), kNone, ext(145), ext(154)},
    {SDL_SCANCODE_PAGEDOWN, ext(81), kNone, ext(118), ext(161)},
    {SDL_SCANCODE_INSERT, ext(82), kNone, ext(146), ext(162)},
    {SDL_SCANCODE_DELETE, ext(83), kNone, ext(147), ext(163)},
    {SDL_SCANCODE_RETURN, 13, kNone, 10, ext(28)},
    {SDL_SCANCODE_KP_ENTER, 13, kNone, 10, ext(166)},
    {SDL_SCANCODE_TAB, 9, ext(15), ext(148), ext(165)},
    {SDL_SCANCODE_ESCAPE, 27, kNone, kNone, ext(1)},
    {SDL_SCANCODE_BACKSPACE, 8, kNone, 127, ext(14)},
};

// The keypad without Num Lock: the same keys as the separate block.
constexpr std::pair<SDL_Scancode, SDL_Scancode> kKeypad[] = {
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},   {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP}, {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},  {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},   {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT}, {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
};

// Alt with a letter a-z, and with a digit 1-9, 0.
constexpr std::string_view kAltLetterScans =
    "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1f\x14\x16\x2f"
    "\x11\x2d\x15\x2c";
constexpr int kAltDigitOne = 120;

KeyPress toKeyPress(int key) {
    return key & kExtended ? extendedKey(static_cast<unsigned char>(key & 0xFF))
                           : characterKey(static_cast<unsigned char>(key));
}

SDL_Scancode withoutNumLock(const SDL_Keysym& key) {
    if (key.mod & KMOD_NUM) return key.scancode;
    for (const auto& [keypad, block] : kKeypad) {
        if (key.scancode == keypad) return block;
    }
    return key.scancode;
}

std::optional<int> tableKey(const SDL_Keysym& key) {
    const SDL_Scancode scancode = withoutNumLock(key);
    for (const KeyRow& row : kKeys) {
        if (row.scancode != scancode) continue;
        const int chosen = (key.mod & KMOD_CTRL)    ? row.ctrl
                           : (key.mod & KMOD_ALT)   ? row.alt
                           : (key.mod & KMOD_SHIFT) ? row.shift
                                                    : row.plain;
        return chosen == kNone ? row.plain : chosen;
    }
    return std::nullopt;
}

// The letter a-z of a key: by the layout's key code, or by position where the layout's
// letters are not Latin.
std::optional<int> letterOf(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a;
    const bool latinLayout = key.sym < 0x80;
    if (!latinLayout && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return key.scancode - SDL_SCANCODE_A;
    }
    return std::nullopt;
}

// Ctrl or the left Alt with a letter or digit. Right Alt is left to text input: on many
// layouts it is AltGr, which types characters. Ctrl with Alt is left alone for the same reason.
std::optional<int> comboKey(const SDL_Keysym& key) {
    const bool ctrl = key.mod & KMOD_CTRL;
    const bool alt = key.mod & KMOD_LALT;
    if (ctrl == alt) return std::nullopt;
    if (const auto letter = letterOf(key)) {
        return ctrl ? 1 + *letter : ext(kAltLetterScans[static_cast<std::size_t>(*letter)]);
    }
    if (alt && key.sym >= SDLK_1 && key.sym <= SDLK_9) return ext(kAltDigitOne + key.sym - SDLK_1);
    if (alt && key.sym == SDLK_0) return ext(kAltDigitOne + 9);
    return std::nullopt;
}

bool isBreak(const SDL_Keysym& key) {
    return (key.mod & KMOD_CTRL) && (key.scancode == SDL_SCANCODE_PAUSE || key.sym == SDLK_PAUSE);
}

// One character of UTF-8 text; advances pos. Malformed bytes give nothing.
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return std::nullopt;
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        ch = (ch << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    return ch;
}

}  // namespace

void KeyMapper::translate(const SDL_Event& event, std::vector<KeyEvent>& events) {
    if (event.type == SDL_KEYDOWN) keyDown(event.key.keysym, events);
    if (event.type == SDL_TEXTINPUT) text(event.text.text, events);
}

void KeyMapper::keyDown(const SDL_Keysym& key, std::vector<KeyEvent>& events) {
    std::optional<int> code = isBreak(key) ? std::optional<int>(ext(scan::kBreak)) : tableKey(key);
    if (!code) code = comboKey(key);
    dropText_ = code.has_value();
    events.push_back(KeyEvent{code ? toKeyPress(*code) : KeyPress{}});
}

void KeyMapper::text(const char* utf8, std::vector<KeyEvent>& events) {
    if (dropText_) {
        dropText_ = false;
        return;
    }
    const std::string_view text(utf8);
    const std::size_t before = events.size();
    for (std::size_t pos = 0; pos < text.size();) {
        const auto ch = nextCharacter(text, pos);
        const auto code = ch ? unicodeToTypedCode(*ch) : std::nullopt;
        if (code) events.push_back(KeyEvent{characterKey(*code)});
    }
    if (events.size() - before > 1) {
        ++pastes_;
        for (std::size_t i = before; i < events.size(); ++i) events[i].paste = pastes_;
    }
}

}  // namespace nelto
