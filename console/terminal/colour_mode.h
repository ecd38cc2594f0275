#pragma once
// How colours and glyphs go out to a terminal, and whether it erases in colour, chosen from the
// environment's values.

#include <cstdint>
#include <optional>
#include <string>

namespace nelto {

// The colour forms a terminal understands.
enum class ColourMode : std::uint8_t {
    None,        // no colours at all (NO_COLOR)
    Basic16,     // SGR 30-37, 90-97 and 40-47, 100-107: the nearest of the 16 ANSI colours
    Palette256,  // SGR 38;5;n: the nearest colour of xterm's cube and grey ramp
    TrueColour,  // SGR 38;2;r;g;b: the colour itself
};

// The environment variables that decide the colour mode; nullopt when unset.
struct ColourEnvironment {
    std::optional<std::string> colorTerm;  // COLORTERM
    std::optional<std::string> term;       // TERM
    std::optional<std::string> tmux;       // TMUX
    std::optional<std::string> noColor;    // NO_COLOR
};

// NO_COLOR (set, not empty) means none; COLORTERM truecolor or 24bit, a TERM ending in -direct,
// or running inside tmux (which converts for its clients) mean 24-bit; a TERM with 256color
// means 256 colours; anything else the 16 ANSI colours.
ColourMode chooseColourMode(const ColourEnvironment& env);

// Whether the terminal named by the environment erases in the current background (back-colour
// erase), so that blanks may be erased instead of written: the xterm, rxvt, VTE, Alacritty and
// Konsole families and the Linux console do; tmux and screen (whose terminal types lack it, and
// whose pane captures do not report erased cells) and unknown types are taken not to.
bool hasBackColourErase(const ColourEnvironment& env);

// The locale variables, in the order that decides the character set.
struct LocaleEnvironment {
    std::optional<std::string> lcAll;    // LC_ALL
    std::optional<std::string> lcCtype;  // LC_CTYPE
    std::optional<std::string> lang;     // LANG
};

// True when the first of LC_ALL, LC_CTYPE, LANG that is set and not empty names UTF-8.
bool isUtf8Locale(const LocaleEnvironment& env);

// The environment of this process.
ColourEnvironment processColourEnvironment();
LocaleEnvironment processLocaleEnvironment();

// An 8-bit colour.
struct Rgb8 {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// The xterm colour 16-255 nearest to c (the 6x6x6 cube or the grey ramp).
int nearestXterm256(Rgb8 c);
// The ANSI colour 0-15 nearest to c, the 16 taken with their VGA values (so the standard
// palette maps onto them exactly: dark blue to 4, brown to 3, light grey to 7, ...).
int nearestAnsi16(Rgb8 c);

}  // namespace nelto
