#include "calc/bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "tests/calc/calc_test_helpers.h"
#include "tests/calc/closed_forms.h"

namespace {

using calc_test::printedAs;
using nelto::Band;
using nelto::BandFault;
using nelto::BandFaultKind;
using nelto::Bands;
using nelto::bandsOf;
using nelto::CalcFault;
using nelto::CoilInputs;
using nelto::EvaluationOptions;
using nelto::IterationEnd;
using nelto::kReadings;
using nelto::kResults;
using nelto::Reading;
using nelto::Result;
using nelto::Tolerances;

// The measured coil of the modification examples: 14.2 MHz with 47 pF, a 20 dB notch, Qc 500,
// 20 turns on a 10 mm former, 15 mm long; wound for 7.1 MHz with 47 pF.
CoilInputs shortWaveCoil() {
    return {14.2f, 47, 20, 500, 7.1f, 47, 20, 0, 10, 15};
}

// An eighty-metre coil, 3.5 MHz with 100 pF at 12 dB, Qc 500; 30 turns on 20 mm, 25 mm long,
// wound for 3.8 MHz with 82 pF.
CoilInputs eightyMetreCoil() {
    return {3.5f, 100, 12, 500, 3.8f, 82, 30, 0, 20, 25};
}

EvaluationOptions measurementOnly() {
    EvaluationOptions options;
    options.modification = false;
    return options;
}

// No tolerance but the ones given.
Tolerances only(std::initializer_list<std::pair<Reading, float>> given) {
    Tolerances t;
    t.values.fill(0);
    for (const auto& [reading, tolerance] : given) t[reading] = tolerance;
    return t;
}

Tolerances everyReading() {
    return only({{Reading::F, 0.01f},
                 {Reading::C, 2},
                 {Reading::A, 0.5f},
                 {Reading::Qc, 20},
                 {Reading::NewF, 0.05f},
                 {Reading::NewC, 1},
                 {Reading::OldN, 0.5f},
                 {Reading::Di, 0.2f},
                 {Reading::L, 1}});
}

// The cylinder results come from an iteration that stops within 0.5 % of L new; the others are
// the closed forms but for the rounding of the stored 32-bit values.
double allowedMiss(Result result) {
    return result == Result::CylinderN || result == Result::NewL ? 6e-3 : 2e-5;
}

struct BoxCase {
    const char* name;
    CoilInputs coil;
    Tolerances tolerances;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class BandsOverTheBox : public testing::TestWithParam<BoxCase> {};

TEST_P(BandsOverTheBox, AreTheClosedFormsExtremesOverEveryCorner) {
    const BoxCase& c = GetParam();
    const Bands bands = bandsOf(c.coil, c.tolerances);
    ASSERT_EQ(bands.coil.iteration, IterationEnd::Converged);
    const calc_test::ClosedBands expected = calc_test::closedBands(c.coil, c.tolerances);
    for (const auto& result : kResults) {
        const std::size_t i = static_cast<std::size_t>(result.result);
        const Band& band = bands.band(result.result);
        ASSERT_TRUE(band.has_value()) << result.name << ": " << bandFaultMessage(band.fault);
        const double miss = allowedMiss(result.result);
        EXPECT_NEAR(band.low, expected.low[i], std::fabs(expected.low[i]) * miss) << result.name;
        EXPECT_NEAR(band.high, expected.high[i], std::fabs(expected.high[i]) * miss) << result.name;
        EXPECT_FALSE(band.crossesZero) << result.name;
    }
}

TEST_P(BandsOverTheBox, SharesAreTheClosedFormsHalfChangeForEachReadingAlone) {
    const BoxCase& c = GetParam();
    const Bands bands = bandsOf(c.coil, c.tolerances);
    for (const auto& reading : kReadings) {
        const std::size_t r = static_cast<std::size_t>(reading.reading);
        const calc_test::ResultValues expected = calc_test::closedShares(c.coil, c.tolerances, r);
        for (const auto& result : kResults) {
            const nelto::Share& share = bands.share(result.result, reading.reading);
            ASSERT_TRUE(share.has_value()) << result.name << " " << reading.name;
            const double want = expected[static_cast<std::size_t>(result.result)];
            // A share of a few hundredths of a percent is measured against the result's own
            // rounding; the cylinder's against the iteration's 0.5 %.
            const double slack = result.result == Result::CylinderN || result.result == Result::NewL
                                     ? 6e-3
                                     : 2e-6 + want * 1e-3;
            EXPECT_NEAR(share.relative, want, slack) << result.name << " " << reading.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BandsOverTheBox,
    testing::Values(BoxCase{"ShortWaveCoilWithTheDefaults", shortWaveCoil(), Tolerances{}},
                    BoxCase{"ShortWaveCoilWithEveryReading", shortWaveCoil(), everyReading()},
                    BoxCase{"EightyMetreCoilWithTheDefaults", eightyMetreCoil(), Tolerances{}},
                    BoxCase{"EightyMetreCoilWithEveryReading", eightyMetreCoil(), everyReading()},
                    BoxCase{"EightyMetreCoilWithTheCoilsSizesOnly", eightyMetreCoil(),
                            only({{Reading::OldN, 1}, {Reading::Di, 0.5f}, {Reading::L, 2}})}),
    calc_test::ByRowName());

TEST(Bands, ShortWaveCoilHasTheBandOfTheWorkedExample) {
    // L = 2672.783 nH, band 2645.8 .. 2700.3 with the default tolerances (C 1 %, f 0.01 %).
    const Bands bands = bandsOf(shortWaveCoil(), Tolerances{});
    const Band& l = bands.band(Result::L);
    ASSERT_TRUE(l.has_value());
    EXPECT_TRUE(printedAs(l.low, "2645.8"));
    EXPECT_TRUE(printedAs(l.high, "2700.3"));
    EXPECT_TRUE(printedAs(bands.share(Result::L, Reading::F).relative * 100, "0.02"));
}

TEST(Bands, NotchResistanceMovesAboutOnePercentPerTenthOfADecibelAt20dB) {
    // R = 25 / (10^(A/20) - 1): 2.7778 ohm at 20 dB, 2.8136 at 19.9, 2.7425 at 20.1, 1.279 % per
    // 0.1 dB. A capacitor Q of 10^30 leaves Rc at 10^-28 ohm, so Rs is R itself.
    CoilInputs in = shortWaveCoil();
    in.qc = 1e30f;
    const Bands bands = bandsOf(in, only({{Reading::A, 0.1f}}));
    const Band& rs = bands.band(Result::Rs);
    ASSERT_TRUE(rs.has_value());
    EXPECT_TRUE(printedAs(bands.coil.measurement.rs, "2.7778"));
    EXPECT_TRUE(printedAs(rs.high, "2.8136"));
    EXPECT_TRUE(printedAs(rs.low, "2.7425"));
    // The share is half the move from one end to the other: +-1.279 %.
    const double up = 25 / (std::pow(10.0, 19.9 / 20) - 1);
    const double down = 25 / (std::pow(10.0, 20.1 / 20) - 1);
    EXPECT_NEAR(bands.share(Result::Rs, Reading::A).relative, (up - down) / 2 / (25.0 / 9), 1e-6);
    EXPECT_TRUE(printedAs(bands.share(Result::Rs, Reading::A).relative * 100, "1.279"));
    // L and X do not come from the notch depth.
    EXPECT_EQ(bands.share(Result::L, Reading::A).relative, 0);
    EXPECT_EQ(bands.band(Result::L).low, bands.band(Result::L).high);
}

TEST(Bands, OnePercentCapacitorGivesOnePercentInL) {
    const Bands bands = bandsOf(shortWaveCoil(), only({{Reading::C, 1}}));
    const float l = *bands.coil.measurement.l;
    const Band& band = bands.band(Result::L);
    ASSERT_TRUE(band.has_value());
    EXPECT_NEAR(band.high, l / 0.99, l * 1e-6);
    EXPECT_NEAR(band.low, l / 1.01, l * 1e-6);
    // +-1.00 %: half of L / 0.99 - L / 1.01, over L.
    const double share = bands.share(Result::L, Reading::C).relative;
    EXPECT_NEAR(share, (1 / 0.99 - 1 / 1.01) / 2, 1e-6);
    EXPECT_TRUE(printedAs(share * 100, "1.0001"));
}

TEST(Bands, RsThatCrossesZeroGivesBothEndsAndNoBandForQAndRp) {
    // 10 MHz, 100 pF, 40 dB: R total 0.2525 ohm; Qc 500 +- 30 % puts Rc between 0.2449 and
    // 0.4547 ohm, so Rs runs from below to above 0.
    const CoilInputs in{10, 100, 40, 500, 7.1f, 47, 20, 0, 10, 15};
    const Tolerances t = only({{Reading::Qc, 30}});
    const Bands bands = bandsOf(in, t, measurementOnly());
    const Band& rs = bands.band(Result::Rs);
    ASSERT_TRUE(rs.has_value());
    EXPECT_TRUE(rs.crossesZero);
    const calc_test::ClosedBands expected = calc_test::closedBands(in, t);
    const std::size_t i = static_cast<std::size_t>(Result::Rs);
    EXPECT_NEAR(rs.low, expected.low[i], 1e-6);
    EXPECT_NEAR(rs.high, expected.high[i], 1e-6);
    EXPECT_LT(rs.low, 0);
    EXPECT_GT(rs.high, 0);
    for (const Result result : {Result::Q, Result::Rp}) {
        const Band& band = bands.band(result);
        EXPECT_EQ(band.fault.kind, BandFaultKind::RsReachesZero);
        EXPECT_EQ(bandFaultMessage(band.fault), "Rs reaches 0 inside the tolerances");
        EXPECT_FALSE(bands.share(result, Reading::Qc).has_value());
    }
    EXPECT_TRUE(bands.band(Result::L).has_value());
}

// A notch depth whose tolerance reaches 0 dB: R total = 25 / (10^(A/20) - 1) divides by zero
// inside the box, although no corner lands on the pole (a corner at exactly 0 dB is replaced by
// the placeholder).
class NotchReachingZero : public testing::TestWithParam<float> {};

TEST_P(NotchReachingZero, FaultsTheBandsFromTheNotchOnly) {
    CoilInputs in = shortWaveCoil();
    in.a = GetParam();
    const Bands bands = bandsOf(in, Tolerances{});
    ASSERT_TRUE(bands.coil.measurement.rs.has_value());
    for (const Result result : {Result::Rs, Result::Q, Result::Rp}) {
        const Band& band = bands.band(result);
        EXPECT_EQ(band.fault.kind, BandFaultKind::ReachesZero);
        EXPECT_EQ(band.fault.reading, Reading::A);
        EXPECT_EQ(band.fault.calc, CalcFault::ZeroDivisor);
        EXPECT_EQ(bandFaultMessage(band.fault), "A reaches 0 inside its tolerance");
        EXPECT_EQ(bands.share(result, Reading::A).fault.kind, BandFaultKind::ReachesZero);
        EXPECT_TRUE(bands.share(result, Reading::C).has_value());
    }
    for (const Result result : {Result::L, Result::X, Result::LNew, Result::ToroidN, Result::K,
                                Result::CylinderN, Result::NewL}) {
        EXPECT_TRUE(bands.band(result).has_value()) << infoOf(result).name;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, NotchReachingZero, testing::Values(0.1f, 0.05f, -0.02f, 0.0f));

TEST(Bands, NotchJustClearOfZeroHasABand) {
    CoilInputs in = shortWaveCoil();
    in.a = 0.2f;
    const Bands bands = bandsOf(in, Tolerances{});
    EXPECT_TRUE(bands.band(Result::Rs).has_value());
    EXPECT_TRUE(bands.band(Result::Q).has_value());
}

TEST(Bands, CornerBeyondTheFloatRangeFaultsTheBandWithItsReason) {
    // f chosen so that L is 3.38e38 nH: 1 % less C makes it 3.414e38, beyond the 32-bit range.
    CoilInputs in = shortWaveCoil();
    in.f = static_cast<float>(std::sqrt(calc_test::resonantNanohenry(1, 47) / 3.38e38));
    const Bands bands = bandsOf(in, only({{Reading::C, 1}}), measurementOnly());
    ASSERT_TRUE(bands.coil.measurement.l.has_value());
    const Band& l = bands.band(Result::L);
    EXPECT_EQ(l.fault.kind, BandFaultKind::Corner);
    EXPECT_EQ(l.fault.calc, CalcFault::OutOfRange);
    EXPECT_EQ(bandFaultMessage(l.fault),
              "a value beyond the 32-bit range at a corner of the tolerances");
    EXPECT_EQ(l.faultCorner.c, static_cast<float>(47 * 0.99));
    EXPECT_TRUE(bands.band(Result::X).has_value());
}

TEST(Bands, ReadingThatCannotFormCornersLeavesTheResultsNotComputedFromIt) {
    // new C +- 100 % reaches 0 pF, and the largest float f + 0.01 % leaves the float range: L
    // new is not computed from f, k not from new C.
    CoilInputs in = shortWaveCoil();
    const Tolerances reachesZero = only({{Reading::NewC, 100}, {Reading::Di, 1}});
    const Bands zero = bandsOf(in, reachesZero);
    EXPECT_EQ(zero.band(Result::LNew).fault.kind, BandFaultKind::ReachesZero);
    EXPECT_EQ(zero.band(Result::LNew).fault.reading, Reading::NewC);
    EXPECT_EQ(zero.band(Result::CylinderN).fault.kind, BandFaultKind::ReachesZero);
    const Band& k = zero.band(Result::K);
    ASSERT_TRUE(k.has_value()) << bandFaultMessage(k.fault);
    const calc_test::ClosedBands expected = calc_test::closedBands(in, only({{Reading::Di, 1}}));
    const std::size_t i = static_cast<std::size_t>(Result::K);
    EXPECT_NEAR(k.low, expected.low[i], expected.low[i] * 2e-5);
    EXPECT_NEAR(k.high, expected.high[i], expected.high[i] * 2e-5);

    in.f = std::numeric_limits<float>::max();
    const Bands huge = bandsOf(in, only({{Reading::F, 0.01f}, {Reading::NewC, 1}}));
    ASSERT_EQ(huge.coil.modification, nelto::ModificationStatus::Faulted);
    EXPECT_EQ(huge.band(Result::L).fault.kind, BandFaultKind::Corner);
    EXPECT_EQ(huge.band(Result::L).fault.calc, CalcFault::OutOfRange);
    const Band& lNew = huge.band(Result::LNew);
    ASSERT_TRUE(lNew.has_value()) << bandFaultMessage(lNew.fault);
    const double target = calc_test::resonantNanohenry(7.1f, 47);
    EXPECT_NEAR(lNew.low, target / 1.01, target * 2e-5);
    EXPECT_NEAR(lNew.high, target / 0.99, target * 2e-5);
}

TEST(Bands, LengthReachingZeroIsAFlatSpiralNotAPole) {
    // l = 0.2 mm +- 0.5 mm: the corners run from a coil of -0.3 mm to one of 0.7 mm, and the
    // formula divides by neither.
    CoilInputs in = shortWaveCoil();
    in.l = 0.2f;
    const Tolerances t = only({{Reading::L, 0.5f}});
    const Bands bands = bandsOf(in, t);
    const calc_test::ClosedBands expected = calc_test::closedBands(in, t);
    for (const Result result : {Result::K, Result::CylinderN}) {
        const Band& band = bands.band(result);
        ASSERT_TRUE(band.has_value()) << bandFaultMessage(band.fault);
        const std::size_t i = static_cast<std::size_t>(result);
        EXPECT_NEAR(band.low, expected.low[i], expected.low[i] * allowedMiss(result));
        EXPECT_NEAR(band.high, expected.high[i], expected.high[i] * allowedMiss(result));
    }
}

TEST(Bands, CornerWhoseIterationDoesNotConvergeFaultsTheCylinderBands) {
    // The pass limit lets the coil itself converge, and a corner with 1 % less new C needs more.
    CoilInputs in = shortWaveCoil();
    const auto own = nelto::evaluateCoil(in);
    ASSERT_EQ(own.iteration, IterationEnd::Converged);
    CoilInputs corner = own.used;
    corner.newC = static_cast<float>(corner.newC * 0.99);
    ASSERT_GT(nelto::evaluateCoil(corner).passes, own.passes);
    EvaluationOptions options;
    options.passLimit = own.passes;
    const Bands bands = bandsOf(in, only({{Reading::NewC, 1}}), options);
    for (const Result result : {Result::CylinderN, Result::NewL}) {
        const Band& band = bands.band(result);
        EXPECT_EQ(band.fault.kind, BandFaultKind::Corner);
        EXPECT_EQ(band.fault.iteration, IterationEnd::NotConverged);
        EXPECT_EQ(bandFaultMessage(band.fault),
                  "the cylinder iteration did not converge within its passes at a corner of the "
                  "tolerances");
    }
    EXPECT_TRUE(bands.band(Result::ToroidN).has_value());
}

TEST(Bands, AnIterationThatFoundNoCoilAtTheReadingsIsNotRunAtTheCorners) {
    // A zero new f: its placeholder makes the iteration run to the pass limit at the readings,
    // and it would at every corner. The corners run none: the cylinder results have no band,
    // the others are complete without it.
    CoilInputs in = shortWaveCoil();
    in.newF = 0;
    int looks = 0;
    EvaluationOptions options;
    options.passLimit = 1'000'000;
    options.stop = [&looks] {
        ++looks;
        return false;
    };
    const Bands bands = bandsOf(in, Tolerances{}, options);
    ASSERT_EQ(bands.coil.iteration, IterationEnd::NotConverged);
    EXPECT_EQ(bands.band(Result::CylinderN).fault.kind, BandFaultKind::NoResult);
    EXPECT_TRUE(bands.band(Result::ToroidN).has_value());
    EXPECT_TRUE(bands.band(Result::LNew).has_value());
    // The readings' own iteration asks between bursts of 65536 passes (16 times); every corner
    // then asks once before it and once at its evaluation, not 16 times more.
    EXPECT_LT(looks, 16 + 3 * bands.evaluations) << bands.evaluations << " evaluations";
}

TEST(Bands, ResultWithoutAValueHasNoBand) {
    // 100 MHz with 470 pF: the iteration diverges in its second pass.
    CoilInputs in = shortWaveCoil();
    in.newF = 100;
    in.newC = 470;
    const Bands bands = bandsOf(in, Tolerances{});
    ASSERT_EQ(bands.coil.iteration, IterationEnd::Diverged);
    const Band& n = bands.band(Result::CylinderN);
    EXPECT_EQ(n.fault.kind, BandFaultKind::NoResult);
    EXPECT_EQ(bandFaultMessage(n.fault), "the cylinder iteration diverged");
    EXPECT_TRUE(bands.band(Result::ToroidN).has_value());
}

TEST(Bands, WithoutTheModificationItsResultsHaveNoBandAndCostNothing) {
    const Bands bands = bandsOf(shortWaveCoil(), Tolerances{}, measurementOnly());
    for (const Result result :
         {Result::LNew, Result::ToroidN, Result::K, Result::CylinderN, Result::NewL}) {
        EXPECT_EQ(bands.band(result).fault.kind, BandFaultKind::NoResult);
        EXPECT_EQ(bandFaultMessage(bands.band(result).fault), "not calculated");
    }
    // f, C and A span: 2^3 corners and 2 for each share, and the coil itself.
    EXPECT_EQ(bands.evaluations, 1 + 8 + 6);
}

TEST(Bands, ReadingsWithoutATolerancePutNoCornerIn) {
    const Bands bands = bandsOf(shortWaveCoil(), only({}));
    EXPECT_EQ(bands.evaluations, 1);
    for (const auto& result : kResults) {
        const Band& band = bands.band(result.result);
        ASSERT_TRUE(band.has_value());
        EXPECT_EQ(band.low, *nelto::resultOf(bands.coil, result.result));
        EXPECT_EQ(band.high, band.low);
        for (const auto& reading : kReadings) {
            EXPECT_EQ(bands.share(result.result, reading.reading).relative, 0);
        }
    }
}

TEST(Bands, CostGrowsWithTheSpanningReadingsOfEachGroup) {
    // The defaults: f, C and A for the measurement (8 corners, 6 for the shares), f, C, new f
    // and new C for the modification (16 corners, 8 for the shares). Every reading: 16 + 8 and
    // 128 + 14.
    EXPECT_EQ(bandsOf(shortWaveCoil(), Tolerances{}).evaluations, 1 + 14 + 24);
    EXPECT_EQ(bandsOf(shortWaveCoil(), everyReading()).evaluations, 1 + 24 + 142);
    // Qc alone: 2 corners and 2 for its share, and no corner for the modification.
    EXPECT_EQ(bandsOf(shortWaveCoil(), only({{Reading::Qc, 5}})).evaluations, 1 + 4);
    // A tolerance too small to move the 32-bit value spans nothing.
    EXPECT_EQ(bandsOf(shortWaveCoil(), only({{Reading::F, 1e-7f}})).evaluations, 1);
}

TEST(Bands, StopEndsTheCornersAndEveryBandSaysSo) {
    int looks = 0;
    EvaluationOptions options;
    options.stop = [&looks] { return ++looks > 20; };
    const Bands bands = bandsOf(shortWaveCoil(), everyReading(), options);
    EXPECT_TRUE(bands.stopped);
    EXPECT_LT(bands.evaluations, 1 + 24 + 142);
    for (const auto& result : kResults) {
        EXPECT_EQ(bands.band(result.result).fault.kind, BandFaultKind::Stopped);
        EXPECT_EQ(bands.share(result.result, Reading::C).fault.kind, BandFaultKind::Stopped);
    }
}

TEST(Bands, ShareOfAResultOfZeroHasNoRelativeChange) {
    // A flat spiral (l = 0) keeps its length 0 at any new C: new l is 0 at every corner.
    CoilInputs spiral = shortWaveCoil();
    spiral.l = 0;
    const Bands bands = bandsOf(spiral, Tolerances{});
    ASSERT_EQ(nelto::resultOf(bands.coil, Result::NewL), nelto::CalcValue(0));
    const Band& length = bands.band(Result::NewL);
    ASSERT_TRUE(length.has_value());
    EXPECT_EQ(length.low, 0);
    EXPECT_EQ(length.high, 0);
    EXPECT_FALSE(length.crossesZero);
    const nelto::Share& share = bands.share(Result::NewL, Reading::NewC);
    EXPECT_EQ(share.fault.kind, BandFaultKind::ZeroResult);
    EXPECT_EQ(bandFaultMessage(share.fault), "the result is 0: it has no relative change");
    EXPECT_TRUE(bands.share(Result::CylinderN, Reading::NewC).has_value());
}

}  // namespace
