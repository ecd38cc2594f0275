#pragma once
// The coil modification calculation: how many turns the measured coil needs to resonate at a
// new frequency with a new capacitor.
//
// A toroid's inductance goes with the square of its turns, so its new turns number follows at
// once. A one-layer cylinder coil follows the short-coil formula L(uH) = d^2 n^2 / (18 d + 40 l)
// (d, l in inches) with the former diameter and the length per turn kept, scaled by k so that
// it gives the measured L for the present coil; its turns number is found by iteration.
//
// Use, one call per stage of the program flow:
//   modification stage  calculateModification(inputs, measurement.l). Skipped: change nothing
//                       (not even the inputs or the shown results). Otherwise store .inputs
//                       back (old N and Di placeholders are shown and kept), keep .results and
//                       show L new, the toroid line and k, each empty one as a marked field.
//                       Ready: iterate from results.iteration. Faulted: no iteration, and
//                       results.cylinder is faulted: show the cylinder lines marked too.
//   iteration pass      after the key poll, step = stepIteration(results.iteration) and keep
//                       step.state in results.iteration. Continue: pass again. Converged:
//                       the cylinder results. Diverged: no results. Faulted: show the
//                       cylinder results marked.
//   cylinder results    results.cylinder = cylinderResults(results.iteration) and show them.

#include <cstdint>

#include "calc/coil_inputs.h"

namespace nelto {

// The cylinder iteration between passes. The first four fields are fixed for the run; the
// others are the formula's names (lc, p, Nc, Lc, dL, rel, pct) as the last pass left them.
struct IterationState {
    float di = 0;           // coil-former diameter, mm
    float k = 0;            // measured L over the formula's L for the present coil
    float lNew = 0;         // the inductance to reach, nH
    float oldN = 0;         // turns of the coil as measured; the step is proportional to it
    float length = 0;       // lc: the coil's current length, mm
    float perTurn = 0;      // p: length per turn, mm, kept constant
    float turns = 0;        // Nc: the current turns number
    float step = 0;         // turns to add in the next pass
    float denominator = 0;  // 18 Di + 40 lc of the formula
    float inductance = 0;   // Lc: the formula's inductance for the current coil, nH
    float difference = 0;   // dL = Lc - L new, nH
    float relative = 0;     // rel = dL / L new
    float percent = 0;      // pct = 100 dL / L new
    friend bool operator==(const IterationState&, const IterationState&) = default;
};

// The cylinder coil's results once the iteration has converged.
struct CylinderResults {
    CalcValue turns;      // the final N
    CalcValue increment;  // final N - old N
    CalcValue length;     // the new coil length, mm
    friend bool operator==(const CylinderResults&, const CylinderResults&) = default;
};

// Everything the modification calculation gives. Results are empty after a calculation fault
// (for example the toroid N for a negative new C, k for an old N of 1E-20).
struct ModificationResults {
    CalcValue lNew;             // inductance for the new frequency and capacitance, nH
    CalcValue toroidN;          // the toroid's new turns number
    CalcValue toroidIncrement;  // toroid N - old N
    CalcValue k;                // scale of the cylinder formula
    IterationState iteration;   // meaningful once the outcome is Ready
    CylinderResults cylinder;   // empty until cylinderResults fills it; faulted when Faulted
    friend bool operator==(const ModificationResults&, const ModificationResults&) = default;
};

enum class ModificationOutcome {
    Skipped,  // a placeholder in C, f, new C or new f: nothing was calculated
    Ready,    // all results have values; the iteration may start
    Faulted,  // some result is empty; the iteration must not start
};

// The inputs as the calculation used them, its results and its outcome.
struct ModificationCalculation {
    ModificationOutcome outcome = ModificationOutcome::Skipped;
    CoilInputs inputs;  // with the new C, new f, old N and Di placeholders (as given when Skipped)
    ModificationResults results;  // all empty when Skipped
};

// The guard, the placeholders (new C, new f 0 -> kZeroPlaceholder; old N 0 -> 10; Di 0 -> 1),
// L new, the toroid N and its increment, k and the iteration start. measuredL is the
// measurement's L (an empty one faults what depends on it). Pure; never throws.
ModificationCalculation calculateModification(const CoilInputs& inputs, CalcValue measuredL);

enum class IterationOutcome {
    Continue,   // the formula's inductance is 0.5 % or more off: pass again
    Converged,  // within 0.5 %: the cylinder results follow
    Diverged,   // the length went negative (denominator below kZeroPlaceholder): no results
    Faulted,    // a value left the float range or a divisor was zero: results are marked
};

// A pass's outcome and the state after it (the state before it when Faulted).
struct IterationStep {
    IterationState state;
    IterationOutcome outcome = IterationOutcome::Continue;
    CalcFault fault = CalcFault::None;  // what ended a Faulted pass
};

// The scaled short-coil formula in the two stored lines of every pass: the denominator
// Di 18 + l 40 (mm), and from it the inductance Nc^2 Di^2 k / denominator 39.37 in nH for a coil
// of Nc turns on the former Di. Also the turns tables' inductance, so that a row and a pass agree.
CalcValue cylinderDenominator(float di, CalcValue length);
CalcValue cylinderInductance(float turns, float di, float k, float denominator);

// The length in mm at which that formula gives lNew with the given turns: the denominator
// solved for l, (Nc^2 Di^2 k 39.37 / L new - Di 18) / 40; below 0 when no length gives it.
CalcValue cylinderLengthFor(float turns, float di, float k, float lNew);

// One pass of the cylinder iteration: lengthen by step turns, evaluate the scaled formula,
// compare with L new and choose the next step. Pure and cheap; the caller polls the keyboard.
IterationStep stepIteration(const IterationState& state);

// The final N, its increment and the new length from the converged state.
CylinderResults cylinderResults(const IterationState& state);

// The passes of an iteration run without a keyboard, until an outcome other than Continue or
// until passLimit passes (then the last outcome is Continue).
struct IterationRun {
    IterationStep last;
    std::int64_t passes = 0;
};

// Runs stepIteration from state until it stops or passLimit passes are done.
IterationRun runIteration(const IterationState& state, std::int64_t passLimit);

}  // namespace nelto
