// Speed of the coil calculations: a whole measurement calculation, cylinder iteration passes
// per second for a near target (about 155 passes) and a far one (thousands), and the bands and
// shares over the tolerance box for both.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "calc/bands.h"
#include "calc/measurement.h"
#include "calc/modification.h"

namespace {

using nelto::CoilInputs;

// The measured coil: 14.2 MHz with 47 pF, 20 turns on a 10 mm former, 15 mm long.
CoilInputs coil(float newF) {
    CoilInputs in;
    in.f = 14.2f;
    in.c = 47;
    in.a = 20;
    in.qc = 500;
    in.newF = newF;
    in.newC = 47;
    in.oldN = 20;
    in.di = 10;
    in.l = 15;
    return in;
}

void measurementCalculation(benchmark::State& state) {
    CoilInputs in = coil(7.1f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(nelto::calculateMeasurement(in));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(measurementCalculation);

void modificationCalculation(benchmark::State& state) {
    CoilInputs in = coil(7.1f);
    const nelto::CalcValue measuredL = nelto::calculateMeasurement(in).results.l;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(nelto::calculateModification(in, measuredL));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(modificationCalculation);

// Whole iterations from the start state, one pass at a time as the program runs them; the
// rate reported is passes (steps) per second.
void iterationSteps(benchmark::State& state, float newF) {
    const auto measurement = nelto::calculateMeasurement(coil(newF));
    const auto start =
        nelto::calculateModification(measurement.inputs, measurement.results.l).results.iteration;
    std::int64_t passes = 0;
    for (auto _ : state) {
        nelto::IterationStep step{start, nelto::IterationOutcome::Continue};
        while (step.outcome == nelto::IterationOutcome::Continue) {
            benchmark::DoNotOptimize(step.state);
            step = nelto::stepIteration(step.state);
            ++passes;
        }
        benchmark::DoNotOptimize(step);
    }
    state.SetItemsProcessed(passes);
    state.counters["passes"] =
        static_cast<double>(passes) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(iterationSteps, nearTarget_7_1MHz, 7.1f);
BENCHMARK_CAPTURE(iterationSteps, farTarget_0_71MHz, 0.71f);

// Every band and share of the coil: with the default tolerances (f, C, A, new f, new C: 39
// evaluations) or with all nine readings given one (167), each evaluation with its iteration.
void bands(benchmark::State& state, float newF, bool everyReading) {
    const CoilInputs in = coil(newF);
    nelto::Tolerances tolerances;
    if (everyReading) {
        tolerances[nelto::Reading::Qc] = 20;
        tolerances[nelto::Reading::OldN] = 0.5f;
        tolerances[nelto::Reading::Di] = 0.1f;
        tolerances[nelto::Reading::L] = 0.5f;
    }
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        const nelto::Bands bands = nelto::bandsOf(in, tolerances);
        evaluations = bands.evaluations;
        benchmark::DoNotOptimize(bands);
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
}
BENCHMARK_CAPTURE(bands, nearTarget_defaults, 7.1f, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bands, nearTarget_everyReading, 7.1f, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bands, farTarget_defaults, 0.71f, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bands, farTarget_everyReading, 0.71f, true)->Unit(benchmark::kMillisecond);

}  // namespace
