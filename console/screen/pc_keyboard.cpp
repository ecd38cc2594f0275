/*
 * Turns keys and modified characters into key presses by table lookup. Keys with a code of their
 * own go through keyPress, which picks one column of the key's row and falls back to the plain
 * column. Characters typed with Alt or Ctrl go through altCharacter and ctrlCharacter, which fold
 * ASCII capitals first and give nothing when no code exists. The tables are constant, so calls
 * share no changing state.
 */
#include "console/screen/pc_keyboard.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nelto::pc {
namespace {

// A key press as a number: a character code 0-255, or kExtended + scan code; kPlain for "as the
// key alone".
constexpr int kExtended = 0x100;
// Must be replaced before toKeyPress: -1 has the kExtended bit set and would come out as an
// extended key with scan code 255.
constexpr int kPlain = -1;
// The flag lies above the low byte, so scan codes up to 255 survive: ext(59) is 315, and 315 &
// 0xFF is 59 again.
constexpr int ext(int scanCode) {
    return kExtended | scanCode;
}

// What each key gives alone and with Shift, Ctrl or Alt, in the order of Key (the PC BIOS's
// codes: extended scan codes, or character codes for Tab, Enter, Esc and Backspace).
struct Codes {
    int plain, shift, ctrl, alt;
};
// Indexed by the numeric value of Key, so rows must follow the enum's order. Too many rows fail to
// compile, but missing ones would be filled with zeros, so a new key needs its row here as well.
constexpr std::array<Codes, kKeyCount> kCodes{{
    {ext(scan::kF1), ext(84), ext(94), ext(104)},
    {ext(scan::kF2), ext(85), ext(95), ext(105)},
    {ext(scan::kF3), ext(86), ext(96), ext(106)},
    {ext(scan::kF4), ext(87), ext(97), ext(107)},
    {ext(scan::kF5), ext(88), ext(98), ext(108)},
    {ext(scan::kF6), ext(89), ext(99), ext(109)},
    {ext(scan::kF7), ext(90), ext(100), ext(110)},
    {ext(scan::kF8), ext(91), ext(101), ext(111)},
    {ext(scan::kF9), ext(92), ext(102), ext(112)},
    {ext(scan::kF10), ext(93), ext(103), ext(113)},
    {ext(scan::kF11), ext(135), ext(137), ext(139)},
    {ext(scan::kF12), ext(136), ext(138), ext(140)},
    {ext(scan::kHome), kPlain, ext(scan::kCtrlHome), ext(151)},
    {ext(scan::kUp), kPlain, ext(141), ext(152)},
    {ext(scan::kPageUp), kPlain, ext(scan::kCtrlPageUp), ext(153)},
    {ext(scan::kLeft), kPlain, ext(scan::kCtrlLeft), ext(155)},
    {ext(scan::kRight), kPlain, ext(scan::kCtrlRight), ext(157)},
    {ext(scan::kEnd), kPlain, ext(scan::kCtrlEnd), ext(159)},
    {ext(scan::kDown), kPlain, ext(145), ext(160)},
    {ext(scan::kPageDown), kPlain, ext(scan::kCtrlPageDown), ext(161)},
    {ext(scan::kInsert), kPlain, ext(146), ext(162)},
    {ext(scan::kDelete), kPlain, ext(147), ext(163)},
    {code::kTab, ext(scan::kShiftTab), ext(148), ext(165)},
    {code::kEnter, kPlain, code::kLineFeed, ext(scan::kAltEnter)},
    {code::kEnter, kPlain, code::kLineFeed, ext(166)},
    {code::kEscape, kPlain, kPlain, ext(scan::kAltEscape)},
    {code::kBackspace, kPlain, code::kCtrlBackspace, ext(scan::kAltBackspace)},
}};

KeyPress toKeyPress(int value) {
    return value & kExtended ? extendedKey(static_cast<unsigned char>(value & 0xFF))
                             : characterKey(static_cast<unsigned char>(value));
}

// Returns the first match of a linear search; the size is deduced, so tables of any length fit.
template <typename Value, std::size_t N>
std::optional<Value> lookUp(const std::array<std::pair<char32_t, Value>, N>& table, char32_t key) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [key](const auto& entry) { return entry.first == key; });
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// The scan codes of the keys that type these characters (the US layout), for Alt combinations.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 47> kAltScanCodes{{
    {'q', 16},  {'w', 17},  {'e', 18},  {'r', 19},  {'t', 20},  {'y', 21},  {'u', 22},  {'i', 23},
    {'o', 24},  {'p', 25},  {'a', 30},  {'s', 31},  {'d', 32},  {'f', 33},  {'g', 34},  {'h', 35},
    {'j', 36},  {'k', 37},  {'l', 38},  {'z', 44},  {'x', 45},  {'c', 46},  {'v', 47},  {'b', 48},
    {'n', 49},  {'m', 50},  {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125},
    {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
    {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53},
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

// Only A-Z change; other characters, accented capitals included, pass through as they are.
char32_t lowerAscii(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

}  // namespace

KeyPress keyPress(Key key, Modifiers modifiers) {
    const Codes& codes = kCodes[static_cast<std::size_t>(key)];
    // One modifier decides alone: Ctrl+Shift+Tab takes the Ctrl code 148.
    const int chosen = modifiers.alt     ? codes.alt
                       : modifiers.ctrl  ? codes.ctrl
                       : modifiers.shift ? codes.shift
                                         : codes.plain;
    // The fallback goes straight to the plain code, not to the next modifier: Ctrl+Shift+Esc gives
    // 27. The plain column never holds kPlain, so a real code results.
    return toKeyPress(chosen == kPlain ? codes.plain : chosen);
}

// Q and q both give a zero byte and 16. Shifted characters such as ! are not in the table and give
// nothing.
std::optional<KeyPress> altCharacter(char32_t character) {
    const auto scanCode = lookUp(kAltScanCodes, lowerAscii(character));
    if (!scanCode) return std::nullopt;
    return extendedKey(*scanCode);
}

std::optional<KeyPress> ctrlCharacter(char32_t character) {
    const char32_t c = lowerAscii(character);
    // C gives 3. Some results equal those of other keys: Ctrl+M gives 13, the same key press as
    // Enter.
    if (c >= 'a' && c <= 'z') return characterKey(static_cast<unsigned char>(c - 'a' + 1));
    // Handled apart from kCtrlCodes because the result is a two-byte extended key, not a character
    // code.
    if (c == '@' || c == ' ' || c == '2') return extendedKey(scan::kCtrlAt);
    const auto value = lookUp(kCtrlCodes, c);
    if (!value) return std::nullopt;
    return characterKey(*value);
}

}  // namespace nelto::pc
