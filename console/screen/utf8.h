#pragma once
// UTF-8: one character to its bytes, and bytes back to characters, well-formed ones only (no
// overlong forms, no surrogates, nothing above U+10FFFF).

#include <optional>
#include <string>
#include <string_view>

namespace nelto {

// Appends the bytes of one character.
void appendUtf8(std::string& out, char32_t character);

// The number of bytes of a character that starts with this byte: 1 for ASCII, 2 to 4 for the
// lead bytes of longer ones, 0 for a byte that cannot start a character.
int utf8Length(unsigned char lead);

// True when a character assembled from length bytes is a well-formed one: not in a longer form
// than it needs, not a surrogate, not above U+10FFFF.
bool isWellFormedUtf8(char32_t character, int length);

// The character that starts at pos, and pos moved after it; for bytes that are not a well-formed
// character, nothing, and pos moved past the first of them.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace nelto
