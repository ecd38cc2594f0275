/*
 * Checks the text of a single value in a single field: right-aligned when it fits, in full after
 * "%" when it is up to four characters too wide, and with an exponent beyond that. Tables give
 * worked cases for each form, for fields lacking integer positions or decimals, and for marked,
 * infinite and NaN values. The last test compares many values in four shapes with referenceText,
 * which gets its digits from string arithmetic and their placement from printf.
 */
#include "console/format/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/format/field_template.h"
#include "tests/console/format/binary_to_decimal_reference.h"
#include "tests/console/format/sweep_values.h"

namespace nelto {
namespace {

// The field a template of one field holds.
FieldShape shapeOf(std::string_view field) {
    // Taking the front is sound because parseTemplate throws a Fault when there is no field.
    return parseTemplate(field).front().shape;
}

struct FieldCase {
    float value;
    const char* field;
    const char* text;
};

TEST(FieldTextTest, RoundsHalvesAwayFromZeroAndRightAlignsInTheField) {
    const FieldCase cases[] = {
        {14.2F, "####.##", "  14.20"},
        {7.1F, "####.##", "   7.10"},
        {0.5F, "####.##", "   0.50"},
        {-0.5F, "####.##", "  -0.50"},
        {0.125F, "####.##", "   0.13"},  // held exactly: away from zero, not to even
        {2.675F, "####.##", "   2.67"},  // held as 2.67499995...
        {0.005F, "####.##", "   0.00"},  // held as 0.00499999989...
        {0.0F, "####.##", "   0.00"},
        {-0.0F, "####.##", "   0.00"},
        {0.000001F, "####.##", "   0.00"},
        {-0.001F, "####.##", "  -0.00"},  // rounds to zero and keeps its sign
        {1234.5F, "####.##", "1234.50"},
        {47.0F, "#####.#", "   47.0"},
        {0.000001F, "#####.#", "    0.0"},
        {0.25F, "#####.#", "    0.3"},
        {-0.25F, "#####.#", "   -0.3"},
        {0.05F, "#####.#", "    0.1"},  // held as 0.0500000007...
        {0.04F, "#####.#", "    0.0"},
        {99999.94F, "#####.#", "99999.9"},
        {0.98765F, "##.###", " 0.988"},
        {-1.5F, "##.###", "-1.500"},
        {9.9996F, "##.###", "10.000"},  // the carry just fits
        {3.25F, "###.#", "  3.3"},
        {-3.25F, "###.#", " -3.3"},
        {-0.04F, "###.#", " -0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldText(c.value, shapeOf(c.field)), c.text) << c.value << " in " << c.field;
    }
}

// The excess is counted without the "%". 123456.7F in "##.###" gives "123456.703", ten characters
// for a field of six, so it still appears in full.
TEST(FieldTextTest, ShowsTooWideValuesInFullAfterAPercentSign) {
    const FieldCase cases[] = {
        {-1234.5F, "####.##", "%-1234.50"},   // the "-" takes an integer position
        {9999.995F, "####.##", "%10000.00"},  // rounding decides the width
        {12345.67F, "####.##", "%12345.67"},  {99999.95F, "#####.#", "%100000.0"},
        {-10000.0F, "#####.#", "%-10000.0"},  {100000.0F, "#####.#", "%100000.0"},
        {-9.9996F, "##.###", "%-10.000"},     {123.456F, "##.###", "%123.456"},
        {999.96F, "###.#", "%1000.0"},        {99999.99F, "##.###", "%99999.992"},
        {123456.7F, "##.###", "%123456.703"},  // four characters too wide, the most this form takes
        {12345678.0F, "####", "%12345678"},    // a field without a point
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldText(c.value, shapeOf(c.field)), c.text) << c.value << " in " << c.field;
    }
}

// The mantissa has one integer digit fewer than the field has integer positions, and the place
// after "%" holds a blank or "-". 123456789.0F in "####.##" would need 12 characters for 7, so it
// becomes three integer digits, 123.46, with E+06.
TEST(FieldTextTest, SwitchesToTheExponentFormFiveCharactersTooWide) {
    const FieldCase cases[] = {
        {123456789.0F, "####.##", "% 123.46E+06"},
        {2.5E+25F, "#####.#", "% 2500.0E+22"},
        {2.533029E+25F, "#####.#", "% 2533.0E+22"},
        {-2.533029E+25F, "#####.#", "%-2533.0E+22"},
        {1.59E+17F, "#####.#", "% 1590.0E+14"},
        {1E+10F, "#####.#", "% 1000.0E+07"},
        {1234567.0F, "##.###", "% 1.235E+06"},
        {12345678.0F, "###.#", "% 12.3E+06"},
        {-999999.0F, "##.###", "%-1.000E+06"},  // the mantissa's carry raises the exponent
        {std::numeric_limits<float>::max(), "#####.#", "% 3402.8E+35"},
        {-std::numeric_limits<float>::max(), "##.###", "%-3.403E+38"},
        {1E+10F, "#####", "% 1000E+07"},  // a field without a point
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldText(c.value, shapeOf(c.field)), c.text) << c.value << " in " << c.field;
    }
}

// The "0" before the point appears only if a position is left for it. In "#.##" the minus sign of
// -0.5 takes the single integer position, which gives "-.50". A field ending in a point keeps that
// point: " 13.".
TEST(FieldTextTest, HandlesFieldsWithoutIntegerPositionsOrDecimals) {
    const FieldCase cases[] = {
        {0.5F, ".##", ".50"},  // no room for a "0" before the point
        {-0.5F, "#.##", "-.50"}, {0.5F, "#.##", "0.50"},  {5.0F, ".##", "%5.00"},
        {12.5F, "###", " 13"},   {12.5F, "###.", " 13."}, {0.4F, "##", " 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldText(c.value, shapeOf(c.field)), c.text) << c.value << " in " << c.field;
    }
}

TEST(FieldTextTest, MarkedValueFillsTheFieldWithDashes) {
    EXPECT_EQ(fieldText(kMarkedValue, shapeOf("####.##")), "-------");
    EXPECT_EQ(fieldText(kMarkedValue, shapeOf("#####.#")), "-------");
    EXPECT_EQ(fieldText(kMarkedValue, shapeOf("##.###")), "------");
    EXPECT_EQ(fieldText(kMarkedValue, shapeOf("###.#")), "-----");
}

#ifdef NDEBUG
// With NDEBUG defined, assert does nothing, so the result itself can be tested. Other builds stop
// at such values, which the death test below covers.
TEST(FieldTextTest, InfiniteAndNanValuesShowAsMarked) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(fieldText(inf, shapeOf("####.##")), "-------");
    EXPECT_EQ(fieldText(-inf, shapeOf("###.#")), "-----");
    EXPECT_EQ(fieldText(std::numeric_limits<float>::quiet_NaN(), shapeOf("##.###")), "------");
}
#else
// GoogleTest runs suites whose names end in DeathTest before the others. The second argument is a
// pattern matched against what the dying process writes to stderr.
TEST(FieldTextDeathTest, InfiniteAndNanValuesStopADebugBuild) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_DEATH(fieldText(inf, shapeOf("####.##")), "never reach");
    EXPECT_DEATH(fieldText(std::numeric_limits<float>::quiet_NaN(), shapeOf("###.#")),
                 "never reach");
}
#endif

// x with q decimals, as printf writes it.
std::string printed(double x, int q) {
    // The largest double has 309 digits before the point, which leaves ample room for the few
    // decimals of a field.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", q, x);
    return buffer;
}

// The field text computed another way: exact digits by string arithmetic, rounded to 16 digits
// and then to the decimals; digit placement by printf on the rounded value,
// which has few enough digits for a double to hold it exactly.
std::string referenceText(const testing::Decimal& d, const FieldShape& shape) {
    // The shape needs at least two integer positions, so that "-0" fits, and at least one decimal,
    // so that printf writes the point. The four swept shapes meet this; "#.##" would not, as its
    // leading zero can be dropped.
    const int p = shape.integerPositions;
    const int q = shape.decimals;
    const int width = shape.width();
    // The sign is taken before rounding, because a value rounded to zero loses it: -0.001F has to
    // show as "-0.00".
    const bool negative = !d.digits.empty() && d.negative;
    // pointPos + q counts the significant digits down to the last decimal. At 0 the first digit
    // alone decides, so 0.05F becomes 0.1 with one decimal. Below 0 the value is less than a tenth
    // of the last decimal's unit and becomes zero.
    const testing::Decimal rounded =
        d.pointPos + q >= 0 ? testing::roundSignificant(d, d.pointPos + q) : testing::Decimal{};
    // The excess width is the integer digits plus any sign, less p, and may be at most 4. With p =
    // 2, six integer digits stay fixed, but -999999 has its sign as well and takes the exponent
    // form.
    const bool fixed = rounded.digits.empty() || rounded.pointPos <= p + 4 - (negative ? 1 : 0);
    if (fixed) {
        const double magnitude = std::fabs(std::strtod(testing::literal(rounded).c_str(), nullptr));
        std::string text = negative ? "-" : "";
        text.append(printed(magnitude, q));
        const int over = static_cast<int>(text.size()) - width;
        text.insert(0, over <= 0 ? std::string(std::size_t(-over), ' ') : std::string("%"));
        return text;
    }
    const int m = p - 1;
    // Rounding starts again from d, not from the value already cut to the decimals. For -999999 in
    // "##.###", m is 1 and four digits are kept: 9999 carries to "1" with pointPos 7, so the
    // exponent is 6 and the text "%-1.000E+06".
    const testing::Decimal mantissa = testing::roundSignificant(d, m + q);
    const int exponent = mantissa.pointPos - m;
    testing::Decimal scaled = mantissa;
    scaled.pointPos = m;
    scaled.negative = false;
    const double value = std::strtod(testing::literal(scaled).c_str(), nullptr);
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(negative ? "%-" : "% ") + printed(value, q) + power;
}

// Values where rounding to the field's decimals or its width can go wrong: halves of the last
// decimal, the carries that add an integer digit, and ordinary values of the field's range.
void addBoundaryValues(std::vector<float>& values, const FieldShape& shape) {
    const double unit = std::pow(10.0, -shape.decimals);
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    // The upper end lies beyond the switch to the exponent form, so both forms are covered.
    std::uniform_real_distribution<double> logMagnitude(-5.0, shape.integerPositions + 7.0);
    for (int i = 0; i < 2500; ++i) {
        const double x = std::pow(10.0, logMagnitude(random));
        // With two decimals, 14.237 gives 14.235. Most such halves have no exact float, so the
        // cast lands slightly above or below and tests both directions of rounding.
        const double half = (std::floor(x / unit) + 0.5) * unit;
        testing::addWithNeighbours(values, static_cast<float>(x), 0);
        testing::addWithNeighbours(values, static_cast<float>(-x), 0);
        testing::addWithNeighbours(values, static_cast<float>(half), 1);
        testing::addWithNeighbours(values, static_cast<float>(-half), 1);
    }
    for (int digits = 0; digits <= shape.integerPositions + 6; ++digits) {
        // These values sit half a unit below a power of ten: 9999.995 for four digits and two
        // decimals, where rounding up adds an integer digit.
        const double carry = std::pow(10.0, digits) - unit / 2;
        testing::addWithNeighbours(values, static_cast<float>(carry), 3);
        testing::addWithNeighbours(values, static_cast<float>(-carry), 3);
    }
}

TEST(FieldTextTest, MatchesAnIndependentComputationInEveryFieldShape) {
    const char* const fields[] = {"####.##", "#####.#", "##.###", "###.#"};
    std::vector<float> values = testing::sweepValues(5000);
    for (const char* field : fields) addBoundaryValues(values, shapeOf(field));
    for (const float x : values) {
        // The formatter's digits are already rounded to 16 before the field rounds them again, so
        // the reference has to round twice in the same order.
        const testing::Decimal d = testing::roundSignificant(testing::exactDecimal(x), 16);
        for (const char* field : fields) {
            const FieldShape shape = shapeOf(field);
            ASSERT_EQ(fieldText(x, shape), referenceText(d, shape)) << x << " in " << field;
        }
    }
}

}  // namespace
}  // namespace nelto
