#include "calc/coil_evaluation.h"

#include <algorithm>

namespace nelto {
namespace {

// How many passes run between two questions whether to stop: a few milliseconds of work.
constexpr std::int64_t kPassesBetweenLooks = std::int64_t{1} << 16;

bool stopped(const EvaluationOptions& options) {
    return options.stop && options.stop();
}

// The cylinder iteration from its start until it ends, the pass limit is reached or the
// options say stop.
void iterate(CoilEvaluation& e, const EvaluationOptions& options) {
    IterationStep last{e.results.iteration, IterationOutcome::Continue};
    while (last.outcome == IterationOutcome::Continue) {
        if (e.passes >= options.passLimit) {
            e.iteration = IterationEnd::NotConverged;
            e.results.iteration = last.state;
            return;
        }
        if (stopped(options)) {
            e.iteration = IterationEnd::Stopped;
            return;
        }
        const IterationRun run =
            runIteration(last.state, std::min(kPassesBetweenLooks, options.passLimit - e.passes));
        last = run.last;
        e.passes += run.passes;
    }
    e.results.iteration = last.state;
    switch (last.outcome) {
        case IterationOutcome::Converged:
            e.iteration = IterationEnd::Converged;
            e.results.cylinder = cylinderResults(last.state);
            break;
        case IterationOutcome::Diverged:
            e.iteration = IterationEnd::Diverged;
            break;
        case IterationOutcome::Faulted: {
            e.iteration = IterationEnd::Faulted;
            e.iterationFault = last.fault;
            const CalcValue none = CalcValue::faulted(last.fault);
            e.results.cylinder = {none, none, none};
            break;
        }
        case IterationOutcome::Continue:
            break;
    }
}

}  // namespace

CoilEvaluation evaluateCoil(const CoilInputs& given, const EvaluationOptions& options) {
    CoilEvaluation e;
    e.given = given;
    const MeasurementCalculation measurement = calculateMeasurement(given, options.fixture);
    e.used = measurement.inputs;
    e.measurement = measurement.results;
    if (!options.modification) return e;
    if (e.measurement.faulted()) {
        e.modification = ModificationStatus::NotRun;
        return e;
    }
    const ModificationCalculation modification = calculateModification(e.used, e.measurement.l);
    switch (modification.outcome) {
        case ModificationOutcome::Skipped:
            e.modification = ModificationStatus::Skipped;
            return e;
        case ModificationOutcome::Faulted:
            e.modification = ModificationStatus::Faulted;
            break;
        case ModificationOutcome::Ready:
            e.modification = ModificationStatus::Calculated;
            break;
    }
    e.used = modification.inputs;
    e.results = modification.results;
    if (e.modification == ModificationStatus::Calculated) iterate(e, options);
    return e;
}

}  // namespace nelto
