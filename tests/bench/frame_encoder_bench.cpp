// Time to turn screens into terminal bytes: the screens of a realistic session one after another,
// and an unchanged screen, through Nelto's frame encoder and through ncurses (the baseline; its
// figure includes handing it the 2400 cells, as Nelto's includes reading them from the screen).

#include <benchmark/benchmark.h>

#include <vector>

#include "console/terminal/frame_encoder.h"
#include "tests/bench/curses_replay.h"
#include "tests/bench/session_frames.h"
#include "tests/support/screen_looks.h"

namespace {

using namespace nelto;
using namespace nelto::bench;
using namespace nelto::testing;

// Recorded on the first call and kept for the rest of the run, so the benchmarks share the same
// frames and pointers into them stay valid. Callers fetch it before their timed loop, which keeps
// the recording out of the figures.
const std::vector<RecordedFrame>& sessionFrames() {
    static const std::vector<RecordedFrame> frames = recordSession();
    return frames;
}

struct Mode {
    ColourMode colours;
    const char* terminalType;
};
// The benchmark argument indexes this table, so its size and the DenseRange bounds at the
// registrations must change together.
constexpr Mode kModes[] = {{ColourMode::Palette256, "xterm-256color"},
                           {ColourMode::TrueColour, "xterm-direct"},
                           {ColourMode::Basic16, "xterm-16color"}};

void neltoSession(benchmark::State& state) {
    const Mode& mode = kModes[state.range(0)];
    const auto& frames = sessionFrames();
    FrameEncoder encoder(FrameStyle{mode.colours, true});
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        // The index wraps, so after the last frame comes the first again: that jump back is timed
        // as one more update.
        const std::string out = encoder.encode(frames[i++ % frames.size()].screen);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    // The sum over all iterations, reported as a rate; divided by the item count it gives the mean
    // bytes per frame.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetLabel(mode.terminalType);
}

void cursesSession(benchmark::State& state) {
    const Mode& mode = kModes[state.range(0)];
    const auto& frames = sessionFrames();
    std::vector<std::vector<EmulatedCell>> looks;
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
    // The first encode stays outside the timed loop, which then meets only a screen this encoder
    // has already been given.
    FrameEncoder encoder(FrameStyle{mode.colours, true});
    (void)encoder.encode(screen);
    for (auto _ : state) benchmark::DoNotOptimize(encoder.encode(screen).size());
    state.SetLabel(mode.terminalType);
}

void cursesUnchanged(benchmark::State& state) {
    const Mode& mode = kModes[state.range(0)];
    const std::vector<EmulatedCell> looks =
        screenLooks(sessionFrames().front().screen, mode.colours);
    CursesReplay curses(mode.terminalType, kColumns, kRows);
    (void)curses.show(looks);
    for (auto _ : state) benchmark::DoNotOptimize(curses.show(looks).size());
    state.SetLabel(mode.terminalType);
}

// One kind of update: each screen of that kind and the one presented before it, encoded by an
// encoder of their own in turn, so that every frame timed is such an update, forwards or back.
void neltoUpdate(benchmark::State& state, const char* kind) {
    const auto& frames = sessionFrames();
    std::vector<FrameEncoder> encoders;
    std::vector<std::pair<const TextScreen*, const TextScreen*>> pairs;
    // Starts at 1 because each update needs the frame before it as its starting screen.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].kind != kind) continue;
        pairs.emplace_back(&frames[i - 1].screen, &frames[i].screen);
        // Given the earlier screen here, untimed, so that the first timed encode of the pair is
        // already the step to the later one.
        encoders.emplace_back(FrameStyle{ColourMode::Palette256, true});
        (void)encoders.back().encode(frames[i - 1].screen);
    }
    // Without this, the modulo by pairs.size() below would divide by zero.
    if (pairs.empty()) {
        state.SkipWithError("no update of that kind");
        return;
    }
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        // Two iterations per pair, later screen first. With 3 pairs, i = 0 and 1 show pair 0's
        // later and earlier screen, i = 2 and 3 pair 1's; at i = 6 pair 0 returns, its encoder
        // left on the earlier screen, so the later one is a change again.
        const std::size_t pair = (i / 2) % pairs.size();
        const TextScreen& screen = i % 2 ? *pairs[pair].first : *pairs[pair].second;
        const std::string out = encoders[pair].encode(screen);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(neltoSession)->DenseRange(0, 2);
// The last argument is compared with the recorded frames' kind; a text that matches none ends the
// benchmark with the error above.
BENCHMARK_CAPTURE(neltoUpdate, typedKey, "typed key");
BENCHMARK_CAPTURE(neltoUpdate, sectionSwitch, "section switch");
BENCHMARK_CAPTURE(neltoUpdate, result, "result");
BENCHMARK_CAPTURE(neltoUpdate, page, "page");
BENCHMARK(cursesSession)->DenseRange(0, 2);
BENCHMARK(neltoUnchanged)->DenseRange(0, 2);
BENCHMARK(cursesUnchanged)->DenseRange(0, 2);

}  // namespace
