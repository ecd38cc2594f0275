/*
 * Checks the way from a measured coil to a changed one: the new inductance, toroid turns and k
 * come from one calculation, the cylinder turns and length from an iteration that starts with the
 * state left in its results. The usual path builds inputs with coil, runs modify, requires Ready
 * and hands results.iteration to runIteration or stepIteration. Other tests cover placeholders
 * that skip the calculation, values that fault it, and iterations that diverge, fault or reach
 * their pass limit.
 */
#include "calc/modification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "calc/measurement.h"
#include "tests/calc/calc_test_helpers.h"

namespace {

using calc_test::printedAs;
using nelto::calculateMeasurement;
using nelto::calculateModification;
using nelto::CalcValue;
using nelto::CoilInputs;
using nelto::cylinderResults;
using nelto::IterationOutcome;
using nelto::IterationState;
using nelto::kZeroPlaceholder;
using nelto::ModificationCalculation;
using nelto::ModificationOutcome;
using nelto::runIteration;
using nelto::stepIteration;

// The measured coil of the examples: 14.2 MHz with 47 pF (L = 2672.8 nH), 20 turns on a 10 mm
// former, 15 mm long.
CoilInputs coil(float newF, float newC) {
    CoilInputs in;
    in.f = 14.2f;
    in.c = 47;
    in.a = 20;
    in.qc = 500;
    in.newF = newF;
    in.newC = newC;
    in.oldN = 20;
    in.di = 10;
    in.l = 15;
    return in;
}

// The measurement of in, then its modification, as the program runs them.
ModificationCalculation modify(const CoilInputs& in) {
    // The modification gets the inputs returned by the measurement, not in itself, so that the
    // inductance and the inputs it is paired with belong to the same calculation.
    const auto measurement = calculateMeasurement(in);
    return calculateModification(measurement.inputs, measurement.results.l);
}

// High enough that the converging runs end by themselves, the longest table row after 155 passes;
// a run cut off here would report Continue and fail its test.
constexpr std::int64_t kManyPasses = 1'000'000;

// A row of the modification table: new f and C, the printed figures and the passes.
struct Target {
    const char* name;
    float newF, newC;
    std::string lNew, toroidN, toroidIncrement;
    std::string cylinderN, cylinderIncrement, newLength;  // "" when the iteration diverges
    std::int64_t passes;
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

class ModificationTargets : public testing::TestWithParam<Target> {};

TEST_P(ModificationTargets, GiveTheFiguresAsPrinted) {
    const Target& t = GetParam();
    const ModificationCalculation calc = modify(coil(t.newF, t.newC));
    ASSERT_EQ(calc.outcome, ModificationOutcome::Ready);
    EXPECT_EQ(calc.inputs, calculateMeasurement(coil(t.newF, t.newC)).inputs);
    EXPECT_TRUE(printedAs(calc.results.lNew, t.lNew));
    EXPECT_TRUE(printedAs(calc.results.toroidN, t.toroidN));
    EXPECT_TRUE(printedAs(calc.results.toroidIncrement, t.toroidIncrement));
    EXPECT_TRUE(printedAs(calc.results.k, "1.3238"));

    const auto run = runIteration(calc.results.iteration, kManyPasses);
    EXPECT_EQ(run.passes, t.passes);
    // An empty cylinderN marks a row that must diverge and has no cylinder figures to compare.
    if (t.cylinderN.empty()) {
        EXPECT_EQ(run.last.outcome, IterationOutcome::Diverged);
        return;
    }
    ASSERT_EQ(run.last.outcome, IterationOutcome::Converged);
    const auto cylinder = cylinderResults(run.last.state);
    EXPECT_TRUE(printedAs(cylinder.turns, t.cylinderN));
    EXPECT_TRUE(printedAs(cylinder.increment, t.cylinderIncrement));
    EXPECT_TRUE(printedAs(cylinder.length, t.newLength));
}

// The new inductance goes with 1 / (f^2 C), the toroid turns with the root of the inductance
// ratio. Half the frequency gives four times the inductance and 20 * sqrt(4) = 40 turns, an
// increment of 20; 100 pF gives 2672.8 * 47 / 100 = 1256.2 nH and 20 * sqrt(0.47) = 13.7 turns.
// Cylinder length follows the turns at 15 / 20 = 0.75 mm each, so 11.2 turns take 8.4 mm.
INSTANTIATE_TEST_SUITE_P(Modifications, ModificationTargets,
                         testing::Values(Target{"SameFrequencyAndCapacitance", 14.2f, 47, "2672.8",
                                                "20.0", "0.0", "20.0", "0.0", "15.0", 1},
                                         Target{"HalfTheFrequency", 7.1f, 47, "10691.1", "40.0",
                                                "20.0", "66.7", "46.7", "50.1", 155},
                                         Target{"MoreCapacitance", 14.2f, 100, "1256.2", "13.7",
                                                "-6.3", "11.2", "-8.8", "8.4", 21},
                                         Target{"TwiceTheFrequency", 28.4f, 47, "668.2", "10.0",
                                                "-10.0", "7.1", "-12.9", "5.3", 13},
                                         Target{"FarLowerInductanceDiverges", 100, 470, "5.4",
                                                "0.9", "-19.1", "", "", "", 2}),
                         calc_test::ByRowName());

// The first pass evaluates the coil as it stands, before its turns change, so three different
// targets must give the same state. The factor is two millionths below one and the tolerance one
// millionth, so a result equal to the measured inductance would fail.
TEST(Iteration, FirstPassGivesTheMeasuredInductanceScaledByTheFormulaFactors) {
    for (const float newF : {7.1f, 14.2f, 100.0f}) {
        const ModificationCalculation calc = modify(coil(newF, 47));
        const auto first = stepIteration(calc.results.iteration);
        const float measuredL = *calculateMeasurement(coil(newF, 47)).results.l;
        EXPECT_NEAR(first.state.inductance, measuredL * 0.999998, measuredL * 1e-6);
        EXPECT_EQ(first.state.turns, 20);
        EXPECT_EQ(first.state.length, 15);
    }
}

TEST(Iteration, LengthPerTurnStaysConstant) {
    const auto run = runIteration(modify(coil(7.1f, 47)).results.iteration, kManyPasses);
    ASSERT_EQ(run.last.outcome, IterationOutcome::Converged);
    // Length follows turns at the starting 15 / 20 = 0.75 mm each; the tolerance leaves room for
    // float rounding.
    EXPECT_NEAR(run.last.state.length / run.last.state.turns, 15.0f / 20, 1e-5);
}

TEST(Iteration, ZeroLengthIsAFlatSpiralThatKeepsItsLength) {
    CoilInputs in = coil(7.1f, 47);
    in.l = 0;
    const ModificationCalculation calc = modify(in);
    ASSERT_EQ(calc.outcome, ModificationOutcome::Ready);
    // 0 / 20 gives no length per turn, so added turns leave the length at exactly 0.
    EXPECT_EQ(calc.results.iteration.perTurn, 0);
    const auto run = runIteration(calc.results.iteration, kManyPasses);
    ASSERT_EQ(run.last.outcome, IterationOutcome::Converged);
    const auto cylinder = cylinderResults(run.last.state);
    EXPECT_TRUE(printedAs(cylinder.turns, "39.9"));
    EXPECT_EQ(cylinder.length, CalcValue(0));
}

TEST(Iteration, StepIsPureAndRepeatable) {
    const IterationState start = modify(coil(7.1f, 47)).results.iteration;
    const auto once = stepIteration(start);
    const auto twice = stepIteration(start);
    EXPECT_EQ(once.state, twice.state);
    EXPECT_EQ(once.outcome, twice.outcome);
    EXPECT_EQ(stepIteration(once.state).state, stepIteration(twice.state).state);
}

TEST(Iteration, StopsAfterThePassLimitWhileStillContinuing) {
    // The HalfTheFrequency row needs 155 passes from this start, so a limit of 10 ends the run
    // early, and Continue marks its state as unfinished.
    const auto run = runIteration(modify(coil(7.1f, 47)).results.iteration, 10);
    EXPECT_EQ(run.passes, 10);
    EXPECT_EQ(run.last.outcome, IterationOutcome::Continue);
}

TEST(Iteration, FarHigherInductanceTakesThousandsOfPassesAndConverges) {
    // 0.71 MHz is a twentieth of the measured frequency, so the target is 400 times the measured
    // inductance.
    const auto run = runIteration(modify(coil(0.71f, 47)).results.iteration, kManyPasses);
    EXPECT_EQ(run.last.outcome, IterationOutcome::Converged);
    EXPECT_GT(run.passes, 1000);
}

TEST(ModificationPlaceholders, ZeroOldTurnsAndDiameterAreReplacedAndReturned) {
    CoilInputs zeros = coil(7.1f, 47);
    zeros.oldN = 0;
    zeros.di = 0;
    // typed holds the values expected to stand in for the zeros; equal results show that the
    // replacement happens before anything is calculated from them.
    CoilInputs typed = zeros;
    typed.oldN = 10;
    typed.di = 1;
    const ModificationCalculation fromZeros = modify(zeros);
    const ModificationCalculation fromTyped = modify(typed);
    EXPECT_EQ(fromZeros.inputs.oldN, 10);
    EXPECT_EQ(fromZeros.inputs.di, 1);
    EXPECT_EQ(fromZeros.inputs, fromTyped.inputs);
    EXPECT_EQ(fromZeros.outcome, fromTyped.outcome);
    EXPECT_EQ(fromZeros.results, fromTyped.results);
}

TEST(ModificationPlaceholders, ZeroNewFrequencyIsCalculatedOnceThenSkipped) {
    const ModificationCalculation first = modify(coil(0, 47));
    ASSERT_EQ(first.outcome, ModificationOutcome::Ready);
    // The zero comes back as the placeholder, which this first calculation still uses as a number,
    // hence the huge inductance. When the returned inputs are fed in again, the placeholder is
    // recognised and the calculation skipped.
    EXPECT_EQ(first.inputs.newF, kZeroPlaceholder);
    EXPECT_GT(*first.results.lNew, 1e17f);
    EXPECT_EQ(calculateModification(first.inputs, CalcValue(2672.8f)).outcome,
              ModificationOutcome::Skipped);
}

TEST(ModificationPlaceholders, ZeroNewCapacitanceIsCalculatedOnceThenSkipped) {
    const ModificationCalculation first = modify(coil(14.2f, 0));
    ASSERT_EQ(first.outcome, ModificationOutcome::Ready);
    EXPECT_EQ(first.inputs.newC, kZeroPlaceholder);
    EXPECT_EQ(calculateModification(first.inputs, CalcValue(2672.8f)).outcome,
              ModificationOutcome::Skipped);
}

TEST(Iteration, EnormousTargetFromAPlaceholderIteratesWithoutEnd) {
    const IterationState start = modify(coil(0, 47)).results.iteration;
    const auto run = runIteration(start, 100'000);
    EXPECT_EQ(run.last.outcome, IterationOutcome::Continue);
    EXPECT_EQ(run.passes, 100'000);
    // The turns rise by more than one a pass on average, yet the inductance is still under a
    // millionth of the target, so only the pass limit ends such a run.
    EXPECT_GT(run.last.state.turns, start.turns + 100'000);
    EXPECT_LT(run.last.state.inductance, run.last.state.lNew * 1e-6f);
}

// Puts the placeholder into one of the four guarded values.
struct Guarded {
    const char* name;
    float CoilInputs::*field;
};

void PrintTo(const Guarded& g, std::ostream* os) {
    *os << g.name;
}

class ModificationGuard : public testing::TestWithParam<Guarded> {};

TEST_P(ModificationGuard, PlaceholderSkipsAndChangesNothing) {
    CoilInputs in = coil(7.1f, 47);
    // These two zeros would be replaced if the calculation went ahead; getting them back unchanged
    // shows that a skip leaves even the replaceable inputs alone.
    in.oldN = 0;
    in.di = 0;
    in.*GetParam().field = kZeroPlaceholder;
    const ModificationCalculation calc = calculateModification(in, CalcValue(2672.8f));
    EXPECT_EQ(calc.outcome, ModificationOutcome::Skipped);
    EXPECT_EQ(calc.inputs, in);
    EXPECT_EQ(calc.results, nelto::ModificationResults{});
}

INSTANTIATE_TEST_SUITE_P(Placeholders, ModificationGuard,
                         testing::Values(Guarded{"MeasuredCapacitance", &CoilInputs::c},
                                         Guarded{"MeasuredFrequency", &CoilInputs::f},
                                         Guarded{"NewCapacitance", &CoilInputs::newC},
                                         Guarded{"NewFrequency", &CoilInputs::newF}),
                         calc_test::ByRowName());

TEST(ModificationGuard, ComparesExactlySoNeighboursOfThePlaceholderAreCalculated) {
    CoilInputs in = coil(7.1f, 47);
    in.newC = std::nextafter(kZeroPlaceholder, 1.0f);
    EXPECT_EQ(calculateModification(in, CalcValue(2672.8f)).outcome, ModificationOutcome::Ready);
}

TEST(ModificationFault, NegativeNewCapacitanceFaultsTheToroidTurns) {
    // The new inductance turns negative, and so does its ratio to the measured one, whose root has
    // no value. toroidN reports that cause, toroidIncrement only that its source faulted; k rests
    // on the measured coil and keeps its value.
    const ModificationCalculation calc = modify(coil(7.1f, -47));
    EXPECT_EQ(calc.outcome, ModificationOutcome::Faulted);
    EXPECT_TRUE(printedAs(calc.results.lNew, "-10691.1"));
    EXPECT_FALSE(calc.results.toroidN);
    EXPECT_FALSE(calc.results.toroidIncrement);
    EXPECT_TRUE(printedAs(calc.results.k, "1.3238"));
    EXPECT_EQ(calc.results.toroidN.fault(), nelto::CalcFault::NegativeRoot);
    EXPECT_EQ(calc.results.toroidIncrement.fault(), nelto::CalcFault::FromFault);
    // No iteration follows, so the cylinder results are faulted by what they depend on.
    const auto& cylinder = calc.results.cylinder;
    for (const CalcValue& v : {cylinder.turns, cylinder.increment, cylinder.length})
        EXPECT_EQ(v.fault(), nelto::CalcFault::FromFault);
}

TEST(ModificationFault, NegativeMeasuredCapacitanceFaultsTheToroidTurns) {
    CoilInputs in = coil(7.1f, 47);
    // Now the measured inductance is the negative one: lNew does not use it and stays positive,
    // the ratio is negative again, and k changes sign.
    in.c = -47;
    const ModificationCalculation calc = modify(in);
    EXPECT_EQ(calc.outcome, ModificationOutcome::Faulted);
    EXPECT_TRUE(printedAs(calc.results.lNew, "10691.1"));
    EXPECT_FALSE(calc.results.toroidN);
    EXPECT_FALSE(calc.results.toroidIncrement);
    EXPECT_TRUE(printedAs(calc.results.k, "-1.3238"));
}

TEST(ModificationFault, TinyOldTurnsNumberFaultsK) {
    CoilInputs in = coil(7.1f, 47);
    // Figures fault one by one: 1e-20 * sqrt(4) = 2e-20 still fits a float, so the toroid figures
    // have values while k leaves the range. That single fault makes the outcome Faulted.
    in.oldN = 1e-20f;
    const ModificationCalculation calc = modify(in);
    EXPECT_EQ(calc.outcome, ModificationOutcome::Faulted);
    EXPECT_TRUE(printedAs(calc.results.lNew, "10691.1"));
    EXPECT_TRUE(printedAs(calc.results.toroidN, "2.0e-20"));
    EXPECT_TRUE(calc.results.toroidIncrement);
    EXPECT_FALSE(calc.results.k);
    EXPECT_EQ(calc.results.k.fault(), nelto::CalcFault::OutOfRange);
}

TEST(ModificationFault, FaultedMeasuredInductanceFaultsWhatDependsOnIt) {
    const ModificationCalculation calc = calculateModification(coil(7.1f, 47), std::nullopt);
    EXPECT_EQ(calc.outcome, ModificationOutcome::Faulted);
    EXPECT_TRUE(printedAs(calc.results.lNew, "10691.1"));
    EXPECT_FALSE(calc.results.toroidN);
    EXPECT_FALSE(calc.results.toroidIncrement);
    EXPECT_FALSE(calc.results.k);
}

TEST(ModificationFault, LengthPerTurnBeyondTheFloatRangeStopsBeforeTheIteration) {
    CoilInputs in = coil(7.1f, 47);
    // 3e38 / 0.5 = 6e38 is above the largest float, about 3.4e38. The direct figures still have
    // values, so the fault shows up in the cylinder results.
    in.l = 3e38f;
    in.oldN = 0.5f;
    in.di = 1e10f;
    const ModificationCalculation calc = modify(in);
    EXPECT_TRUE(calc.results.lNew && calc.results.toroidN && calc.results.k);
    EXPECT_EQ(calc.outcome, ModificationOutcome::Faulted);
    EXPECT_EQ(calc.results.cylinder.turns.fault(), nelto::CalcFault::OutOfRange);
}

TEST(IterationFault, RunawayOfAFlatSpiralFaultsInsteadOfOverflowing) {
    CoilInputs in = coil(100, 470);
    in.l = 0;
    const ModificationCalculation calc = modify(in);
    ASSERT_EQ(calc.outcome, ModificationOutcome::Ready);
    nelto::IterationStep step{calc.results.iteration, IterationOutcome::Continue};
    IterationState before = step.state;
    // The bound of 100 passes ends the loop should no fault arise, and the test then fails on the
    // outcome instead of hanging.
    for (int pass = 0; pass < 100 && step.outcome == IterationOutcome::Continue; ++pass) {
        before = step.state;
        step = stepIteration(before);
    }
    EXPECT_EQ(step.outcome, IterationOutcome::Faulted);
    // A faulted step returns the state it was given, so the last finite figures remain.
    EXPECT_EQ(step.state, before);
    EXPECT_EQ(step.fault, nelto::CalcFault::OutOfRange);
    EXPECT_TRUE(std::isfinite(step.state.inductance));
}

TEST(IterationFault, NewInductanceBelowTheFloatRangeFaultsTheComparison) {
    // 1e9 / (4 pi^2 * 1e57) is about 2.5e-50, below the smallest float of about 1.4e-45, so lNew
    // becomes 0 without a fault. The first step then faults, because its comparison divides by
    // that 0.
    const ModificationCalculation calc = modify(coil(1e19f, 1e19f));
    ASSERT_EQ(calc.outcome, ModificationOutcome::Ready);
    EXPECT_EQ(calc.results.lNew, CalcValue(0));
    const auto step = stepIteration(calc.results.iteration);
    EXPECT_EQ(step.outcome, IterationOutcome::Faulted);
    EXPECT_EQ(step.fault, nelto::CalcFault::ZeroDivisor);
}

TEST(Modification, NoValueEverBecomesInfiniteOrNaN) {
    std::mt19937 random(20240601);
    // Drawing the exponent, not the value, spreads the inputs evenly over the magnitudes of a
    // float, from the smallest subnormals near 1e-45 up to 1e38.
    std::uniform_real_distribution<float> exponent(-45, 38);
    std::bernoulli_distribution negative(0.2), zero(0.1);
    const auto anyValue = [&] {
        if (zero(random)) return 0.0f;
        const float v = std::pow(10.0f, exponent(random));
        return negative(random) ? -v : v;
    };
    for (int i = 0; i < 3000; ++i) {
        CoilInputs in;
        for (float* v : {&in.f, &in.c, &in.a, &in.qc, &in.newF, &in.newC, &in.oldN, &in.di, &in.l})
            *v = anyValue();
        const ModificationCalculation calc = modify(in);
        const auto& r = calc.results;
        for (const CalcValue& v : {r.lNew, r.toroidN, r.toroidIncrement, r.k})
            if (v) {
                ASSERT_TRUE(std::isfinite(*v));
            }
        if (calc.outcome != ModificationOutcome::Ready) continue;
        // A random target may iterate for very long, so 200 passes keep the test short; the state
        // must be finite however the run ended.
        const auto run = runIteration(r.iteration, 200);
        const IterationState& s = run.last.state;
        for (float v : {s.length, s.turns, s.step, s.denominator, s.inductance, s.difference,
                        s.relative, s.percent})
            ASSERT_TRUE(std::isfinite(v));
        const auto cylinder = cylinderResults(s);
        for (const CalcValue& v : {cylinder.turns, cylinder.increment, cylinder.length})
            if (v) {
                ASSERT_TRUE(std::isfinite(*v));
            }
    }
}

}  // namespace
