// Speed of the coil calculations: a whole measurement calculation, and cylinder iteration
// passes per second for a near target (about 155 passes) and a far one (thousands).

#include <benchmark/benchmark.h>

#include <cstdint>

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

}  // namespace
