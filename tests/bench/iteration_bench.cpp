// The endless iteration (new f = 0) as the program runs it: passes per second with the keyboard
// polled on every pass, and the presents, frames, bytes and looks at the device meanwhile; the
// pure iteration step of the calculation is the baseline. The device is looked at as the
// terminal's is: every quarter of a millisecond, a poll with a zero timeout.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "app/calculation_screens.h"
#include "calc/measurement.h"
#include "calc/modification.h"
#include "console/screen/console.h"
#include "console/terminal/frame_encoder.h"

namespace {

using namespace nelto;

// A terminal that is never typed on: frames go through the frame encoder and are counted, and a
// look for keys polls a pipe that nobody writes to, as the terminal device polls the terminal.
class CountingTerminal : public Device {
  public:
    CountingTerminal() {
        if (::pipe(pipe_.data()) != 0) throw std::runtime_error("no pipe");
    }
    ~CountingTerminal() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    CountingTerminal(const CountingTerminal&) = delete;
    CountingTerminal& operator=(const CountingTerminal&) = delete;

    std::chrono::microseconds pollInterval() const override {
        return std::chrono::microseconds{250};
    }
    void present(const TextScreen& screen) override {
        const std::string frame = encoder_.encode(screen);
        ++presents;
        if (!frame.empty()) ++frames;
        bytes += frame.size();
    }
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>&) override {
        if (timeout.count() != 0) throw std::logic_error("the iteration waited for a key");
        pollfd fd{pipe_[0], POLLIN, 0};
        if (::poll(&fd, 1, 0) != 0) throw std::logic_error("a key came from nowhere");
        ++reads;
    }
    void bell() override {}

    std::size_t presents = 0, frames = 0, bytes = 0, reads = 0;

  private:
    FrameEncoder encoder_{FrameStyle{ColourMode::Palette256, true}};
    std::array<int, 2> pipe_{};
};

CoilInputs endlessCoil() {
    CoilInputs in;
    in.f = 14.2f;
    in.c = 47;
    in.a = 20;
    in.qc = 10000;
    in.newF = 0;  // the placeholder: the new inductance is enormous and the turns never get there
    in.newC = 47;
    in.oldN = 20;
    in.di = 10;
    in.l = 15;
    return in;
}

void programPasses(benchmark::State& state) {
    CountingTerminal terminal;
    Console console(terminal);
    console.setUpScreen();
    MainScreen screen(console);
    CoilInputs inputs = endlessCoil();
    MeasurementResults measurement;
    ModificationResults results;
    runMeasurementCalculation(screen, inputs, measurement);
    if (runModificationCalculation(screen, inputs, measurement, results) !=
        ModificationOutcome::Ready) {
        state.SkipWithError("the modification did not get ready to iterate");
        return;
    }
    for (auto _ : state) {
        if (runIterationPass(screen, results) != PassOutcome::Continue) {
            state.SkipWithError("the iteration ended");
            break;
        }
    }
    using benchmark::Counter;
    state.SetItemsProcessed(state.iterations());
    state.counters["presents/s"] =
        Counter(static_cast<double>(terminal.presents), Counter::kIsRate);
    state.counters["frames/s"] = Counter(static_cast<double>(terminal.frames), Counter::kIsRate);
    state.counters["bytes/s"] = Counter(static_cast<double>(terminal.bytes), Counter::kIsRate);
    state.counters["looks/s"] = Counter(static_cast<double>(terminal.reads), Counter::kIsRate);
}
BENCHMARK(programPasses)->MinTime(3.0);

void pureSteps(benchmark::State& state) {
    const auto measurement = calculateMeasurement(endlessCoil());
    IterationStep step{
        calculateModification(measurement.inputs, measurement.results.l).results.iteration,
        IterationOutcome::Continue};
    for (auto _ : state) {
        step = stepIteration(step.state);
        benchmark::DoNotOptimize(step);
        if (step.outcome != IterationOutcome::Continue) {
            state.SkipWithError("the iteration ended");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(pureSteps)->MinTime(3.0);

}  // namespace
