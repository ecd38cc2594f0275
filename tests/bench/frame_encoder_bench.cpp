// Time to turn screens into terminal bytes: the screens of a realistic session one after another,
// and an unchanged screen, through Nelto's frame encoder and through ncurses (the baseline; its
// figure includes handing it the 2400 cells, as Nelto's includes reading them from the screen).

#include <benchmark/benchmark.h>

#include <vector>

#include "console/terminal/frame_encoder.h"
#include "tests/bench/curses_replay.h"
#include "tests/bench/screen_looks.h"
#include "tests/bench/session_frames.h"

namespace {

using namespace nelto;
using namespace nelto::bench;

const std::vector<RecordedFrame>& sessionFrames() {
    static const std::vector<RecordedFrame> frames = recordSession();
    return frames;
}

struct Mode {
    ColourMode colours;
    const char* terminalType;
};
constexpr Mode kModes[] = {{ColourMode::Palette256, "xterm-256color"},
                           {ColourMode::TrueColour, "xterm-direct"},
                           {ColourMode::Basic16, "xterm-16color"}};

void neltoSession(benchmark::State& state) {
    const Mode& mode = kModes[state.range(0)];
    const auto& frames = sessionFrames();
    FrameEncoder encoder(FrameStyle{mode.colours, true});
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const std::string out = encoder.encode(frames[i++ % frames.size()].screen);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetLabel(mode.terminalType);
}

void cursesSession(benchmark::State& state) {
    const Mode& mode = kModes[state.range(0)];
    const auto& frames = sessionFrames();
    std::vector<std::vector<TermCell>> looks;
    for (const auto& f : frames) looks.push_back(screenLooks(f.screen, mode.colours));
    CursesReplay curses(mode.terminalType, kColumns, kRows);
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const std::string out = curses.show(looks[i++ % looks.size()]);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetLabel(mode.terminalType);
}

void neltoUnchanged(benchmark::State& state) {
    const Mode& mode = kModes[state.range(0)];
    const TextScreen& screen = sessionFrames().front().screen;
    FrameEncoder encoder(FrameStyle{mode.colours, true});
    (void)encoder.encode(screen);
    for (auto _ : state) benchmark::DoNotOptimize(encoder.encode(screen).size());
    state.SetLabel(mode.terminalType);
}

void cursesUnchanged(benchmark::State& state) {
    const Mode& mode = kModes[state.range(0)];
    const std::vector<TermCell> looks = screenLooks(sessionFrames().front().screen, mode.colours);
    CursesReplay curses(mode.terminalType, kColumns, kRows);
    (void)curses.show(looks);
    for (auto _ : state) benchmark::DoNotOptimize(curses.show(looks).size());
    state.SetLabel(mode.terminalType);
}

BENCHMARK(neltoSession)->DenseRange(0, 2);
BENCHMARK(cursesSession)->DenseRange(0, 2);
BENCHMARK(neltoUnchanged)->DenseRange(0, 2);
BENCHMARK(cursesUnchanged)->DenseRange(0, 2);

}  // namespace
