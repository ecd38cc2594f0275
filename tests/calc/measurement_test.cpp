#include "calc/measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "tests/calc/calc_test_helpers.h"

namespace {

using calc_test::measured;
using calc_test::printedAs;
using nelto::CalcFault;
using nelto::calculateMeasurement;
using nelto::CalcValue;
using nelto::CoilInputs;
using nelto::kZeroPlaceholder;
using nelto::MeasurementResults;

// A worked measurement: inputs, the inputs as calculated, and the figures it must print as
// ("" where no figure is given).
struct WorkedMeasurement {
    const char* name;
    CoilInputs given;
    // Differs from given only where a 0 was replaced: by 10000 for qc, by kZeroPlaceholder for f,
    // c and a.
    CoilInputs used;
    std::string l, rTotal, x, rc, rs, q, rp;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in failure messages
// instead of a dump of its bytes.
void PrintTo(const WorkedMeasurement& w, std::ostream* os) {
    *os << w.name;
}

class WorkedMeasurements : public testing::TestWithParam<WorkedMeasurement> {};

TEST_P(WorkedMeasurements, GiveTheFiguresAsPrinted) {
    const WorkedMeasurement& w = GetParam();
    const auto calc = calculateMeasurement(w.given);
    EXPECT_EQ(calc.inputs, w.used);
    const MeasurementResults& r = calc.results;
    EXPECT_FALSE(r.faulted());
    // The pairs hold references into calc and w, which both live to the end of the test.
    const std::pair<const CalcValue&, const std::string&> checks[] = {
        {r.l, w.l},   {r.rTotal, w.rTotal}, {r.x, w.x},  {r.rc, w.rc},
        {r.rs, w.rs}, {r.q, w.q},           {r.rp, w.rp}};
    for (const auto& [value, figure] : checks) {
        // Must stop the test, since the next line dereferences the value.
        ASSERT_TRUE(value.has_value());
        EXPECT_TRUE(std::isfinite(*value));
        // A row without a figure still requires a finite value.
        if (!figure.empty()) {
            EXPECT_TRUE(printedAs(value, figure));
        }
    }
}

const float p = kZeroPlaceholder;

// The figures of a row hang together. In the first, 238.47 / 10000 gives Rc 0.023847, 2.7778 less
// that gives Rs 2.7539, and 238.47 / 2.7539 gives Q 86.59.
INSTANTIATE_TEST_SUITE_P(
    Measurements, WorkedMeasurements,
    testing::Values(WorkedMeasurement{"ShortWaveCoilWithDefaultQc", measured(14.2f, 47, 0, 20),
                                      measured(14.2f, 47, 10000, 20), "2672.8", "2.7778", "238.47",
                                      "0.023847", "2.7539", "86.59", "20.652"},
                    WorkedMeasurement{"EightyMetreCoil", measured(3.5f, 100, 500, 12),
                                      measured(3.5f, 100, 500, 12), "20677.7", "8.3862", "454.73",
                                      "", "7.4768", "60.82", "27.663"},
                    WorkedMeasurement{"AllInputsZero", measured(0, 0, 0, 0),
                                      measured(p, p, 10000, p), "2.533e25", "2.2e8", "1.59e17", "",
                                      "", "-10000", ""},
                    WorkedMeasurement{"ZeroNotchDepth", measured(14.2f, 47, 500, 0),
                                      measured(14.2f, 47, 500, p), "2672.8", "2.17e8", "238.47", "",
                                      "", "", ""}),
    calc_test::ByRowName());

TEST(Measurement, PlaceholdersAreTheFloatsNearestTheirDecimalValues) {
    EXPECT_EQ(kZeroPlaceholder, static_cast<float>(0.000001));
    EXPECT_EQ(nelto::kPi, static_cast<float>(3.1416));
    // Widened to double, the float constant is not 3.1416, so replacing it with a double constant
    // would fail here.
    EXPECT_NE(static_cast<double>(nelto::kPi), 3.1416);
}

TEST(Measurement, AllZeroInputsGiveNegativeLossesAndATinyNegativeQ) {
    const MeasurementResults r = calculateMeasurement(measured(0, 0, 0, 0)).results;
    // Rc is about 1.59e17 / 10000 = 1.59e13, far above the R total of 2.2e8. Rs is therefore
    // negative, and X / Rs comes out near -10000.
    EXPECT_LT(*r.rs, 0);
    EXPECT_LT(*r.rp, 0);
    EXPECT_LT(*r.q, -9999);
}

TEST(Measurement, ZeroNotchDepthGivesATinyQ) {
    const MeasurementResults r = calculateMeasurement(measured(14.2f, 47, 500, 0)).results;
    EXPECT_GT(*r.q, 0);
    // X is still 238.47 but Rs is about 2.17e8, so Q is near 1.1e-6.
    EXPECT_LT(*r.q, 1e-5f);
}

TEST(Measurement, ZeroNotchDepthAfterARealMeasurementReplacesOnlyTheDepth) {
    const auto real = calculateMeasurement(measured(14.2f, 47, 500, 20));
    // Starts from the returned inputs, as if only the depth had been typed again.
    CoilInputs retyped = real.inputs;
    retyped.a = 0;
    const auto again = calculateMeasurement(retyped);
    CoilInputs expected = real.inputs;
    expected.a = kZeroPlaceholder;
    EXPECT_EQ(again.inputs, expected);
    // Exact equality is meant: the depth enters R total and what is derived from it, but not L, X
    // or Rc.
    EXPECT_EQ(again.results.l, real.results.l);
    EXPECT_EQ(again.results.x, real.results.x);
    EXPECT_EQ(again.results.rc, real.results.rc);
    EXPECT_NE(again.results.rTotal, real.results.rTotal);
}

TEST(Measurement, PlaceholdersAreCalculatedOnceAndThenKept) {
    const auto first = calculateMeasurement(measured(0, 0, 0, 0));
    // The placeholders are not zero, so a second run must keep them and repeat the results
    // exactly.
    const auto second = calculateMeasurement(first.inputs);
    EXPECT_EQ(second.inputs, first.inputs);
    EXPECT_EQ(second.results, first.results);
}

TEST(Measurement, InputsTheFormulasDoNotReadPassThroughUnchanged) {
    CoilInputs in = measured(14.2f, 47, 0, 20);
    in.newF = 0;
    in.newC = 0;
    in.oldN = 0;
    in.reserved = 7;
    in.di = 0;
    in.l = 0;
    CoilInputs expected = in;
    // Only qc is replaced, although five of the unread fields are zero too; the 7 shows that a
    // non-zero one is kept as well.
    expected.qc = 10000;
    EXPECT_EQ(calculateMeasurement(in).inputs, expected);
}

TEST(Measurement, NegativeCapacitanceGivesNegativeInductanceAndReactance) {
    const MeasurementResults r = calculateMeasurement(measured(14.2f, -47, 0, 20)).results;
    EXPECT_FALSE(r.faulted());
    // Both vary as 1 / C, so the figures are those of the first table row with the sign turned.
    EXPECT_TRUE(printedAs(r.l, "-2672.8"));
    EXPECT_TRUE(printedAs(r.x, "-238.47"));
}

TEST(Measurement, NegativeFrequencyEntersTheInductanceAsASquare) {
    const MeasurementResults up = calculateMeasurement(measured(14.2f, 47, 0, 20)).results;
    const MeasurementResults down = calculateMeasurement(measured(-14.2f, 47, 0, 20)).results;
    EXPECT_EQ(down.l, up.l);
    // The frequency enters the reactance unsquared, so its sign carries over.
    EXPECT_EQ(down.x, CalcValue(-*up.x));
}

// Which results a fault leaves without a value.
struct Faulted {
    // True means that the result must have no value.
    bool l, rTotal, x, rc, rs, q, rp;
};

void expectFaulted(const MeasurementResults& r, Faulted want) {
    EXPECT_TRUE(r.faulted());
    EXPECT_EQ(!r.l, want.l) << "L";
    EXPECT_EQ(!r.rTotal, want.rTotal) << "R total";
    EXPECT_EQ(!r.x, want.x) << "X";
    EXPECT_EQ(!r.rc, want.rc) << "Rc";
    EXPECT_EQ(!r.rs, want.rs) << "Rs";
    EXPECT_EQ(!r.q, want.q) << "Q";
    EXPECT_EQ(!r.rp, want.rp) << "Rp";
}

TEST(MeasurementFault, NotchTooShallowForItsPowerOfTenFaultsRTotalAndWhatFollows) {
    // Ten to the power of so small a depth rounds to exactly 1, and subtracting 1 leaves a zero
    // divisor. The placeholder depth of 0.000001 is still large enough to avoid this, as the
    // ZeroNotchDepth row shows.
    const MeasurementResults r = calculateMeasurement(measured(14.2f, 47, 0, 1e-30f)).results;
    expectFaulted(
        r,
        {.l = false, .rTotal = true, .x = false, .rc = false, .rs = true, .q = true, .rp = true});
    EXPECT_TRUE(printedAs(r.l, "2672.8"));
    EXPECT_TRUE(printedAs(r.x, "238.47"));
    EXPECT_TRUE(printedAs(r.rc, "0.023847"));
    EXPECT_EQ(r.rTotal.fault(), CalcFault::ZeroDivisor);
    // Results computed from a faulted one report that, not a cause of their own.
    for (const CalcValue& v : {r.rs, r.q, r.rp}) EXPECT_EQ(v.fault(), CalcFault::FromFault);
}

TEST(MeasurementFault, LossOfTheCapacitorEqualToRTotalFaultsQAndRp) {
    const MeasurementResults plain = calculateMeasurement(measured(14.2f, 47, 0, 20)).results;
    // Chosen so that Rc = X / Qc equals R total: 238.47 / 2.7778 is about 85.85.
    const float qc = *plain.x / *plain.rTotal;
    const MeasurementResults r = calculateMeasurement(measured(14.2f, 47, qc, 20)).results;
    // The case needs equality to the last bit. If rounding ever broke it, the test would stop here
    // and not fail confusingly below.
    ASSERT_EQ(r.rc, r.rTotal);
    expectFaulted(
        r,
        {.l = false, .rTotal = false, .x = false, .rc = false, .rs = false, .q = true, .rp = true});
    // A zero Rs is a valid result; only the divisions by it fault.
    EXPECT_EQ(r.rs, CalcValue(0));
    EXPECT_EQ(r.q.fault(), CalcFault::ZeroDivisor);
    EXPECT_EQ(r.rp.fault(), CalcFault::ZeroDivisor);
}

TEST(MeasurementFault, InductanceBeyondTheFloatRangeFaultsOnlyTheInductance) {
    // L grows as 1 / f squared and would reach about 5e45, past the float limit of about 3.4e38. X
    // grows only as 1 / f and stays near 3e23.
    const MeasurementResults r = calculateMeasurement(measured(1e-20f, 47, 0, 20)).results;
    expectFaulted(r, {.l = true,
                      .rTotal = false,
                      .x = false,
                      .rc = false,
                      .rs = false,
                      .q = false,
                      .rp = false});
    EXPECT_TRUE(printedAs(r.rTotal, "2.7778"));
    EXPECT_EQ(r.l.fault(), CalcFault::OutOfRange);
}

TEST(MeasurementFault, ParallelResistanceBeyondTheFloatRangeFaultsOnlyRp) {
    // X is about 1E+21 ohm; a Qc that leaves Rs near 1 ohm makes X^2 / Rs about 1E+42.
    const CoilInputs in = measured(1, 1.6e-16f, 0, 20);
    const MeasurementResults plain = calculateMeasurement(in).results;
    // Aims Rc at R total - 1, about 1.78, which leaves 1 ohm for Rs. X and R total can come from
    // the plain run because they do not depend on Qc.
    const float qc = *plain.x / (*plain.rTotal - 1);
    const MeasurementResults r = calculateMeasurement(measured(in.f, in.c, qc, in.a)).results;
    expectFaulted(r, {.l = false,
                      .rTotal = false,
                      .x = false,
                      .rc = false,
                      .rs = false,
                      .q = false,
                      .rp = true});
    // Rounding keeps Rs from being exactly 1; this figure accepts 0.95 to 1.05.
    EXPECT_TRUE(printedAs(r.rs, "1.0"));
    EXPECT_EQ(r.rp.fault(), CalcFault::OutOfRange);
}

TEST(MeasurementFault, ACorrectedInputClearsTheFault) {
    ASSERT_TRUE(calculateMeasurement(measured(14.2f, 47, 0, 1e-30f)).results.faulted());
    EXPECT_FALSE(calculateMeasurement(measured(14.2f, 47, 0, 20)).results.faulted());
}

TEST(MeasurementFault, NoStoredResultIsEverInfiniteOrNaN) {
    // Zero, the smallest denormals, both signs and both ends of the float range; four nested loops
    // over 11 values make 14641 combinations.
    const float extremes[] = {0,
                              1e-45f,
                              -1e-45f,
                              1e-30f,
                              1e-20f,
                              1,
                              -1,
                              1e20f,
                              -1e30f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::lowest()};
    for (float f : extremes)
        for (float c : extremes)
            for (float a : extremes)
                for (float qc : extremes) {
                    const MeasurementResults r =
                        calculateMeasurement(measured(f, c, qc, a)).results;
                    // Faulted results are skipped: a fault is an allowed outcome here, an infinite
                    // or NaN value is not.
                    for (const CalcValue& v : {r.l, r.rTotal, r.x, r.rc, r.rs, r.q, r.rp})
                        if (v) {
                            ASSERT_TRUE(std::isfinite(*v))
                                << f << " " << c << " " << a << " " << qc;
                        }
                }
}

}  // namespace
