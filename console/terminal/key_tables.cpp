#include "console/terminal/key_tables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nelto::keys {
namespace {

template <typename Key, typename Value, std::size_t N>
std::optional<Value> lookUp(const std::array<std::pair<Key, Value>, N>& table, Key key) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [key](const auto& entry) { return entry.first == key; });
    if (it == table.end()) return std::nullopt;
    return it->second;
}

using enum pc::Key;
constexpr NamedKey kBackTab = NamedKey::backTab();

// Source: xterm's control sequences (PC-style function keys).
// xterm: CSI A..D (cursor), H F (Home, End), P Q R S (F1-F4 with modifiers, and SS3 P..S
// without), Z (Shift+Tab). The same letters follow SS3 in application cursor mode.
constexpr std::array<std::pair<char, NamedKey>, 11> kLetterKeys{{
    {'A', Up},
    {'B', Down},
    {'C', Right},
    {'D', Left},
    {'H', Home},
    {'F', End},
    {'P', F1},
    {'Q', F2},
    {'R', F3},
    {'S', F4},
    {'Z', kBackTab},
}};

// Source: xterm's control sequences (VT220-style function keys), rxvt's and tmux's key lists.
// VT220 numbers: 1 and 7 Home (tmux and the Linux console; rxvt), 4 and 8 End, 11-14 F1-F4
// (rxvt; kitty sends 13 for F3), 15 F5, 17-21 F6-F10, 23 24 F11 F12.
constexpr std::array<std::pair<int, NamedKey>, 20> kTildeKeys{{
    {1, Home}, {2, Insert}, {3, Delete}, {4, End},  {5, PageUp}, {6, PageDown}, {7, Home},
    {8, End},  {11, F1},    {12, F2},    {13, F3},  {14, F4},    {15, F5},      {17, F6},
    {18, F7},  {19, F8},    {20, F9},    {21, F10}, {23, F11},   {24, F12},
}};

// Source: the Linux console's codes (console_codes): F1-F5 as CSI [ A to CSI [ E.
constexpr std::array<std::pair<char, NamedKey>, 5> kLinuxConsoleKeys{{
    {'A', F1},
    {'B', F2},
    {'C', F3},
    {'D', F4},
    {'E', F5},
}};

// Source: st 0.9 itself, measured under Xvfb.
// st 0.9 outside keypad-transmit mode: the editing keys send the
// sequences that insert, delete and erase on a terminal. (In that mode they send CSI 2 ~,
// CSI 3 ~, CSI 1;5F and so on, like xterm.)
struct BareEditing {
    int parameter;  // -1: none
    char final;
    NamedKey key;
    Modifiers modifiers;
};
constexpr std::array<BareEditing, 8> kBareEditingKeys{{
    {4, 'h', Insert, {}},               // IRM on
    {-1, 'P', Delete, {}},              // DCH
    {-1, 'J', End, {.ctrl = true}},     // ED: erase below
    {2, 'J', Home, {.shift = true}},    // ED: erase all
    {-1, 'K', End, {.shift = true}},    // EL: erase to the right
    {2, 'K', Delete, {.shift = true}},  // EL: erase the line
    {-1, 'L', Insert, {.ctrl = true}},  // IL
    {-1, 'M', Delete, {.ctrl = true}},  // DL
}};

// Source: xterm's control sequences (VT220-style keypad in application mode, SS3 forms).
constexpr std::array<std::pair<char, std::uint8_t>, 17> kKeypadCharacters{{
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    {'X', '='},
}};

// Source: xterm's and the Linux console's Alt as an ESC prefix.
// Alt with a control byte, as terminals send it after ESC: Backspace, Enter, Esc, and Tab, which
// the Linux console sends for Shift+Tab.
constexpr std::array<std::pair<char32_t, KeyPress (*)()>, 5> kAltControlKeys{{
    {0x7f, [] { return pc::keyPress(pc::Key::Backspace, {.alt = true}); }},
    {0x08, [] { return pc::keyPress(pc::Key::Backspace, {.alt = true}); }},
    {'\r', [] { return pc::keyPress(pc::Key::Enter, {.alt = true}); }},
    {0x1b, [] { return pc::keyPress(pc::Key::Escape, {.alt = true}); }},
    {'\t', [] { return pc::keyPress(pc::Key::Tab, {.shift = true}); }},
}};

// Source: the kitty keyboard protocol (its table of functional key codes).
// Kitty key codes of the keypad that type characters (57399 KP_0 ... 57416 KP_SEPARATOR).
constexpr std::u32string_view kKittyKeypadCharacters = U"0123456789./*-+\r=,";

// Kitty key codes of the keypad's cursor block, from 57417 (KP_LEFT) on.
constexpr std::array<NamedKey, 10> kKittyKeypadNamed{
    Left, Right, Up, Down, PageUp, PageDown, Home, End, Insert, Delete,
};

constexpr std::uint32_t kKittyKeypadFirst = 57399;
constexpr std::uint32_t kKittyKeypadNamedFirst = 57417;
constexpr std::uint32_t kKittyKeypadBegin = 57427;
constexpr std::uint32_t kKittyCapsLock = 57358, kKittyNumLock = 57360;
constexpr std::uint32_t kKittyPause = 57362;
constexpr std::uint32_t kKittyModifierFirst = 57441, kKittyModifierLast = 57454;
constexpr std::uint32_t kKittyPrivateFirst = 57344, kKittyPrivateLast = 63743;

}  // namespace

Modifiers modifiersFromParameter(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return Modifiers{.shift = (bits & 1) != 0,
                     .alt = (bits & (2 | 32)) != 0,
                     .ctrl = (bits & 4) != 0,
                     .capsLock = (bits & 64) != 0};
}

KeyPress namedKeyPress(NamedKey key, Modifiers modifiers) {
    const pc::Modifiers held{
        .shift = modifiers.shift, .alt = modifiers.alt, .ctrl = modifiers.ctrl};
    if (key.isBackTab) return pc::keyPress(pc::Key::Tab, {.shift = true, .alt = held.alt});
    return pc::keyPress(key.key, held);
}

std::optional<NamedKey> letterKey(char final) {
    return lookUp(kLetterKeys, final);
}

std::optional<NamedKey> tildeKey(int number) {
    return lookUp(kTildeKeys, number);
}

std::optional<NamedKey> linuxConsoleKey(char final) {
    return lookUp(kLinuxConsoleKeys, final);
}

std::optional<KeyPress> bareEditingKey(int parameter, char final) {
    for (const BareEditing& entry : kBareEditingKeys) {
        if (entry.parameter == parameter && entry.final == final) {
            return namedKeyPress(entry.key, entry.modifiers);
        }
    }
    return std::nullopt;
}

std::optional<std::uint8_t> keypadCharacter(char final) {
    return lookUp(kKeypadCharacters, final);
}

std::optional<KeyPress> altKeyPress(char32_t character) {
    if (const auto control = lookUp(kAltControlKeys, character)) return (*control)();
    return pc::altCharacter(character);
}

std::optional<KeyPress> ctrlKeyPress(char32_t character) {
    return pc::ctrlCharacter(character);
}

KittyKey kittyKey(std::uint32_t code) {
    if (code == kKittyPause) return {KittyKind::Pause};
    if ((code >= kKittyCapsLock && code <= kKittyNumLock) ||
        (code >= kKittyModifierFirst && code <= kKittyModifierLast)) {
        return {KittyKind::ModifierKey};
    }
    if (code >= kKittyKeypadFirst && code < kKittyKeypadNamedFirst) {
        return {KittyKind::Keypad, F1, kKittyKeypadCharacters[code - kKittyKeypadFirst]};
    }
    if (code >= kKittyKeypadNamedFirst && code < kKittyKeypadBegin) {
        return {KittyKind::Named, kKittyKeypadNamed[code - kKittyKeypadNamedFirst]};
    }
    if (code >= kKittyPrivateFirst && code <= kKittyPrivateLast) return {KittyKind::Other};
    return {KittyKind::Character};
}

}  // namespace nelto::keys
