#pragma once
// Code page 437: the glyph of every code, and typed characters back to codes.

#include <cstdint>
#include <optional>

namespace nelto {

// The Unicode character that shows the glyph of a code page 437 code. Codes 1-31 and 127 are
// their pictographs (21 is the section sign); code 0 shows as a space.
char32_t cp437ToUnicode(std::uint8_t code);

// The code a typed Unicode character gives: ASCII 32-126 as itself, the characters of codes
// 128-255, and the section sign as 21. Other pictographs are never mapped to control codes
// (a pasted heart must not become Ctrl+C); a character the code page lacks gives nothing.
std::optional<std::uint8_t> unicodeToTypedCode(char32_t ch);

// A plain ASCII stand-in for a code, for terminals that cannot show UTF-8.
char cp437ToAscii(std::uint8_t code);

}  // namespace nelto
