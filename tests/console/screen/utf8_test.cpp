/*
 * Checks appendUtf8 and decodeUtf8 on characters of one to four bytes, including the limits U+FFFF
 * and U+10FFFF, then decodeUtf8 alone on malformed bytes. The position passed in moves on in both
 * cases: past the whole character, or past one byte on failure.
 */
#include "console/screen/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nelto {
namespace {

TEST(Utf8, CharactersOfEveryLengthGoToTheirBytesAndBack) {
    const std::vector<std::pair<char32_t, std::string>> cases{
        {U'A', "A"},
        {U'\u00a7', "\xc2\xa7"},
        {U'\u2591', "\xe2\x96\x91"},
        {U'\uffff', "\xef\xbf\xbf"},
        {U'\U0001f600', "\xf0\x9f\x98\x80"},
        {U'\U0010ffff', "\xf4\x8f\xbf\xbf"},
    };
    for (const auto& [character, bytes] : cases) {
        std::string out;
        appendUtf8(out, character);
        EXPECT_EQ(out, bytes);
        std::size_t pos = 0;
        EXPECT_EQ(decodeUtf8(bytes, pos), character) << bytes;
        EXPECT_EQ(pos, bytes.size()) << bytes;
    }
}

TEST(Utf8, BytesThatAreNoCharacterGiveNothingAndMovePastOneByte) {
    for (const std::string bytes : {
             "\x80",              // a continuation byte alone
             "\xc0\x80",          // the overlong form of NUL
             "\xe0\x80\xaf",      // an overlong "/"
             "\xed\xa0\x80",      // a surrogate
             "\xf4\x90\x80\x80",  // above U+10FFFF
             "\xe2\x96",          // cut short
             "\xe2\x41\x91",      // a continuation byte missing
             "\xff",
         }) {
        std::size_t pos = 0;
        EXPECT_EQ(decodeUtf8(bytes, pos), std::nullopt) << ::testing::PrintToString(bytes);
        // One byte of progress keeps a decoding loop from stalling and loses no later character:
        // after the bad 0xe2, the 0x41 that follows can still be read as "A".
        EXPECT_EQ(pos, 1u) << ::testing::PrintToString(bytes);
    }
}

}  // namespace
}  // namespace nelto
