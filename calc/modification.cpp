#include "calc/modification.h"

#include <cmath>

#include "calc/formula.h"

namespace nelto {
namespace {

using namespace formula;

// mm per inch, and nH per uH over mm per inch written with two decimals, as the formula has them.
constexpr double kMillimetresPerInch = 25.4f;
constexpr double kInchFormulaScale = 39.37f;
// The share of the relative miss that each pass corrects, in units of old N (negative: back).
constexpr double kStepFactor = -0.1f;
// The iteration stops once the formula's inductance is within this many percent of L new.
constexpr float kConvergedPercent = 0.5f;

// A placeholder in any of these means the values are not yet real ones.
bool holdsPlaceholder(const CoilInputs& in) {
    return in.c == kZeroPlaceholder || in.f == kZeroPlaceholder || in.newC == kZeroPlaceholder ||
           in.newF == kZeroPlaceholder;
}

// Replaces each zero input, in this order, by the value it is calculated with.
CoilInputs withPlaceholders(CoilInputs in) {
    if (in.newC == 0) in.newC = kZeroPlaceholder;
    if (in.newF == 0) in.newF = kZeroPlaceholder;
    if (in.oldN == 0) in.oldN = 10;
    if (in.di == 0) in.di = 1;
    return in;
}

// Turns go with the square root of the inductance.
Exact toroidTurns(double lNew, double l, double oldN) {
    const Exact ratio = divide(lNew, l);
    if (!ratio) return ratio;
    const Exact root = squareRoot(*ratio);
    if (!root) return root;
    return *root * oldN;
}

// Measured L over the cylinder formula's inductance for the present coil (without its scale).
Exact formulaScale(double l, double di, double oldN, double measuredL) {
    const Exact ratio = divide(l * 40 + di * 18, square(oldN) * square(di) * 1000);
    if (!ratio) return ratio;
    return *ratio * measuredL * kMillimetresPerInch;
}

double difference(double a, double b) {
    return a - b;
}

// The fault of the first of the values that has none, or None when all have values.
template <typename... Values>
CalcFault firstFault(const Values&... values) {
    CalcFault fault = CalcFault::None;
    ((fault = fault == CalcFault::None ? values.fault() : fault), ...);
    return fault;
}

// The state before the first pass: the present coil, no step yet.
IterationState iterationStart(const CoilInputs& in, float lNew, float k, float perTurn) {
    IterationState s;
    s.di = in.di;
    s.k = k;
    s.lNew = lNew;
    s.oldN = in.oldN;
    s.length = in.l;
    s.perTurn = perTurn;
    s.turns = in.oldN;
    s.step = 0;
    return s;
}

// The comparison of a pass: dL, pct and rel; the fault of the first that has no value, if any.
CalcFault compare(IterationState& s, float inductanceNow) {
    const CalcValue dL = evaluate(difference, inductanceNow, s.lNew);
    const CalcValue pct = evaluate(
        [](double d, double target) -> Exact {
            const Exact ratio = divide(d, target);
            if (!ratio) return ratio;
            return *ratio * 100;
        },
        dL, s.lNew);
    const CalcValue rel = evaluate(divide, dL, s.lNew);
    if (const CalcFault fault = firstFault(dL, pct, rel); fault != CalcFault::None) return fault;
    s.inductance = inductanceNow;
    s.difference = *dL;
    s.percent = *pct;
    s.relative = *rel;
    return CalcFault::None;
}

}  // namespace

ModificationCalculation calculateModification(const CoilInputs& inputs, CalcValue measuredL) {
    ModificationCalculation out{ModificationOutcome::Skipped, inputs, {}};
    if (holdsPlaceholder(inputs)) return out;
    const CoilInputs in = withPlaceholders(inputs);
    ModificationResults& r = out.results;
    r.lNew = evaluate(resonantInductance, in.newF, in.newC);
    r.toroidN = evaluate(toroidTurns, r.lNew, measuredL, in.oldN);
    r.toroidIncrement = evaluate(difference, r.toroidN, in.oldN);
    r.k = evaluate(formulaScale, in.l, in.di, in.oldN, measuredL);
    out.inputs = in;
    const CalcValue perTurn = evaluate(divide, in.l, in.oldN);
    if (!(r.lNew && r.toroidN && r.toroidIncrement && r.k && perTurn)) {
        // No iteration: the cylinder results are faulted by what they would be computed from.
        const CalcValue none = CalcValue::faulted(perTurn ? CalcFault::FromFault : perTurn.fault());
        r.cylinder = {none, none, none};
        out.outcome = ModificationOutcome::Faulted;
        return out;
    }
    r.iteration = iterationStart(in, *r.lNew, *r.k, *perTurn);
    out.outcome = ModificationOutcome::Ready;
    return out;
}

CalcValue cylinderDenominator(float di, CalcValue length) {
    return evaluate([](double d, double lc) { return d * 18 + lc * 40; }, di, length);
}

CalcValue cylinderInductance(float turns, float di, float k, float denominator) {
    return evaluate(
        [](double nc, double d, double scale, double den) {
            return square(nc) * square(d) * scale / den * kInchFormulaScale;
        },
        turns, di, k, denominator);
}

CalcValue cylinderLengthFor(float turns, float di, float k, float lNew) {
    return evaluate(
        [](double nc, double d, double scale, double target) -> Exact {
            const Exact denominator =
                divide(square(nc) * square(d) * scale * kInchFormulaScale, target);
            if (!denominator) return denominator;
            return (*denominator - d * 18) / 40;
        },
        turns, di, k, lNew);
}

IterationStep stepIteration(const IterationState& state) {
    const auto faulted = [&state](CalcFault fault) {
        return IterationStep{state, IterationOutcome::Faulted, fault};
    };
    IterationState s = state;
    const CalcValue length =
        evaluate([](double step, double p, double lc) { return step * p + lc; }, s.step, s.perTurn,
                 s.length);
    const CalcValue turns =
        evaluate([](double nc, double step) { return nc + step; }, s.turns, s.step);
    const CalcValue denominator = cylinderDenominator(s.di, length);
    if (const CalcFault fault = firstFault(length, turns, denominator); fault != CalcFault::None) {
        return faulted(fault);
    }
    s.length = *length;
    s.turns = *turns;
    s.denominator = *denominator;
    if (s.denominator < kZeroPlaceholder) return {s, IterationOutcome::Diverged};

    const CalcValue inductanceNow = cylinderInductance(s.turns, s.di, s.k, s.denominator);
    if (!inductanceNow) return faulted(inductanceNow.fault());
    if (const CalcFault fault = compare(s, *inductanceNow); fault != CalcFault::None) {
        return faulted(fault);
    }
    if (!(std::fabs(s.percent) >= kConvergedPercent)) return {s, IterationOutcome::Converged};

    const CalcValue step = evaluate(
        [](double rel, double oldN) { return rel * oldN * kStepFactor; }, s.relative, s.oldN);
    if (!step) return faulted(step.fault());
    s.step = *step;
    return {s, IterationOutcome::Continue};
}

CylinderResults cylinderResults(const IterationState& s) {
    return {s.turns, evaluate(difference, s.turns, s.oldN),
            evaluate([](double p, double nc) { return p * nc; }, s.perTurn, s.turns)};
}

IterationRun runIteration(const IterationState& state, std::int64_t passLimit) {
    IterationRun run{{state, IterationOutcome::Continue}, 0};
    while (run.passes < passLimit && run.last.outcome == IterationOutcome::Continue) {
        run.last = stepIteration(run.last.state);
        ++run.passes;
    }
    return run;
}

}  // namespace nelto
