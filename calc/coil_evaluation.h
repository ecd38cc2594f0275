#pragma once
// A coil evaluated as the screen calculates it at start, without a screen: the measurement, then
// the modification with its guard, then the cylinder iteration to its end. The one home of that
// order for everything that needs all the results at once (the calc command, the bands).

#include <cstdint>
#include <functional>

#include "calc/coil_inputs.h"
#include "calc/fixture.h"
#include "calc/measurement.h"
#include "calc/modification.h"

namespace nelto {

// The most passes of the cylinder iteration by default; an iteration that needs more did not
// converge.
inline constexpr std::int64_t kEvaluationPassLimit = 10'000'000;

struct EvaluationOptions {
    bool modification = true;  // false: the measurement alone
    Fixture fixture;           // what the notch was measured in
    std::int64_t passLimit = kEvaluationPassLimit;
    // Asked before the iteration and between bursts of passes (a few milliseconds of work); true
    // stops the evaluation there.
    std::function<bool()> stop;
};

enum class ModificationStatus {
    NotAsked,    // the evaluation was asked for the measurement alone
    NotRun,      // the measurement faulted, so the modification does not follow
    Skipped,     // the guard: f, C, new f or new C holds the zero placeholder
    Calculated,  // the iteration followed
    Faulted,     // a result has no value, so no iteration followed
};

enum class IterationEnd { NotRun, Converged, Diverged, NotConverged, Faulted, Stopped };

// Everything the calculations gave, in the order they ran.
struct CoilEvaluation {
    CoilInputs given;  // before the placeholders
    CoilInputs used;   // as calculated with, placeholders in
    MeasurementResults measurement;
    ModificationStatus modification = ModificationStatus::NotAsked;
    ModificationResults results;  // the cylinder results once converged, faulted when Faulted
    IterationEnd iteration = IterationEnd::NotRun;
    CalcFault iterationFault = CalcFault::None;  // what ended a faulted iteration
    std::int64_t passes = 0;
};

// Evaluates the coil. Pure but for options.stop; never throws.
CoilEvaluation evaluateCoil(const CoilInputs& given, const EvaluationOptions& options = {});

}  // namespace nelto
