#include "console/format/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "tests/console/format/binary_to_decimal_reference.h"
#include "tests/console/format/sweep_values.h"

namespace nelto {
namespace {

struct TextCase {
    float value;
    const char* text;
};

TEST(NumberTextTest, WritesSevenDigitsWithoutLeadingZeroOrTrailingZeros) {
    // A small value stays plain while its last digit is at 10^-7 or above: 0.0000123 ends at 10^-7
    // and is written out, but 0.00000015 ends at 10^-8 and takes the exponent.
    const TextCase cases[] = {
        {0.0F, "0"},
        {-0.0F, "0"},
        {0.000001F, ".000001"},
        {0.5F, ".5"},
        {14.2F, "14.2"},
        {3.1416F, "3.1416"},
        {7.1F, "7.1"},
        {10000.0F, "10000"},
        {-10000.0F, "-10000"},
        {1234567.0F, "1234567"},
        {9999999.0F, "9999999"},
        {10000000.0F, "1E+07"},
        {12345678.0F, "1.234568E+07"},
        {16777216.0F, "1.677722E+07"},
        {8388607.5F, "8388608"},
        {1.2345678F, "1.234568"},
        {-0.1F, "-.1"},
        {0.0000001F, ".0000001"},
        {0.0000123F, ".0000123"},
        {0.00000015F, "1.5E-07"},
        {0.01234567F, "1.234567E-02"},
        {2.5E+25F, "2.5E+25"},
        {2.533029E+25F, "2.533029E+25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
    }
}

// The digits left after rounding decide the form, not the size alone: 0.01 is plain with one digit
// at 10^-2, while the larger 0.012345678 needs 10^-8 and gets an exponent.
TEST(NumberTextTest, ChoosesTheExponentFormAtTheEdgesOfThePlainForm) {
    const TextCase cases[] = {
        {9999999.5F, "1E+07"},    // rounds up to eight integer digits
        {1234567.5F, "1234568"},  // an exact half rounds away from zero
        {-1234567.5F, "-1234568"},
        {1000000.0F, "1000000"},
        {0.1234567F, ".1234567"},  // last digit at 10^-7
        {0.01F, ".01"},
        {0.012345678F, "1.234568E-02"},  // rounded to seven digits first: last at 10^-8
        {-0.00000015F, "-1.5E-07"},
        {0.00000001F, "1E-08"},
        {123.4567F, "123.4567"},
        {1e20F, "1E+20"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {-std::numeric_limits<float>::max(), "-3.402823E+38"},
        {std::numeric_limits<float>::min(), "1.175494E-38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
    }
}

bool allDigits(std::string_view text) {
    // True for an empty text as well, so the callers rule out emptiness or check the length first.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits that start with 1-9 (or none, when allowed).
bool isWholePart(std::string_view text, bool mayBeEmpty) {
    if (text.empty()) return mayBeEmpty;
    return text.front() != '0' && allDigits(text);
}

// Digits that end with 1-9.
bool isFractionPart(std::string_view text) {
    return !text.empty() && text.back() != '0' && allDigits(text);
}

// The shape every number text has: an optional "-", then either a plain number without a "0"
// before the point and without trailing zeros after it, or d1 [. digits] E sign two digits.
bool hasNumberTextShape(std::string_view text) {
    // A lone "-" leaves an empty mantissa, which isWholePart rejects below, and a second "-" fails
    // the digit check.
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const auto e = text.find('E');
    // Without an "E", e is npos and substr takes the whole text.
    std::string_view mantissa = text.substr(0, e);
    if (e != std::string_view::npos) {
        const std::string_view exponent = text.substr(e + 1);
        // The length is tested first, which makes the two index reads and the substr valid.
        if (exponent.size() != 3 || (exponent[0] != '+' && exponent[0] != '-') ||
            !allDigits(exponent.substr(1))) {
            return false;
        }
        // Two characters, as in "1." or "10", are refused here, so substr(2) below has at least
        // one digit to judge.
        if (mantissa.size() != 1 && (mantissa.size() < 3 || mantissa[1] != '.')) return false;
        return isWholePart(mantissa.substr(0, 1), false) &&
               (mantissa.size() == 1 || isFractionPart(mantissa.substr(2)));
    }
    const auto point = mantissa.find('.');
    if (point == std::string_view::npos) return isWholePart(mantissa, false);
    return isWholePart(mantissa.substr(0, point), true) &&
           isFractionPart(mantissa.substr(point + 1));
}

TEST(NumberTextTest, ShapeCheckTellsWellFormedTextsFromOthers) {
    for (std::string_view good : {"1", "-10", ".5", "-.05", "12.25", "1E+07", "-1.5E-07"}) {
        EXPECT_TRUE(hasNumberTextShape(good)) << good;
    }
    for (std::string_view bad : {"", "-", "0.5", "01", "1.", "1.50", ".", "1E7", "1.E+07", "10E+07",
                                 "1.0E+07", "1E+7", "1e+07", "1E+07x", "- 1"}) {
        EXPECT_FALSE(hasNumberTextShape(bad)) << bad;
    }
}

// The digits written before any exponent, leading zeros after the point not counted.
int writtenDigits(const std::string& text) {
    const std::string mantissa = text.substr(0, text.find('E'));
    const auto first = mantissa.find_first_of("123456789");
    int count = 0;
    // In "-.0000123" counting starts at the 1 and gives 3. For "0" first is npos, so the loop does
    // not run and the count is 0.
    for (auto i = first; i < mantissa.size(); ++i) count += mantissa[i] != '.';
    return count;
}

// Rounding in two steps can differ from rounding once: 1.2345674999999999996 becomes
// 1.234567500000000 at 16 digits, and that is an exact half for the step to seven.
TEST(NumberTextTest, ReadsBackAsTheValueRoundedToSevenDigitsOverTheSweep) {
    for (const float x : testing::sweepValues(60000)) {
        const std::string text = numberText(x);
        // Zero needs its own exception, since the shape check refuses a whole part that starts
        // with "0".
        ASSERT_TRUE(hasNumberTextShape(text) || text == "0") << x << " " << text;
        ASSERT_LE(writtenDigits(text), 7) << x << " " << text;
        // The 16-digit form, then seven digits: the value the text must stand for.
        const testing::Decimal expected =
            testing::roundSignificant(testing::roundSignificant(testing::exactDecimal(x), 16), 7);
        // Both sides go through strtod, so two spellings of one decimal compare equal, while
        // different seven-digit decimals still give different doubles.
        ASSERT_EQ(std::strtod(text.c_str(), nullptr),
                  std::strtod(testing::literal(expected).c_str(), nullptr))
            << x << " " << text;
        // With no digits there is no last digit whose power could decide the form.
        if (expected.digits.empty()) continue;
        // Plain exactly when at most seven integer digits and the last digit at 10^-7 or above.
        const int lastDigitPower = expected.pointPos - static_cast<int>(expected.digits.size());
        const bool plain = expected.pointPos <= 7 && lastDigitPower >= -7;
        ASSERT_EQ(text.find('E') == std::string::npos, plain) << x << " " << text;
    }
}

TEST(NumberLineTest, JoinsTextsWithCommasAndEndsWithCarriageReturnLineFeed) {
    const std::array<float, 10> values{14.2F, 47, 3, 1000, 7.1F, 100, 12, 0, 10, 20};
    EXPECT_EQ(numberLine(values), "14.2,47,3,1000,7.1,100,12,0,10,20\r\n");
    const std::array<float, 2> signs{-0.5F, 12345678};
    EXPECT_EQ(numberLine(signs), "-.5,1.234568E+07\r\n");
    EXPECT_EQ(numberLine({}), "\r\n");
}

}  // namespace
}  // namespace nelto
