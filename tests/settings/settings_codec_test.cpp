#include "settings/settings_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/format/number_text.h"

namespace nelto {
namespace {

using namespace std::string_literals;

// File bytes, the values read before the reading stopped, and the fault that stopped it.
struct DecodeCase {
    const char* what;
    std::string bytes;
    std::vector<float> read;
    std::optional<std::string> fault;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.what;
}

const std::vector<float> kOneToTen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

const std::vector<DecodeCase> kDecodeCases = {
    {"ExampleLine",
     "14.2,47,3,1000,7.1,100,12,0,10,20\r\n",
     {14.2f, 47, 3, 1000, 7.1f, 100, 12, 0, 10, 20},
     std::nullopt},
    {"NoLineEndAfterTheTenthValue", "1,2,3,4,5,6,7,8,9,10", kOneToTen, std::nullopt},
    {"EmptyFile", "", {}, kInputPastEndOfFile},
    {"BlanksOnly", "     ", {}, kInputPastEndOfFile},
    {"CtrlZFirst",
     "\x1a"
     "1,2,3,4,5,6,7,8,9,10\r\n",
     {},
     kInputPastEndOfFile},
    {"ThreeValues", "1,2,3\r\n", {1, 2, 3}, kInputPastEndOfFile},
    {"SeparatedByBlanks", "1 2 3 4 5 6 7 8 9 10", kOneToTen, std::nullopt},
    {"BlanksAroundCommas", "1 , 2 , 3 , 4 , 5 , 6 , 7 , 8 , 9 , 10", kOneToTen, std::nullopt},
    {"LeadingBlanks", "   1,2,3,4,5,6,7,8,9,10", kOneToTen, std::nullopt},
    {"OnePerCrLfLine", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n", kOneToTen,
     std::nullopt},
    {"BlankBeforeEachCrLf", "1 \r\n2 \r\n3 \r\n4 \r\n5 \r\n6 \r\n7 \r\n8 \r\n9 \r\n10 \r\n",
     kOneToTen, std::nullopt},
    {"CarriageReturnsAlone", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r", kOneToTen, std::nullopt},
    {"TwoLinesOfFive", "1,2,3,4,5\r\n6,7,8,9,10\r\n", kOneToTen, std::nullopt},
    {"LineFeedsAloneRunTogether", "1\n2\n3\n", {123}, kInputPastEndOfFile},
    {"TwoCommasGiveAZero", "1,,3,4,5,6,7,8,9,10", {1, 0, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt},
    {"BlankThenTwoCommas", "1 ,,3,4,5,6,7,8,9,10", {1, 0, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt},
    {"CarriageReturnWithoutLineFeedAfterABlank", "1 \r2,3,4,5,6,7,8,9,10", kOneToTen, std::nullopt},
    {"CommaBeforeALineEndGivesAnEmptyField",
     "1,\r\n2,3,4,5,6,7,8,9\r\n",
     {1, 0, 2, 3, 4, 5, 6, 7, 8, 9},
     std::nullopt},
    {"LineFeedOrTabAloneIsZero",
     "1,\n,\t,4,5,6,7,8,9,10",
     {1, 0, 0, 4, 5, 6, 7, 8, 9, 10},
     std::nullopt},
    {"EmptyLineGivesAZero",
     "1\r\n\r\n3,4,5,6,7,8,9,10",
     {1, 0, 3, 4, 5, 6, 7, 8, 9, 10},
     std::nullopt},
    {"TextAfterTheNumberIgnored",
     "12abc,2,3,4,5,6,7,8,9,10",
     {12, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     std::nullopt},
    {"HexadecimalField", "&H10,2,3,4,5,6,7,8,9,10", {16, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt},
    {"UnitIsAFieldOfItsOwn",
     "7.5 MHz,3,4,5,6,7,8,9,10,11",
     {7.5f, 0, 3, 4, 5, 6, 7, 8, 9, 10},
     std::nullopt},
    {"QuotedNumberIsZero",
     "1,\"47\",3,4,5,6,7,8,9,10",
     {1, 0, 3, 4, 5, 6, 7, 8, 9, 10},
     std::nullopt},
    {"NotANumberIsZero", "abc,2,3,4,5,6,7,8,9,10", {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt},
    {"CtrlZAfterTheFifthValue",
     "1,2,3,4,5\x1a,6,7,8,9,10\r\n",
     {1, 2, 3, 4, 5},
     kInputPastEndOfFile},
    {"CtrlZAfterTheFifthComma",
     "1,2,3,4,5,\x1a"
     "6,7,8,9,10\r\n",
     {1, 2, 3, 4, 5},
     kInputPastEndOfFile},
    {"CtrlZEndsTheTenthField",
     "1,2,3,4,5,6,7,8,9,1\x1a"
     "0\r\n",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 1},
     std::nullopt},
    {"ElevenValues", "1,2,3,4,5,6,7,8,9,10,11\r\n", kOneToTen, std::nullopt},
    {"GarbageAfterTheTenthValue", "1,2,3,4,5,6,7,8,9,10 1E39 12.5% \x1a\x01", kOneToTen,
     std::nullopt},
    {"NulBytesDropped",
     "1\0"
     "2,2,3,4,5,6,7,8,9,10"s,
     {12, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     std::nullopt},
    {"TabInsideANumber", "1\t2,2,3,4,5,6,7,8,9,10", {12, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt},
    {"NegativeAndExponentForms",
     "-1.5,1.234568E+07,.000001,1E-50,4,5,6,7,8,9",
     {-1.5f, 12345680, 0.000001f, 0, 4, 5, 6, 7, 8, 9},
     std::nullopt},
    {"BeyondTheFloatRange", "1,2,1E39,4,5,6,7,8,9,10", {1, 2}, kSettingsOverflow},
    {"OverflowFirst", "1E39", {}, kSettingsOverflow},
    {"NegativeBeyondTheFloatRange", "-1E39,2,3,4,5,6,7,8,9,10", {}, kSettingsOverflow},
    {"DoubleExponentBeyondTheFloatRange", "1,1D39,3,4,5,6,7,8,9,10", {1}, kSettingsOverflow},
    {"OverflowInTheTenthField",
     "1,2,3,4,5,6,7,8,9,4E38",
     {1, 2, 3, 4, 5, 6, 7, 8, 9},
     kSettingsOverflow},
    {"WholeNumberSuffixOutOfRange", "1,40000%,3,4,5,6,7,8,9,10", {1}, kSettingsTypeMismatch},
    {"HexadecimalSixteenAndThirtyTwoBitForms",
     "&HFFFF,&H10000,&O17,4,5,6,7,8,9,10",
     {-1, 65536, 15, 4, 5, 6, 7, 8, 9, 10},
     std::nullopt},
    {"SuffixNotAllowed", "1,2,3,12.5%,5,6,7,8,9,10", {1, 2, 3}, kSettingsTypeMismatch},
    {"SuffixAllowed", "12%,2#,3!,4&,5@,6,7,8,9,10", {12, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt},
    {"NinthFieldLast", "1,2,3,4,5,6,7,8,9", {1, 2, 3, 4, 5, 6, 7, 8, 9}, kInputPastEndOfFile},
    {"CommaAfterTheNinthValue",
     "1,2,3,4,5,6,7,8,9,",
     {1, 2, 3, 4, 5, 6, 7, 8, 9},
     kInputPastEndOfFile},
};

class SettingsDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SettingsDecode, ReadsTheValuesBeforeAnyFault) {
    const DecodeCase& c = GetParam();
    const DecodedSettings decoded = decodeSettings(c.bytes);
    ASSERT_EQ(decoded.count, static_cast<int>(c.read.size()));
    for (std::size_t i = 0; i < decoded.values.size(); ++i) {
        const float expected = i < c.read.size() ? c.read[i] : 0.0f;
        EXPECT_EQ(decoded.values[i], expected) << "value " << i + 1;
    }
    EXPECT_EQ(decoded.fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& test) { return std::string(test.param.what); });

using Values = std::array<float, kSettingsValueCount>;

TEST(SettingsEncode, WritesTheExampleLineByteForByte) {
    const Values values{14.2f, 47, 3, 1000, 7.1f, 100, 12, 0, 10, 20};
    const std::string line = encodeSettings(values);
    EXPECT_EQ(line, "14.2,47,3,1000,7.1,100,12,0,10,20\r\n");
    const DecodedSettings decoded = decodeSettings(line);
    EXPECT_EQ(decoded.values, values);
    EXPECT_EQ(decoded.fault, std::nullopt);
}

TEST(SettingsEncode, WritesTheCalculationPlaceholdersAndAReservedValue) {
    const Values values{0.000001f, 0, 0, 10000, 0, 0, 0, 99, 0, 0};
    EXPECT_EQ(encodeSettings(values), ".000001,0,0,10000,0,0,0,99,0,0\r\n");
}

// A 32-bit value from the sweep: spread over every exponent, including subnormal values.
float sweepValue(std::mt19937& random) {
    for (;;) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) return value;
    }
}

// The 32-bit value nearest to a number text.
float nearestTo(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

TEST(SettingsRoundTrip, GivesBackTheValueNearestToEachSevenDigitText) {
    std::vector<float> sweep{0.0f,
                             -0.0f,
                             12345678.0f,
                             16777217.0f,
                             0.1f,
                             -1234.5f,
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::lowest(),
                             std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::denorm_min(),
                             2.533029E+25f};
    std::mt19937 random(4711);
    while (sweep.size() < 20000) sweep.push_back(sweepValue(random));

    for (std::size_t start = 0; start + kSettingsValueCount <= sweep.size();
         start += kSettingsValueCount) {
        Values values{};
        std::copy_n(sweep.begin() + static_cast<std::ptrdiff_t>(start), values.size(),
                    values.begin());
        const DecodedSettings decoded = decodeSettings(encodeSettings(values));
        ASSERT_EQ(decoded.count, kSettingsValueCount) << encodeSettings(values);
        ASSERT_EQ(decoded.fault, std::nullopt) << encodeSettings(values);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string text = numberText(values[i]);
            ASSERT_EQ(decoded.values[i], nearestTo(text)) << values[i] << " written as " << text;
        }
    }
}

TEST(SettingsRoundTrip, ValuesThatNeedMoreThanSevenDigitsComeBackRounded) {
    const Values values{12345678, 1.2345678f, 0.1f, 0, 0, 0, 0, 99, 0, 0};
    const DecodedSettings decoded = decodeSettings(encodeSettings(values));
    EXPECT_EQ(decoded.values[0], 12345680.0f);
    EXPECT_EQ(decoded.values[1], 1.234568f);
    EXPECT_EQ(decoded.values[2], 0.1f);
    EXPECT_EQ(decoded.values[7], 99.0f);
}

}  // namespace
}  // namespace nelto
