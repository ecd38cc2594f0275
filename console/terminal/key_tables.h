#pragma once
// The tables behind the key decoder: which terminal sequence names which key, and which key
// press a named key gives with each modifier.

#include <cstdint>
#include <optional>

#include "console/screen/key_press.h"
#include "console/screen/pc_keyboard.h"

namespace nelto::keys {

// The keys without a character code that terminals report by escape sequences: a PC key, or
// Shift+Tab, which has a sequence of its own and stays Shift+Tab whatever else is held but Alt.
struct NamedKey {
    constexpr NamedKey(pc::Key pcKey) : key(pcKey) {}  // every PC key is a named key
    static constexpr NamedKey backTab() {
        NamedKey named(pc::Key::Tab);
        named.isBackTab = true;
        return named;
    }
    pc::Key key;
    bool isBackTab = false;
    friend bool operator==(const NamedKey&, const NamedKey&) = default;
};

// The modifiers held with a key, as far as key presses tell them apart.
struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool capsLock = false;
};

// Modifiers from the "1 + bits" parameter of xterm and the kitty protocol (shift 1, alt 2,
// ctrl 4, super 8, hyper 16, meta 32, caps lock 64, num lock 128). Meta counts as Alt.
Modifiers modifiersFromParameter(int parameter);

// The key press of a named key, as the PC keyboard gives it (pc::keyPress).
KeyPress namedKeyPress(NamedKey key, Modifiers modifiers);

// Final byte of CSI (or SS3) with no parameter but modifiers: xterm A B C D H F P Q R S, Z.
std::optional<NamedKey> letterKey(char final);
// CSI n ~: the VT220 numbers that xterm, rxvt, PuTTY, screen, tmux and the Linux console send.
std::optional<NamedKey> tildeKey(int number);
// CSI [ A..E: the Linux console's F1 to F5.
std::optional<NamedKey> linuxConsoleKey(char final);

// The editing keys as st sends them outside keypad-transmit mode: its own editing commands
// (CSI 4 h Insert, CSI P Delete, CSI J Ctrl+End, ...). parameter is the one number before the
// final byte, or -1 when there is none. CSI P is F1 under the kitty protocol, so the decoder
// asks only while that is off.
std::optional<KeyPress> bareEditingKey(int parameter, char final);

// SS3 with a final byte that stands for a character: the keypad in application mode
// (SS3 p..y digits, j..o X M operators and Enter).
std::optional<std::uint8_t> keypadCharacter(char final);

// Alt with a character (ESC x, or a kitty key with Alt): pc::altCharacter, and for ESC with a
// control byte Alt+Backspace, Alt+Enter, Alt+Esc, and Shift+Tab for ESC TAB (the Linux
// console's). Nothing else.
std::optional<KeyPress> altKeyPress(char32_t character);
// Ctrl with a character under the kitty protocol: pc::ctrlCharacter.
std::optional<KeyPress> ctrlKeyPress(char32_t character);

// What a kitty key code outside the characters means.
enum class KittyKind : std::uint8_t {
    Character,    // an ordinary Unicode key code, handled as text
    ModifierKey,  // Shift, Ctrl, Alt, Super, ... or a lock key, pressed alone
    Named,        // a key of the keypad's cursor block
    Keypad,       // a keypad key that types a character
    Pause,        // Pause/Break: Ctrl+Break with Ctrl
    Other,        // a key that gives no key press (F13 and up, media keys, keypad Begin, ...)
};
struct KittyKey {
    KittyKind kind = KittyKind::Character;
    NamedKey named = pc::Key::F1;  // for Named
    char32_t character = 0;        // for Keypad
};
// The meaning of a kitty key code (the number before the first ";" of CSI ... u).
KittyKey kittyKey(std::uint32_t code);

}  // namespace nelto::keys
