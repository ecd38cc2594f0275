// The notch fit against sweeps made from the circuit itself (tests/support/sweep_files.h works
// them out from complex impedances): a noise-free sweep gives the circuit back to the
// arithmetic's precision; with 0.05 dB of noise, at 10, 50 and 100 kHz steps with the notch
// between two samples, f within 0.01 %, A within 0.1 dB and L within 1 % in each fixture; an
// analyser's line level is the fit's offset; the doubts at their limits.

#include "calc/notch_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "tests/calc/calc_test_helpers.h"
#include "tests/support/sweep_files.h"

namespace {

using nelto::FixtureKind;
using nelto::NotchCircuit;
using nelto::NotchFit;
using nelto::NotchFitFault;
using nelto::NotchSample;
using nelto::testing::SweepCircuit;
using nelto::testing::SweepPoint;

// The coil of the worked measurement: 2672.8 nH with 47 pF, a 20 dB notch at 14.19999 MHz.
SweepCircuit circuitIn(FixtureKind kind, double z0 = 50) {
    SweepCircuit c;
    c.series = kind == FixtureKind::Series;
    c.z0 = z0;
    if (c.series) c.ohms = 20000;  // a trap of Q 84: a 46 dB notch
    return c;
}

NotchCircuit fitCircuit(const SweepCircuit& c) {
    return {{c.series ? FixtureKind::Series : FixtureKind::Shunt, static_cast<float>(c.z0)},
            c.farads * 1e12};
}

// The levels of a sweep, shifted by an analyser's line level.
std::vector<NotchSample> levels(const std::vector<SweepPoint>& points, double lineDb = 0) {
    std::vector<NotchSample> out;
    for (const SweepPoint& p : points)
        out.push_back({p.hz, lineDb + 20 * std::log10(std::abs(p.s21))});
    return out;
}

// The samples around the notch out to 1.8 MHz on each side, starting 3.7 kHz off the step's
// grid so that the notch falls between two samples.
std::vector<SweepPoint> sweep(const SweepCircuit& c, double step, double noiseDb) {
    const double f0 = c.resonanceHz();
    return nelto::testing::sweepOf(c, std::round((f0 - 1.8e6) / step) * step + 3.7e3, f0 + 1.8e6,
                                   step, noiseDb);
}

TEST(NotchFit, ANoiseFreeSweepGivesTheCircuitBack) {
    for (const FixtureKind kind : {FixtureKind::Shunt, FixtureKind::Series}) {
        const SweepCircuit c = circuitIn(kind);
        const nelto::NotchFitResult r = fitNotch(levels(sweep(c, 50e3, 0)), fitCircuit(c));
        ASSERT_EQ(r.fault, NotchFitFault::None);
        EXPECT_NEAR(r.fit.hz, c.resonanceHz(), c.resonanceHz() * 1e-9);
        EXPECT_NEAR(r.fit.r, c.ohms, c.ohms * 1e-7);
        EXPECT_NEAR(r.fit.nh, c.henries * 1e9, 1e-4);
        EXPECT_NEAR(r.fit.depthDb, c.depthDb(), 1e-7);
        EXPECT_NEAR(*r.fit.offsetDb, 0, 1e-8);
        EXPECT_LT(r.fit.residualDb, 1e-8);
    }
}

// A fixture and a step of the sweep.
struct NoisyCase {
    const char* name;
    FixtureKind kind;
    double z0;
    double step;
};

void PrintTo(const NoisyCase& c, std::ostream* os) {
    *os << c.name;
}

class NoisyNotch : public testing::TestWithParam<NoisyCase> {};

TEST_P(NoisyNotch, IsFoundWithinTheLimitsOfTheCircuit) {
    const NoisyCase& t = GetParam();
    const SweepCircuit c = circuitIn(t.kind, t.z0);
    const std::vector<NotchSample> samples = levels(sweep(c, t.step, 0.05));
    ASSERT_GT(samples.size(), 30U);
    const nelto::NotchFitResult r = fitNotch(samples, fitCircuit(c));
    ASSERT_EQ(r.fault, NotchFitFault::None);
    EXPECT_NEAR(r.fit.hz, c.resonanceHz(), c.resonanceHz() * 1e-4);
    EXPECT_NEAR(r.fit.depthDb, c.depthDb(), 0.1);
    EXPECT_NEAR(r.fit.nh, c.henries * 1e9, c.henries * 1e9 * 0.01);
    EXPECT_NEAR(r.fit.residualDb, 0.05, 0.01) << "the residual is the noise";
    EXPECT_FALSE(nelto::poorFit(r.fit));
    EXPECT_EQ(r.fit.samples, static_cast<std::int64_t>(samples.size()));
}

INSTANTIATE_TEST_SUITE_P(Steps, NoisyNotch,
                         testing::Values(NoisyCase{"Shunt10kHz", FixtureKind::Shunt, 50, 10e3},
                                         NoisyCase{"Shunt50kHz", FixtureKind::Shunt, 50, 50e3},
                                         NoisyCase{"Shunt100kHz", FixtureKind::Shunt, 50, 100e3},
                                         NoisyCase{"ShuntOn75Ohm50kHz", FixtureKind::Shunt, 75,
                                                   50e3},
                                         NoisyCase{"Series10kHz", FixtureKind::Series, 50, 10e3},
                                         NoisyCase{"Series50kHz", FixtureKind::Series, 50, 50e3},
                                         NoisyCase{"Series100kHz", FixtureKind::Series, 50, 100e3}),
                         calc_test::ByRowName());

TEST(NotchFit, OverManyNoisySweepsTheLimitsAreTwiceTheSpreadAndTheFitIsUnbiased) {
    // The coarsest step, where the fewest samples carry the notch: 100 sweeps, each with its
    // own noise.
    for (const FixtureKind kind : {FixtureKind::Shunt, FixtureKind::Series}) {
        const SweepCircuit c = circuitIn(kind);
        const double f0 = c.resonanceHz();
        double fSum = 0, fSquares = 0, aSum = 0, aSquares = 0;
        constexpr int kSweeps = 100;
        for (unsigned seed = 1; seed <= kSweeps; ++seed) {
            const auto points =
                nelto::testing::sweepOf(c, f0 - 1.8e6 + 3.7e3, f0 + 1.8e6, 100e3, 0.05, seed);
            const nelto::NotchFitResult r = fitNotch(levels(points), fitCircuit(c));
            ASSERT_EQ(r.fault, NotchFitFault::None) << seed;
            const double fMiss = r.fit.hz / f0 - 1, aMiss = r.fit.depthDb - c.depthDb();
            fSum += fMiss;
            fSquares += fMiss * fMiss;
            aSum += aMiss;
            aSquares += aMiss * aMiss;
        }
        EXPECT_LT(std::sqrt(fSquares / kSweeps), 0.5e-4);
        EXPECT_LT(std::sqrt(aSquares / kSweeps), 0.05);
        EXPECT_LT(std::fabs(fSum / kSweeps), 1e-5);
        EXPECT_LT(std::fabs(aSum / kSweeps), 0.015);
    }
}

TEST(NotchFit, ReadsTheDepthThatTheDeepestSampleMisses) {
    // The notch half a step from the nearest samples: the deepest sample reads 19.98, 19.62 and
    // 18.67 dB of the 20 dB notch at 10, 50 and 100 kHz steps; the fit reads the notch.
    const SweepCircuit c = circuitIn(FixtureKind::Shunt);
    const double f0 = c.resonanceHz();
    const std::pair<double, double> steps[] = {{10e3, 19.984}, {50e3, 19.625}, {100e3, 18.667}};
    for (const auto& [step, deepest] : steps) {
        const std::vector<NotchSample> samples =
            levels(nelto::testing::sweepOf(c, f0 - 1.8e6 + step / 2, f0 + 1.8e6, step));
        const auto low = std::min_element(samples.begin(), samples.end(),
                                          [](auto& x, auto& y) { return x.db < y.db; });
        ASSERT_NEAR(-low->db, deepest, 1e-3) << step;
        const nelto::NotchFitResult r = fitNotch(samples, fitCircuit(c));
        ASSERT_EQ(r.fault, NotchFitFault::None);
        EXPECT_NEAR(r.fit.depthDb, c.depthDb(), 1e-6) << step;
    }
}

TEST(NotchFit, TheLineLevelOfAnAnalyserIsTheOffsetAndLeavesTheNotchAlone) {
    const SweepCircuit c = circuitIn(FixtureKind::Shunt);
    const std::vector<SweepPoint> points = sweep(c, 20e3, 0.05);
    const nelto::NotchFitResult calibrated = fitNotch(levels(points), fitCircuit(c));
    const nelto::NotchFitResult analyser = fitNotch(levels(points, -23.4), fitCircuit(c));
    ASSERT_EQ(analyser.fault, NotchFitFault::None);
    EXPECT_NEAR(*analyser.fit.offsetDb, -23.4 + *calibrated.fit.offsetDb, 1e-6);
    EXPECT_NEAR(analyser.fit.depthDb, calibrated.fit.depthDb, 1e-6);
    EXPECT_NEAR(analyser.fit.hz, calibrated.fit.hz, 1e-3);
    EXPECT_TRUE(nelto::largeOffset(analyser.fit));
    EXPECT_FALSE(nelto::largeOffset(calibrated.fit));
}

TEST(NotchFit, TheModelIsTheFixturesTransmission) {
    for (const FixtureKind kind : {FixtureKind::Shunt, FixtureKind::Series}) {
        const SweepCircuit c = circuitIn(kind, 75);
        for (const double hz : {1e6, 13.9e6, 14.2e6, 14.35e6, 30e6}) {
            EXPECT_NEAR(nelto::notchModelDb(fitCircuit(c), c.resonanceHz(), c.ohms, hz),
                        20 * std::log10(std::abs(c.s21(hz))), 1e-9)
                << hz;
        }
        EXPECT_NEAR(nelto::notchDepthDb(fitCircuit(c).fixture, c.ohms), c.depthDb(), 1e-9);
    }
    // The worked measurement: 20 dB on 50 ohm is R total = 25 / 9 ohm.
    EXPECT_NEAR(nelto::notchDepthDb({FixtureKind::Shunt, 50}, 25.0 / 9), 20, 1e-12);
}

TEST(NotchFit, CountsTheSamplesWithinThreeDecibelsOfTheBottom) {
    const SweepCircuit c = circuitIn(FixtureKind::Shunt);
    const std::vector<NotchSample> samples = levels(sweep(c, 10e3, 0));
    const nelto::NotchFitResult r = fitNotch(samples, fitCircuit(c));
    ASSERT_EQ(r.fault, NotchFitFault::None);
    std::int64_t within = 0;
    for (const NotchSample& s : samples) within += s.db <= -c.depthDb() + 3;
    EXPECT_EQ(r.fit.inNotch, within);
    // The width 3 dB above the bottom, from the circuit: where |S21|^2 is twice its bottom's.
    ASSERT_TRUE(r.fit.widthHz);
    const double f0 = c.resonanceHz(), bottom = std::norm(c.s21(f0));
    double low = f0, high = f0;
    for (double step = 1e5; step > 1e-4; step /= 2) {
        if (std::norm(c.s21(low - step)) < 2 * bottom) low -= step;
        if (std::norm(c.s21(high + step)) < 2 * bottom) high += step;
    }
    EXPECT_NEAR(*r.fit.widthHz, high - low, 1);
}

TEST(NotchFit, RefusesWhatCannotBeFitted) {
    const SweepCircuit c = circuitIn(FixtureKind::Shunt);
    const std::vector<NotchSample> samples = levels(sweep(c, 100e3, 0));
    EXPECT_EQ(fitNotch(std::span(samples).first(3), fitCircuit(c)).fault,
              NotchFitFault::TooFewSamples);
    NotchCircuit noCapacitance = fitCircuit(c);
    noCapacitance.capacitancePf = 0;
    EXPECT_EQ(fitNotch(samples, noCapacitance).fault, NotchFitFault::NotPositive);
    EXPECT_FALSE(nelto::notchFitFaultMessage(NotchFitFault::NotPositive).empty());
}

TEST(NotchFit, TheWrongFixtureFitsPoorly) {
    const SweepCircuit trap = circuitIn(FixtureKind::Series);
    const nelto::NotchFitResult r =
        fitNotch(levels(sweep(trap, 20e3, 0.05)), {{FixtureKind::Shunt, 50}, 47});
    ASSERT_EQ(r.fault, NotchFitFault::None);
    EXPECT_TRUE(nelto::poorFit(r.fit)) << r.fit.residualDb;
}

TEST(NotchFit, DoubtsStartAtTheirLimits) {
    NotchFit fit;
    fit.depthDb = 20;
    fit.inNotch = 5;
    fit.residualDb = 1;
    fit.offsetDb = -1;
    EXPECT_FALSE(nelto::underSampled(fit));
    EXPECT_FALSE(nelto::poorFit(fit)) << "1 dB is not more than 1 dB";
    EXPECT_FALSE(nelto::largeOffset(fit));
    fit.inNotch = 4;
    fit.residualDb = 1.001;
    fit.offsetDb = 1.001;
    EXPECT_TRUE(nelto::underSampled(fit));
    EXPECT_TRUE(nelto::poorFit(fit));
    EXPECT_TRUE(nelto::largeOffset(fit));
    fit.depthDb = 6;  // a tenth of a shallow notch is the limit
    fit.residualDb = 0.61;
    EXPECT_TRUE(nelto::poorFit(fit));
    fit.residualDb = 0.59;
    EXPECT_FALSE(nelto::poorFit(fit));
    fit.offsetDb.reset();
    EXPECT_FALSE(nelto::largeOffset(fit)) << "a one-port has no line";
}

// A one-port sweep of the series circuit's own S11 on the analyser's 50 ohm port.
std::vector<nelto::ImpedanceSample> impedances(const std::vector<SweepPoint>& points) {
    std::vector<nelto::ImpedanceSample> out;
    for (const SweepPoint& p : points) {
        out.push_back({p.hz, nelto::impedanceOfReflection(p.s11, 50)});
    }
    return out;
}

TEST(ImpedanceFit, TheSeriesCircuitsOwnReflectionGivesRAndTheResonance) {
    const SweepCircuit c = circuitIn(FixtureKind::Shunt);
    const double f0 = c.resonanceHz();
    const auto exact = nelto::fitImpedance(
        impedances(nelto::testing::ownReflectionOf(c, f0 - 2e6 + 3.7e3, f0 + 2e6, 50e3)),
        fitCircuit(c), 50);
    ASSERT_EQ(exact.fault, NotchFitFault::None);
    EXPECT_NEAR(exact.fit.hz, f0, f0 * 1e-10);
    EXPECT_NEAR(exact.fit.r, c.ohms, 1e-9);
    EXPECT_NEAR(exact.fit.depthDb, c.depthDb(), 1e-9) << "the depth the shunt fixture shows";
    EXPECT_FALSE(exact.fit.offsetDb);
    // Noise on S11 near -0.89, where R moves it little, is ten times the noise on the depth
    // (0.05 dB on S11 is 5 % of R in one sample): 0.05 dB at the finest step, 0.02 dB (a
    // network analyser's trace noise) at the coarse ones.
    for (const auto& [step, noiseDb] : {std::pair{10e3, 0.05}, {50e3, 0.02}, {100e3, 0.02}}) {
        const auto noisy = nelto::fitImpedance(impedances(nelto::testing::ownReflectionOf(
                                                   c, f0 - 2e6 + 3.7e3, f0 + 2e6, step, noiseDb)),
                                               fitCircuit(c), 50);
        ASSERT_EQ(noisy.fault, NotchFitFault::None);
        EXPECT_NEAR(noisy.fit.hz, f0, f0 * 1e-4) << step;
        EXPECT_NEAR(noisy.fit.depthDb, c.depthDb(), 0.1) << step;
        EXPECT_NEAR(noisy.fit.nh, c.henries * 1e9, c.henries * 1e9 * 0.01) << step;
    }
}

TEST(ImpedanceFit, ReflectionsBecomeImpedancesAndLevels) {
    EXPECT_EQ(nelto::impedanceOfReflection(0, 50), std::complex<double>(50));
    EXPECT_EQ(nelto::impedanceOfReflection(-1, 50), std::complex<double>(0));
    EXPECT_TRUE(std::isinf(nelto::impedanceOfReflection(1, 50).real()));
    EXPECT_EQ(nelto::shuntLevelDb(nelto::impedanceOfReflection(1, 50), 50), 0);
    EXPECT_NEAR(nelto::shuntLevelDb(25.0 / 9, 50), -20, 1e-12);
    EXPECT_NEAR(nelto::impedanceOfReflection({0.6, 0.8}, 50).imag(), 100, 1e-12)
        << "|S11| = 1 is a pure reactance: 50 (1.6 + 0.8j) / (0.4 - 0.8j) = 100j";
}

}  // namespace
