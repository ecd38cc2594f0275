#include "calc/tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "tests/calc/calc_test_helpers.h"

namespace {

using nelto::CalcFault;
using nelto::CalcValue;
using nelto::CoilInputs;
using nelto::endsOf;
using nelto::kReadings;
using nelto::Reading;
using nelto::ReadingEnds;
using nelto::ToleranceKind;
using nelto::Tolerances;

TEST(Tolerances, StartAtTheDefaultsOfEachReading) {
    const Tolerances t;
    EXPECT_EQ(t[Reading::F], 0.01f);
    EXPECT_EQ(t[Reading::C], 1);
    EXPECT_EQ(t[Reading::A], 0.1f);
    EXPECT_EQ(t[Reading::Qc], 0);
    EXPECT_EQ(t[Reading::NewF], 0.01f);
    EXPECT_EQ(t[Reading::NewC], 1);
    for (const Reading r : {Reading::OldN, Reading::Di, Reading::L}) EXPECT_EQ(t[r], 0);
}

TEST(Tolerances, FrequenciesCapacitancesAndQcAreRelativeTheRestAbsolute) {
    for (const auto& reading : kReadings) {
        const bool relative = reading.reading == Reading::F || reading.reading == Reading::C ||
                              reading.reading == Reading::Qc || reading.reading == Reading::NewF ||
                              reading.reading == Reading::NewC;
        EXPECT_EQ(reading.kind, relative ? ToleranceKind::Relative : ToleranceKind::Absolute)
            << reading.name;
        EXPECT_EQ(&nelto::infoOf(reading.reading), &reading);
    }
}

TEST(Tolerances, TakeTheSettingsFilesPlacesWithTheReservedOneZero) {
    Tolerances t;
    for (std::size_t i = 0; i < t.values.size(); ++i) t.values[i] = static_cast<float>(i + 1);
    const std::array<float, 10> places{1, 2, 3, 4, 5, 6, 7, 0, 8, 9};
    EXPECT_EQ(nelto::toArray(t), places);
    std::array<float, 10> withReserved = places;
    withReserved[7] = 99;
    EXPECT_EQ(nelto::tolerancesFromArray(withReserved), t);
}

TEST(Tolerances, ReadingsAreTheInputsInTheirStoredPlaces) {
    const CoilInputs in{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const float expected[] = {1, 2, 3, 4, 5, 6, 7, 9, 10};
    for (const auto& reading : kReadings) {
        const float value = expected[static_cast<std::size_t>(reading.reading)];
        EXPECT_EQ(nelto::valueOf(in, reading.reading), value) << reading.name;
        CoilInputs changed = in;
        nelto::valueOf(changed, reading.reading) = -1;
        EXPECT_EQ(nelto::valueOf(changed, reading.reading), -1);
        EXPECT_EQ(changed.reserved, 8);
    }
}

// One reading's ends, worked out as the tolerance is defined: in double, then stored as float.
struct EndsCase {
    const char* name;
    float value, tolerance;
    ToleranceKind kind;
    double minus, plus;  // before the rounding to float
    bool spans, reachesZero;
};

void PrintTo(const EndsCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadingEndsOf : public testing::TestWithParam<EndsCase> {};

TEST_P(ReadingEndsOf, AreFormedInDoubleAndStoredAsFloat) {
    const EndsCase& c = GetParam();
    const ReadingEnds ends = endsOf(c.value, c.tolerance, c.kind);
    EXPECT_EQ(ends.minus, CalcValue(static_cast<float>(c.minus)));
    EXPECT_EQ(ends.plus, CalcValue(static_cast<float>(c.plus)));
    EXPECT_EQ(ends.spans(c.value), c.spans);
    EXPECT_EQ(ends.reachesZero(), c.reachesZero);
}

const double kTenthOfADb = 0.1f;  // the tolerance as the float it is typed into

INSTANTIATE_TEST_SUITE_P(
    Readings, ReadingEndsOf,
    testing::Values(
        EndsCase{"FrequencyByAHundredthPercent", 14.2f, 0.01f, ToleranceKind::Relative,
                 14.2f * (1 - double{0.01f} / 100), 14.2f * (1 + double{0.01f} / 100), true, false},
        EndsCase{"CapacitanceByOnePercent", 47, 1, ToleranceKind::Relative, 46.53, 47.47, true,
                 false},
        EndsCase{"NegativeCapacitance", -47, 1, ToleranceKind::Relative, -46.53, -47.47, true,
                 false},
        EndsCase{"NotchByATenthDb", 20, 0.1f, ToleranceKind::Absolute, 20 - kTenthOfADb,
                 20 + kTenthOfADb, true, false},
        EndsCase{"NotchDownToZero", 0.1f, 0.1f, ToleranceKind::Absolute, 0, 0.2f, true, true},
        EndsCase{"NotchAcrossZero", 0.05f, 0.1f, ToleranceKind::Absolute, 0.05f - kTenthOfADb,
                 0.05f + kTenthOfADb, true, true},
        EndsCase{"NegativeToleranceCountsAsItsSize", 20, -0.1f, ToleranceKind::Absolute,
                 20 - kTenthOfADb, 20 + kTenthOfADb, true, false},
        EndsCase{"HundredPercentReachesZero", 47, 100, ToleranceKind::Relative, 0, 94, true, true},
        EndsCase{"NoTolerance", 20, 0, ToleranceKind::Absolute, 20, 20, false, false},
        EndsCase{"ZeroStaysAPoint", 0, 5, ToleranceKind::Relative, 0, 0, false, false},
        EndsCase{"TooSmallToMoveTheFloat", 14.2f, 1e-7f, ToleranceKind::Relative, 14.2f, 14.2f,
                 false, false}),
    calc_test::ByRowName());

TEST(ReadingEndsOf, EndBeyondTheFloatRangeHasNoValue) {
    const ReadingEnds ends = endsOf(3e38f, 50, ToleranceKind::Relative);
    EXPECT_EQ(ends.minus, CalcValue(static_cast<float>(3e38 * 0.5)));
    EXPECT_EQ(ends.plus.fault(), CalcFault::OutOfRange);
    EXPECT_TRUE(ends.spans(3e38f));
    EXPECT_FALSE(ends.reachesZero());
}

}  // namespace
