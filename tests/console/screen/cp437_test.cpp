#include "console/screen/cp437.h"

#include <gtest/gtest.h>

namespace nelto {
namespace {

TEST(Cp437, GlyphsOfTheCodesTheProgramWrites) {
    EXPECT_EQ(cp437ToUnicode(0), U' ');
    EXPECT_EQ(cp437ToUnicode(1), U'☺');
    EXPECT_EQ(cp437ToUnicode(3), U'♥');
    EXPECT_EQ(cp437ToUnicode(21), U'§');
    EXPECT_EQ(cp437ToUnicode(32), U' ');
    EXPECT_EQ(cp437ToUnicode('A'), U'A');
    EXPECT_EQ(cp437ToUnicode(95), U'_');
    EXPECT_EQ(cp437ToUnicode(127), U'⌂');
    EXPECT_EQ(cp437ToUnicode(130), U'é');
    EXPECT_EQ(cp437ToUnicode(176), U'░');
    EXPECT_EQ(cp437ToUnicode(219), U'█');
    EXPECT_EQ(cp437ToUnicode(255), U'\u00A0');
}

TEST(Cp437, TypedCharactersMapBackToCodesButNeverToOtherControlCodes) {
    EXPECT_EQ(unicodeToTypedCode(U'§'), 21);
    EXPECT_EQ(unicodeToTypedCode(U'é'), 130);
    EXPECT_EQ(unicodeToTypedCode(U'░'), 176);
    EXPECT_EQ(unicodeToTypedCode(U'7'), '7');
    EXPECT_EQ(unicodeToTypedCode(U'♥'), std::nullopt);
    EXPECT_EQ(unicodeToTypedCode(U'⌂'), std::nullopt);
    EXPECT_EQ(unicodeToTypedCode(U'€'), std::nullopt);
    for (int code = 128; code < 256; ++code) {
        EXPECT_EQ(unicodeToTypedCode(cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
    }
}

TEST(Cp437, AsciiStandInsArePrintable) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 0; code < 256; ++code) {
        const char c = cp437ToAscii(static_cast<std::uint8_t>(code));
        EXPECT_GE(c, 32) << code;
        EXPECT_LE(c, 126) << code;
    }
}

}  // namespace
}  // namespace nelto
