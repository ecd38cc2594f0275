/*
 * Checks the conversion of a float to at most 16 decimal digits with a point position, and the
 * later rounding of those digits. One table holds worked expansions, and a sweep compares the
 * result with digit-string arithmetic from the reference header. Further cases pin rounding to k
 * digits and reading outside the stored digits. Zero has a single form here: digits "0", pointPos
 * 1 and no sign.
 */
#include "console/format/decimal_form.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/console/format/binary_to_decimal_reference.h"
#include "tests/console/format/sweep_values.h"

namespace nelto {

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in nelto and outside the unnamed namespace. 14.2F prints as +0.1419999980926514E2.
void PrintTo(const DecimalForm& d, std::ostream* out) {
    *out << (d.negative ? "-" : "+") << "0." << d.digits << "E" << d.pointPos;
}

namespace {

struct FormCase {
    float value;
    DecimalForm form;
};

// A form stands for 0.digits x 10^pointPos, so 0.05F, with one zero after the point, has pointPos
// -1. Trailing zeros are not stored: 1e10F is "1" with pointPos 11.
TEST(DecimalFormTest, KeepsSixteenCorrectlyRoundedDigitsOfTheExactValue) {
    const float maxFloat = std::numeric_limits<float>::max();
    const float minSubnormal = std::numeric_limits<float>::denorm_min();
    const FormCase cases[] = {
        {0.0F, {false, "0", 1}},
        {-0.0F, {false, "0", 1}},
        {1.0F, {false, "1", 1}},
        {-1.5F, {true, "15", 1}},
        {0.5F, {false, "5", 0}},
        {0.125F, {false, "125", 0}},
        {1e10F, {false, "1", 11}},
        {16777216.0F, {false, "16777216", 8}},
        // 14.19999980926513671875: the 17th digit 6 rounds the 16th up.
        {14.2F, {false, "1419999980926514", 2}},
        // 2.6749999523162841796875: the 17th digit 1 leaves the 16th.
        {2.675F, {false, "2674999952316284", 1}},
        // 0.0500000007450580596923828125
        {0.05F, {false, "5000000074505806", -1}},
        // 0.00000099999999747524270787835121154785156250
        {0.000001F, {false, "9999999974752427", -6}},
        // 340282346638528859811704183484516925440
        {maxFloat, {false, "3402823466385289", 39}},
        {-maxFloat, {true, "3402823466385289", 39}},
        // 1.40129846432481707092...E-45
        {minSubnormal, {false, "1401298464324817", -44}},
        // Exactly 0.0010013580322265625: a remainder of exactly half rounds away from zero.
        {0.0010013580322265625F, {false, "1001358032226563", -2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decimalForm(c.value), c.form) << c.value;
    }
}

TEST(DecimalFormTest, MatchesDigitStringArithmeticOverTheSweep) {
    for (const float x : testing::sweepValues(100000)) {
        const testing::Decimal expected = testing::roundSignificant(testing::exactDecimal(x), 16);
        const DecimalForm form = decimalForm(x);
        // The reference writes zero as empty digits with pointPos 0, while DecimalForm has "0" and
        // 1, so zeros are compared apart from the field-by-field checks.
        if (expected.digits.empty()) {
            ASSERT_EQ(form, DecimalForm{}) << x;
            continue;
        }
        ASSERT_EQ(form.digits, expected.digits) << x;
        ASSERT_EQ(form.pointPos, expected.pointPos) << x;
        ASSERT_EQ(form.negative, expected.negative) << x;
    }
}

struct RoundCase {
    DecimalForm form;
    int k;
    DecimalForm rounded;
};

TEST(DecimalFormTest, RoundsDigitsHalfAwayFromZeroWithCarry) {
    const RoundCase cases[] = {
        {{false, "125", 0}, 3, {false, "125", 0}},  // k not below the digit count: unchanged
        {{false, "125", 0}, 5, {false, "125", 0}},
        {{false, "125", 0}, 2, {false, "13", 0}},  // an exact half goes up, not to even
        {{true, "125", 0}, 2, {true, "13", 0}},    // on the magnitude: away from zero
        {{false, "12345", 2}, 3, {false, "123", 2}},
        {{false, "1995", 1}, 3, {false, "2", 1}},  // carrying 9s become dropped zeros
        {{false, "9995", 3}, 3, {false, "1", 4}},  // carry out of d1
        {{true, "9995", 3}, 3, {true, "1", 4}},
        {{false, "5", -2}, 0, {false, "1", -1}},     // k = 0: 10^pointPos when d1 >= 5
        {{false, "49999", -2}, 0, {false, "0", 1}},  // ... else zero
        {{true, "4", 3}, 0, {false, "0", 1}},        // zero is never negative
        {{false, "0", 1}, 0, {false, "0", 1}},
        {{false, "1500000000000001", 1}, 2, {false, "15", 1}},  // trailing zeros dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundDigits(c.form, c.k), c.rounded) << c.form.digits << " to " << c.k;
    }
}

// Index 0 is the first significant digit. An index on either side of the stored digits gives '0'
// and is not an error.
TEST(DecimalFormTest, ReadsZeroBeyondTheStoredDigits) {
    const DecimalForm d{false, "125", 0};
    EXPECT_EQ(digitAt(d, -1), '0');
    EXPECT_EQ(digitAt(d, 0), '1');
    EXPECT_EQ(digitAt(d, 2), '5');
    EXPECT_EQ(digitAt(d, 3), '0');
}

}  // namespace
}  // namespace nelto
