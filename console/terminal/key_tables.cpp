#include "console/terminal/key_tables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nelto::keys {
namespace {

// PC scan codes of each named key: plain, with Shift, with Ctrl, with Alt.
struct ScanCodes {
    std::uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<ScanCodes, 23> kScanCodes{{
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {71, 71, 119, 151},    // Home
    {72, 72, 141, 152},    // Up
    {73, 73, 132, 153},    // Page Up
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {79, 79, 117, 159},    // End
    {80, 80, 145, 160},    // Down
    {81, 81, 118, 161},    // Page Down
    {82, 82, 146, 162},    // Insert
    {83, 83, 147, 163},    // Delete
    {15, 15, 15, 15},      // Shift+Tab
}};

template <typename Key, typename Value, std::size_t N>
std::optional<Value> lookUp(const std::array<std::pair<Key, Value>, N>& table, Key key) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [key](const auto& entry) { return entry.first == key; });
    if (it == table.end()) return std::nullopt;
    return it->second;
}

using enum NamedKey;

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
    {'Z', BackTab},
}};

// VT220 numbers: 1 and 7 Home (tmux and the Linux console; rxvt), 4 and 8 End, 11-14 F1-F4
// (rxvt; kitty sends 13 for F3), 15 F5, 17-21 F6-F10, 23 24 F11 F12.
constexpr std::array<std::pair<int, NamedKey>, 20> kTildeKeys{{
    {1, Home}, {2, Insert}, {3, Delete}, {4, End},  {5, PageUp}, {6, PageDown}, {7, Home},
    {8, End},  {11, F1},    {12, F2},    {13, F3},  {14, F4},    {15, F5},      {17, F6},
    {18, F7},  {19, F8},    {20, F9},    {21, F10}, {23, F11},   {24, F12},
}};

constexpr std::array<std::pair<char, NamedKey>, 5> kLinuxConsoleKeys{{
    {'A', F1},
    {'B', F2},
    {'C', F3},
    {'D', F4},
    {'E', F5},
}};

// st 0.9 outside keypad-transmit mode (measured under Xvfb): the editing keys send the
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

// Keypad in application mode (xterm's SS3 forms).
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

// PC scan codes of the keys that type these characters, for Alt combinations.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 52> kAltScanCodes{{
    {'q', 16},  {'w', 17},  {'e', 18},  {'r', 19},  {'t', 20},  {'y', 21},  {'u', 22},  {'i', 23},
    {'o', 24},  {'p', 25},  {'a', 30},  {'s', 31},  {'d', 32},  {'f', 33},  {'g', 34},  {'h', 35},
    {'j', 36},  {'k', 37},  {'l', 38},  {'z', 44},  {'x', 45},  {'c', 46},  {'v', 47},  {'b', 48},
    {'n', 49},  {'m', 50},  {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125},
    {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
    {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53},  {0x7f, 14},
    {0x08, 14}, {'\t', 15}, {'\r', 28}, {0x1b, 1},
}};

// Ctrl with a character that is not a letter.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 9> kCtrlCodes{{
    {'[', 27},
    {'\\', 28},
    {']', 29},
    {'^', 30},
    {'6', 30},
    {'_', 31},
    {'-', 31},
    {'/', 31},
    {'?', 31},
}};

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

char32_t lowerAscii(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

}  // namespace

Modifiers modifiersFromParameter(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return Modifiers{.shift = (bits & 1) != 0,
                     .alt = (bits & (2 | 32)) != 0,
                     .ctrl = (bits & 4) != 0,
                     .capsLock = (bits & 64) != 0};
}

KeyPress namedKeyPress(NamedKey key, Modifiers modifiers) {
    const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(key)];
    if (modifiers.alt) return extendedKey(codes.alt);
    if (modifiers.ctrl) return extendedKey(codes.ctrl);
    if (modifiers.shift) return extendedKey(codes.shift);
    return extendedKey(codes.plain);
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
    const auto scan = lookUp(kAltScanCodes, lowerAscii(character));
    if (!scan) return std::nullopt;
    return extendedKey(*scan);
}

std::optional<KeyPress> ctrlKeyPress(char32_t character) {
    const char32_t c = lowerAscii(character);
    if (c >= 'a' && c <= 'z') return characterKey(static_cast<unsigned char>(c - 'a' + 1));
    if (c == '@' || c == ' ' || c == '2') return extendedKey(3);
    const auto code = lookUp(kCtrlCodes, c);
    if (!code) return std::nullopt;
    return characterKey(*code);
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
