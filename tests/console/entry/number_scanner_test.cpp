/*
 * Checks scanNumber on its own, without a console: the value, the status and the index where
 * scanning stopped. Tables of texts go through expectScan, which compares floats bit by bit.
 * Rounding is checked against exactDecimalToFloat, which can round once, straight to float, or
 * twice, by way of double; the scanner has to agree with the second way. Random decimals, decimals
 * near float halfway points and a round trip over some 200,000 floats widen the tables. The
 * generators have fixed seeds, so a failing text comes up again in the next run.
 */
#include "console/entry/number_scanner.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/console/entry/decimal_to_binary_reference.h"

namespace nelto {
namespace {

using testing::exactDecimalToFloat;
using testing::Rounding;

constexpr float kMax = std::numeric_limits<float>::max();
// For a floating type min() is the smallest positive normal value, 2^-126, not the most negative
// one.
constexpr float kMinNormal = std::numeric_limits<float>::min();
// This is 2^-149, the distance between neighbouring subnormals. Half of it, 2^-150, is the limit
// below which a value becomes 0.
constexpr float kMinSubnormal = std::numeric_limits<float>::denorm_min();
constexpr std::size_t kWhole = std::string_view::npos;  // next is the end of the text

std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// One text with its expected result. The defaults describe a scan that succeeds and uses up the
// whole text, so most rows need only the text and the value.
struct ScanCase {
    std::string_view text;
    float value;
    ScanStatus status = ScanStatus::Ok;
    // A marker and not an index: expectScan replaces it by the length of the text.
    std::size_t next = kWhole;
};

std::string describe(const ScanCase& c) {
    return "text \"" + std::string(c.text) + "\"";
}

// Scans from index 0 and checks all three parts of the result. A refused text is expected to give
// the value +0, and with the default for next it must still have been read to its end.
void expectScan(const ScanCase& c) {
    SCOPED_TRACE(describe(c));
    const ScanResult r = scanNumber(c.text, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.next, c.next == kWhole ? c.text.size() : c.next);
    // Bit for bit, so that -0, subnormals and neighbouring floats are told apart.
    EXPECT_EQ(bits(r.value), bits(c.value)) << r.value << " instead of " << c.value;
}

// Blanks, tabs and newlines are skipped even between digits, so 1, 2 and 3 on separate lines give
// 123. An exponent without digits counts as 0, so 1e is 1, and a zero stays 0 however large its
// exponent.
TEST(ScanNumber, ReadsDecimalNumbersWithBlanksSignsPointsAndExponents) {
    const ScanCase cases[] = {
        {"47", 47},          {"  7.5  ", 7.5f}, {"1 000", 1000},
        {"- 5", -5},         {"-.5", -0.5f},    {"+5", 5},
        {"5.", 5},           {"000123", 123},   {"2.2e3", 2200},
        {"2.2E+3", 2200},    {"2.2d3", 2200},   {"2.2 D 3", 2200},
        {"1 e - 3", 0.001f}, {"1e-5", 1e-5f},   {"0.00123e3", 1.23f},
        {".5e1", 5},         {"1e", 1},         {"1e+", 1},
        {"e5", 0},           {"0.1", 0.1f},     {"1\n2\n3\n", 123},
        {"\t5\n", 5},        {"0E99999", 0},
    };
    for (const auto& c : cases) expectScan(c);
}

// Missing digits are not an error: the status is Ok and the value 0. The bit comparison makes sure
// that a minus sign does not turn it into -0.
TEST(ScanNumber, TextWithoutDigitsIsPositiveZero) {
    for (std::string_view text : {"", "   ", "-", "+", ".", "-.", "- e", "-0", "-0.000e5"}) {
        expectScan({text, 0.0f});
    }
}

// The status stays Ok when text is left over; only next tells the caller. For "7.5 MHz" the blank
// at index 3 is skipped and next is 4, the M. A carriage return is not a blank, so it stops the
// scan at once.
TEST(ScanNumber, StopsBeforeWhatIsNotPartOfTheNumberAndSkipsBlanksAfterIt) {
    const ScanCase cases[] = {
        {"1,5", 1, ScanStatus::Ok, 1},      {"7.5 MHz", 7.5f, ScanStatus::Ok, 4},
        {"abc", 0, ScanStatus::Ok, 0},      {"1.2.3", 1.2f, ScanStatus::Ok, 3},
        {"5-", 5, ScanStatus::Ok, 1},       {"1e5.5", 1e5f, ScanStatus::Ok, 3},
        {"1e5e5", 1e5f, ScanStatus::Ok, 3}, {"- -5", 0, ScanStatus::Ok, 2},
        {"12abc", 12, ScanStatus::Ok, 2},   {"&H 1F", 0, ScanStatus::Ok, 3},
        {"&19", 1, ScanStatus::Ok, 2},      {"&H1G", 1, ScanStatus::Ok, 3},
        {"12%%", 12, ScanStatus::Ok, 3},    {"&H1F %", 31, ScanStatus::Ok, 5},
        {"1\r", 1, ScanStatus::Ok, 1},      {"3 \t\n", 3},
    };
    for (const auto& c : cases) expectScan(c);
}

// From index 2 the scan skips a blank, reads the 2, skips the blank behind it and stops at the
// comma, index 5. A start beyond the end, 7 in a text of 2 characters, gives the end of the text
// as next.
TEST(ScanNumber, StartsAtTheGivenIndex) {
    const ScanResult r = scanNumber("1, 2 ,3", 2);
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.next, 5u);
    EXPECT_EQ(scanNumber("12", 7).next, 2u);
}

// Up to FFFF the number is taken as 16 bits, so FFFF is -1 and 8000 is -32768; from 10000 on it is
// taken as 32 bits. A sign after the prefix is applied last, so &H-FFFF is the negative of -1,
// which is 1.
TEST(ScanNumber, ReadsHexadecimalAndOctalAsSixteenOrThirtyTwoBitTwosComplement) {
    const ScanCase cases[] = {
        {"&H1F", 31},
        {"&h1f", 31},
        {"&17", 15},
        {"&O17", 15},
        {"&o17", 15},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H80000000", -2147483648.0f},
        {"&H7FFFFFFF", 2147483648.0f},  // rounded to the nearest float
        {"&H000000000FFFFFFFF", -1},    // leading zeros do not make it wider
        {"&H-1F", -31},
        {"&H+1F", 31},
        {"&-17", -15},
        {"&H-FFFF", 1},
        {"&H-8000", 32768},
        {"&H", 0},
        {"&", 0},
        {"  &HE5", 229},
        {"&177777", -1},
        {"&O200000", 65536},
    };
    for (const auto& c : cases) expectScan(c);
}

// The smallest such value is 2^32: a 1 with eight zeros in hexadecimal, or a 4 with ten zeros in
// octal. The text is still read to its end.
TEST(ScanNumber, HexadecimalOrOctalWiderThanThirtyTwoBitsOverflows) {
    for (std::string_view text :
         {"&H100000000", "&HFFFFFFFFFFFFFFFFFFFFFFFF", "&O40000000000", "&H-100000000"}) {
        expectScan({text, 0, ScanStatus::Overflow});
    }
}

// The suffix decides which texts are accepted, but the result is still a float: 2147483647& passes
// the range check and is then rounded to 2147483648.
TEST(ScanNumber, TypeSuffixesFollowTheirRangeRules) {
    const ScanCase accepted[] = {
        {"12%", 12},
        {"12!", 12},
        {"12 #", 12},
        {"12#", 12},
        {"2.5!", 2.5f},
        {"1e3#", 1000},
        {"32767%", 32767},
        {"-32768%", -32768},
        {"2147483647&", 2147483648.0f},
        {"-2147483648&", -2147483648.0f},
        {"12 &", 12},
        {"1.2345@", 1.2345f},
        {"922337203685477.5807@", 922337203685477.5807f},
        {"-922337203685477.5808@", -922337203685477.5808f},
        {"&HFFFF%", -1},
        {"&H10000&", 65536},
        {"&H1F@", 31},
        {"%", 0},
    };
    for (const auto& c : accepted) expectScan(c);
    // The % and & suffixes refuse a decimal point even when the fraction is zero, and % and @
    // refuse an exponent. A number that is too large gives TypeMismatch here, not Overflow: 1E39%
    // would overflow without its suffix. &H-80000000& fails because negating -2^31 gives 2^31, one
    // above the limit.
    for (std::string_view text :
         {"12.0%", "40000%", "32768%", "-32769%", "1e2%", "12.%", "12.5&", "2147483648&",
          "1.00000@", "1e1@", "922337203685477.5808@", "99999999999999999999%", "&H10000%",
          "&H-80000000&", "&H100000000%", "1E39%"}) {
        expectScan({text, 0, ScanStatus::TypeMismatch});
    }
}

// The limit lies halfway between the largest float, 2^128 - 2^104, and 2^128. A value on it is a
// tie that rounds to infinity and so overflows, while 3.40282356E+38, just below, still gives the
// largest float. The exponent with twenty nines has to end in Overflow as well, although it does
// not fit in 64 bits.
TEST(ScanNumber, LargestFloatIsAcceptedAndTheFloatRoundingToInfinityOverflows) {
    const ScanCase cases[] = {
        {"3.4028235E+38", kMax},
        {"-3.4028235E+38", -kMax},
        {"3.40282356E+38", kMax},
        {"340282356779733661637539395458142568448", 0, ScanStatus::Overflow},  // 2^128 - 2^103
        {"3.40282357E+38", 0, ScanStatus::Overflow},
        {"-3.40282357E+38", 0, ScanStatus::Overflow},
        {"4E38", 0, ScanStatus::Overflow},
        {"1E400", 0, ScanStatus::Overflow},
        {"1.7976931348623157E+308", 0, ScanStatus::Overflow},
        {"1E99999999999999999999", 0, ScanStatus::Overflow},
        {"1000000000000000000000000000000000000000", 0, ScanStatus::Overflow},
    };
    for (const auto& c : cases) expectScan(c);
}

// The tie between 0 and the smallest subnormal is about 7.0065E-46, so 7E-46 becomes 0 and 7.1E-46
// becomes 2^-149. Underflow is not an error, and a negative value that vanishes gives +0.
TEST(ScanNumber, TinyValuesBecomeSubnormalOrZero) {
    const ScanCase cases[] = {
        {"1E-50", 0.0f},
        {"-1E-50", 0.0f},
        {"1E-400", 0.0f},
        {"1E-99999999999", 0.0f},
        {"1.4E-45", kMinSubnormal},
        {"-1.4E-45", -kMinSubnormal},
        {"1E-45", kMinSubnormal},
        {"7E-46", 0.0f},
        {"7.1E-46", kMinSubnormal},
        {"1.17549435E-38", kMinNormal},
        {"1.1754942E-38", std::nextafter(kMinNormal, 0.0f)},
        {"2.8E-45", 2 * kMinSubnormal},
    };
    for (const auto& c : cases) expectScan(c);
}

TEST(ScanNumber, DigitsAfterTheNineteenthAreIgnoredButMoveThePoint) {
    // The 23 digits are cut to the first 19, and the four dropped before the point still count as
    // a factor of 10^4.
    EXPECT_EQ(bits(scanNumber("12345678901234567890123", 0).value),
              bits(scanNumber("1234567890123456789E4", 0).value));
    // Digits dropped behind the point change nothing: both texts keep the same 19 digits.
    EXPECT_EQ(bits(scanNumber("0.12345678901234567899999", 0).value),
              bits(scanNumber("0.1234567890123456789", 0).value));
    // Just above the point halfway between the doubles 1 + 2^-24 and its upper neighbour, but
    // only in its 20th digit: cut to 19 digits it is the double 1 + 2^-24, a float tie that goes
    // to the even 1. Rounding the 20th digit instead would give the float above 1.
    expectScan({"1.0000000596046448865", 1.0f});
    // With its last kept digit one higher, the number is nearer to the next double above the tie,
    // so the float goes up to 1 + 2^-23.
    expectScan({"1.000000059604644887", std::nextafter(1.0f, 2.0f)});
}

// Inputs near float halfway points, where rounding to the nearest double first and then to the
// nearest float differs from one rounding straight to float.
TEST(ScanNumber, RoundsToTheNearestDoubleThenToTheNearestFloat) {
    // For the first text a single rounding gives 1 + 2^-23, because the decimal is above the tie.
    // Its nearest double is the tie itself, 1 + 2^-24, which then goes to the even float 1.
    const char* const cases[] = {
        "1.000000059604644776",  // a hair above the tie 1 + 2^-24: the double is the tie
        "1.000000178813934326",  // a hair below the tie 1 + 3 * 2^-24
        "-1.000000059604644776",
        "7.006492321624085355E-46",  // a hair above 2^-150, the tie between 0 and 2^-149
        "1.0000000596046448865",     // cut to 19 digits first
        "16777217.00000000001",      // 2^24 + 1, a tie between whole floats
        "3.000000357627868652",      // a hair below the tie 3 + 3 * 2^-23
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const auto twoSteps = exactDecimalToFloat(text, Rounding::TwoSteps);
        const auto oneStep = exactDecimalToFloat(text, Rounding::OneStep);
        // Both results are dereferenced below, so the test stops here if either rounding
        // overflowed.
        ASSERT_TRUE(twoSteps && oneStep);
        // Guards the table: a text for which both ways agree would not show which one the scanner
        // uses.
        EXPECT_NE(bits(*twoSteps), bits(*oneStep)) << "not a case where the roundings differ";
        const ScanResult r = scanNumber(text, 0);
        EXPECT_EQ(r.status, ScanStatus::Ok);
        EXPECT_EQ(bits(r.value), bits(*twoSteps)) << r.value << " instead of " << *twoSteps;
    }
}

TEST(ScanNumber, OverflowsWhereTheDoubleRoundsUpToTheOverflowThreshold) {
    // Below 2^128 - 2^103 as a decimal, so one rounding gives the largest float; but its nearest
    // double is 2^128 - 2^103 itself, and that float rounding is a tie that goes to infinity.
    const char* text = "3.402823567797336616E+38";
    EXPECT_EQ(exactDecimalToFloat(text, Rounding::OneStep), kMax);
    // An empty optional is how the reference reports overflow.
    EXPECT_EQ(exactDecimalToFloat(text, Rounding::TwoSteps), std::nullopt);
    expectScan({text, 0, ScanStatus::Overflow});
    expectScan({"3.4028235677973366E+38", 0, ScanStatus::Overflow});
    expectScan({"3.4028235677973362E+38", kMax});  // its double is one below the threshold
}

// Compares status and value with the reference for 3000 texts such as -3.14e-7. They have 1 to 25
// digits, so some are longer than the 19 the scanner keeps, and exponents from -50 to 49 reach
// both overflow and underflow.
TEST(ScanNumber, AgreesWithTheExactReferenceOnRandomDecimals) {
    // The standard fixes the output of this generator for a given seed, and only % is applied to
    // it, so the texts do not depend on the library in use.
    std::mt19937_64 random(7);
    for (int n = 0; n < 3000; ++n) {
        std::string text = (random() % 2 != 0) ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 25);
        for (int i = 0; i < digits; ++i) {
            text += static_cast<char>('0' + random() % 10);
            // The point follows the first digit, so a text with one digit ends in a bare point
            // before its exponent.
            if (i == 0) text += '.';
        }
        text += 'e' + std::to_string(static_cast<int>(random() % 100) - 50);
        SCOPED_TRACE(text);
        const auto expected = exactDecimalToFloat(text, Rounding::TwoSteps);
        const ScanResult r = scanNumber(text, 0);
        ASSERT_EQ(r.status, expected ? ScanStatus::Ok : ScanStatus::Overflow);
        if (expected) {
            // The reference can return -0 for a negative text that underflows, but the scanner
            // gives +0. Since -0 == 0 holds, both zeros are replaced by 0.0f before the bits are
            // compared.
            EXPECT_EQ(bits(r.value), bits(*expected == 0 ? 0.0f : *expected));
        }
    }
}

// Random decimals seldom fall close to a float tie, so this test builds its texts from the ties
// themselves.
TEST(ScanNumber, AgreesWithTheExactReferenceNearRandomFloatHalfwayPoints) {
    std::mt19937 random(11);
    int differing = 0;  // how many of these inputs the two kinds of rounding tell apart
    for (int n = 0; n < 3000; ++n) {
        // The remainder is at most 0x7f7ffffe, one below the bit pattern of the largest float. So
        // f is finite and not negative, and the float above it is finite too.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x7f7fffff));
        const float above = std::nextafter(f, kMax);
        const double tie = (static_cast<double>(f) + static_cast<double>(above)) / 2;  // exact
        char text[64];
        // Cutting the tie to this many digits puts the text on it, slightly above or slightly
        // below, which is where one and two roundings can part.
        const int precision = 16 + static_cast<int>(random() % 9);  // 17 to 25 digits
        const auto end =
            std::to_chars(text, text + sizeof text, tie, std::chars_format::scientific, precision);
        // to_chars writes no terminating zero, so the length has to come from end.ptr.
        const std::string written(text, end.ptr);
        SCOPED_TRACE(written);
        const auto expected = exactDecimalToFloat(written, Rounding::TwoSteps);
        ASSERT_TRUE(expected);
        const ScanResult r = scanNumber(written, 0);
        ASSERT_EQ(r.status, ScanStatus::Ok);
        EXPECT_EQ(bits(r.value), bits(*expected));
        // The single rounding can be dereferenced unchecked because the text lies near a point
        // below the largest float and cannot overflow.
        if (bits(*expected) != bits(*exactDecimalToFloat(written, Rounding::OneStep))) ++differing;
    }
    // Without this check the test could pass while hardly any text told the two roundings apart.
    EXPECT_GT(differing, 100) << "the inputs should often sit where the roundings differ";
}

// Floats whose nine-significant-digit text must scan back to exactly them.
std::vector<float> roundTripValues() {
    // The edges of the range come first: the largest and smallest values and their neighbours,
    // where a wrong rounding step would show.
    std::vector<float> values = {kMax,
                                 kMinNormal,
                                 kMinSubnormal,
                                 3 * kMinSubnormal,
                                 std::nextafter(kMinNormal, 0.0f),
                                 std::nextafter(kMax, 0.0f),
                                 0.1f,
                                 1.0f / 3};
    // Every power of two a float can hold, from the smallest subnormal to 2^127.
    for (int e = -149; e <= 127; ++e) values.push_back(std::ldexp(1.0f, e));
    // Powers of ten from 1e-45, which rounds to the smallest subnormal, to 1e38, the last one
    // below the largest float.
    for (int e = -45; e <= 38; ++e)
        values.push_back(std::strtof(("1e" + std::to_string(e)).c_str(), nullptr));
    std::mt19937 random(20240531);
    while (values.size() < 200000) {
        // Random bit patterns cover both signs and all exponents evenly. Infinities and NaN are
        // left out and do not count towards the 200,000.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(f)) values.push_back(f);
    }
    // Bit patterns below 0x800000 are the subnormals, which random patterns hit rarely. The step
    // takes about 1,700 of them, spread over the whole range.
    for (std::uint32_t m = 1; m < 0x800000; m += 0x1357) values.push_back(std::bit_cast<float>(m));
    return values;
}

// Nine significant digits are enough to identify any float, so writing and scanning must give back
// the same bits, even with the scanner's rounding by way of double.
TEST(ScanNumber, NineSignificantDigitsOfAFloatScanBackToExactlyThatFloat) {
    for (const float f : roundTripValues()) {
        char text[32];
        // The precision counts the digits behind the point, so 8 gives nine in all.
        const auto end =
            std::to_chars(text, text + sizeof text, f, std::chars_format::scientific, 8);
        const std::string_view written(text, static_cast<std::size_t>(end.ptr - text));
        const ScanResult r = scanNumber(written, 0);
        // ASSERT stops at the first failing value, so a broken scanner does not print a message
        // for each of the 200,000.
        ASSERT_EQ(r.status, ScanStatus::Ok) << written;
        ASSERT_EQ(r.next, written.size()) << written;
        // The random patterns may include -0, which is written with a minus sign but scans as +0.
        ASSERT_EQ(bits(r.value), bits(f == 0 ? 0.0f : f)) << written;
    }
}

}  // namespace
}  // namespace nelto
