#include "calc/self_capacitance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "calc/measurement.h"
#include "tests/calc/calc_test_helpers.h"

namespace {

using calc_test::printedAs;
using nelto::CalcFault;
using nelto::calculateSelfCapacitance;
using nelto::Notch;
using nelto::NotchFault;
using nelto::SelfCapacitance;

// Two notches and the figures worked out by hand from 1/f^2 = 4 pi^2 L (C + Cs).
struct Reading {
    const char* name;
    Notch first, second;
    std::string cs, l, fSelf;
};

void PrintTo(const Reading& r, std::ostream* os) {
    *os << r.name;
}

class TwoNotches : public testing::TestWithParam<Reading> {};

TEST_P(TwoNotches, GiveTheFiguresWorkedOutByHand) {
    const Reading& r = GetParam();
    const SelfCapacitance s = calculateSelfCapacitance(r.first, r.second);
    ASSERT_EQ(s.fault, NotchFault::None);
    EXPECT_FALSE(s.faulted());
    EXPECT_TRUE(printedAs(s.cs, r.cs));
    EXPECT_TRUE(printedAs(s.l, r.l));
    EXPECT_TRUE(printedAs(s.fSelf, r.fSelf));
    // Either notch may come first.
    EXPECT_EQ(*calculateSelfCapacitance(r.second, r.first).cs, *s.cs);
}

// 10 MHz with 100 pF and 20 MHz with 22 pF: f^2 C is 10000 and 8800, the difference of f^2 is
// 300, so Cs = 1200 / 300 = 4 pF exactly; L = 10^9 / (4 pi^2 100 104) and f_sr = 10 sqrt(26).
// 14.2 MHz with 47 pF and 9.8 MHz with 100 pF: f^2 C is 9477.08 and 9604, the difference of f^2
// is 105.6, so Cs = 126.92 / 105.6 = 1.2019 pF; L = 10^9 / (4 pi^2 201.64 48.2019) and
// f_sr = 14.2 sqrt(48.2019 / 1.2019). A 0.1 % higher second notch gives 16 % more Cs.
INSTANTIATE_TEST_SUITE_P(
    Readings, TwoNotches,
    testing::Values(
        Reading{"ExactFourPicofarads", {10, 100}, {20, 22}, "4.0000", "2435.59", "50.9902"},
        Reading{"TwentyMetreCoil", {14.2f, 47}, {9.8f, 100}, "1.2019", "2606.1", "89.93"},
        Reading{"SecondNotchReadHigh", {14.2f, 47}, {9.81f, 100}, "1.3902", "2596.0", "83.78"}),
    calc_test::ByRowName());

TEST(TwoNotches, InductanceWithoutCsIsTheMeasuredOneScaledByTheCapacitances) {
    nelto::CoilInputs in;
    in.f = 14.2f;
    in.c = 47;
    in.a = 20;
    const float measured = *nelto::calculateMeasurement(in).results.l;
    const SelfCapacitance s = calculateSelfCapacitance({14.2f, 47}, {9.8f, 100});
    EXPECT_NEAR(*s.l, measured * 47 / (47 + *s.cs), measured * 1e-6);
}

struct BadReading {
    const char* name;
    Notch first, second;
    NotchFault fault;
};

void PrintTo(const BadReading& r, std::ostream* os) {
    *os << r.name;
}

class BadReadings : public testing::TestWithParam<BadReading> {};

TEST_P(BadReadings, AreAFaultWithoutResults) {
    const BadReading& r = GetParam();
    const SelfCapacitance s = calculateSelfCapacitance(r.first, r.second);
    EXPECT_EQ(s.fault, r.fault);
    EXPECT_TRUE(s.faulted());
    EXPECT_FALSE(s.cs || s.l || s.fSelf);
    EXPECT_FALSE(nelto::notchFaultMessage(r.fault).empty());
}

// 14.2 MHz with 47 pF and 9.5 MHz with 100 pF: (9025 - 9477.08) / 111.39 = -4.06 pF.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadReadings,
    testing::Values(
        BadReading{"SameFrequency", {14.2f, 47}, {14.2f, 100}, NotchFault::EqualFrequencies},
        BadReading{"SameReadingTwice", {14.2f, 47}, {14.2f, 47}, NotchFault::EqualFrequencies},
        BadReading{"SameCapacitance", {14.2f, 47}, {9.8f, 47}, NotchFault::EqualCapacitances},
        BadReading{"NegativeCs", {14.2f, 47}, {9.5f, 100}, NotchFault::Inconsistent},
        BadReading{
            "HigherCapacitanceHigherNotch", {9.8f, 47}, {14.2f, 100}, NotchFault::Inconsistent},
        BadReading{"ZeroFrequency", {0, 47}, {9.8f, 100}, NotchFault::NotPositive},
        BadReading{"NegativeCapacitance", {14.2f, 47}, {9.8f, -100}, NotchFault::NotPositive},
        BadReading{"ZeroSecondCapacitance", {14.2f, 47}, {9.8f, 0}, NotchFault::NotPositive}),
    calc_test::ByRowName());

TEST(TwoNotches, NoSelfCapacitanceLeavesTheSelfResonanceWithoutAValue) {
    // 2 MHz with 25 pF and 1 MHz with 100 pF: f^2 C is 100 for both, so Cs = 0 exactly.
    const SelfCapacitance s = calculateSelfCapacitance({2, 25}, {1, 100});
    EXPECT_EQ(s.fault, NotchFault::None);
    EXPECT_EQ(s.cs, nelto::CalcValue(0));
    EXPECT_TRUE(printedAs(s.l, "253301.8"));
    EXPECT_EQ(s.fSelf.fault(), CalcFault::ZeroDivisor);
    EXPECT_TRUE(s.faulted());
}

TEST(TwoNotches, AnInductanceBeyondTheFloatRangeIsThatFault) {
    const SelfCapacitance s = calculateSelfCapacitance({1e-20f, 1e-20f}, {2e-20f, 1e-21f});
    EXPECT_EQ(s.fault, NotchFault::None);
    ASSERT_TRUE(s.cs);
    EXPECT_EQ(s.l.fault(), CalcFault::OutOfRange);
    EXPECT_TRUE(s.fSelf);
}

}  // namespace
