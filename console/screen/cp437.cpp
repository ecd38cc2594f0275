#include "console/screen/cp437.h"

#include <array>
#include <string_view>

namespace nelto {
namespace {

// One glyph per code, in code order. Code 0 is drawn as a space.
constexpr std::u32string_view kGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    U" !\"#$%&'()*+,-./0123456789:;<=>?"
    U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    U"`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// One entry for every std::uint8_t value, so the lookups below need no range check.
static_assert(kGlyphs.size() == 256);

// ASCII stand-ins for codes 128-255 and the pictographs, chosen by shape.
constexpr std::string_view kAscii =
    " @@vo%%.o0ofmdd*><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--%%!<>.:#||||+++||++++"
    "++++-+||++++|=+=+++++++++++#_||-"
    "aBGpSsutFTOd8pen=+><()/~o..Vn2# ";

static_assert(kAscii.size() == 256);

}  // namespace

char32_t cp437ToUnicode(std::uint8_t code) {
    return kGlyphs[code];
}

char cp437ToAscii(std::uint8_t code) {
    return kAscii[code];
}

std::optional<std::uint8_t> unicodeToTypedCode(char32_t ch) {
    if (ch >= 32 && ch <= 126) return static_cast<std::uint8_t>(ch);
    if (ch == kGlyphs[21]) return 21;
    // Starting at 128 keeps the pictographs of codes 1-31 and 127 from matching: U+2665 (code 3)
    // gives nothing, while é gives 130 and a no-break space 255.
    for (int code = 128; code < 256; ++code) {
        if (kGlyphs[static_cast<std::size_t>(code)] == ch) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

}  // namespace nelto
