/*
 * Converts between code points and UTF-8 bytes, six payload bits to each continuation byte.
 * Decoding takes the length from the lead byte, gathers the bits and then tests the finished
 * value, which catches what the lead byte alone cannot show. The caller's pos carries the
 * progress.
 */
#include "console/screen/utf8.h"

#include <array>

namespace nelto {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

int utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

bool isWellFormedUtf8(char32_t c, int length) {
    // Indexed by length: the smallest value needing that many bytes. The bytes e0 80 af give 0x2f
    // at length 3, below 0x800, so they are overlong.
    static constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    const bool overlong =
        length >= 1 && length <= 4 && c < kSmallest[static_cast<std::size_t>(length)];
    const bool surrogate = c >= 0xd800 && c <= 0xdfff;
    return length >= 1 && length <= 4 && !overlong && !surrogate && c <= 0x10ffff;
}

// pos must be below text.size(), as the lead byte is read before the first check. A failure
// advances one byte only, so a character right after a broken lead is still found.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int length = utf8Length(lead);
    if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) {
        ++pos;
        return std::nullopt;
    }
    static constexpr std::array<unsigned char, 5> kLeadBits{0, 0x7f, 0x1f, 0x0f, 0x07};
    char32_t c = lead & kLeadBits[static_cast<std::size_t>(length)];
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((byte & 0xc0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (byte & 0x3fu);
    }
    if (!isWellFormedUtf8(c, length)) {
        ++pos;
        return std::nullopt;
    }
    pos += static_cast<std::size_t>(length);
    return c;
}

}  // namespace nelto
