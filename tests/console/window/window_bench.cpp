// What a full repaint of the window costs: the painter alone (every pixel recoloured after a
// palette change, every cell redrawn after the whole screen was rewritten) and a whole frame
// through SDL (paint, upload, draw). The frame uses the video driver of the environment, or
// SDL's offscreen driver where there is no display.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console/window/builtin_font.h"
#include "console/window/window_device.h"

namespace {

constexpr std::int64_t kDarkBlue = 2621440;

// Every cell of the screen written, with characters and colours that depend on round.
void writeWholeScreen(nelto::TextScreen& screen, int round) {
    screen.setTextViewport(1, 30);
    for (int row = 1; row <= 30; ++row) {
        screen.moveCursor(row, 1);
        screen.setColour(1 + (row + round) % 15);
        std::string line(80, ' ');
        for (int column = 0; column < 80; ++column) {
            line[static_cast<std::size_t>(column)] =
                static_cast<char>(33 + (row + column + round) % 200);
        }
        screen.writeText(line);
    }
}

nelto::TextScreen fullScreen() {
    nelto::TextScreen screen;
    screen.setUpScreen();
    writeWholeScreen(screen, 0);
    return screen;
}

void BM_PaintAfterAPaletteChange(benchmark::State& state) {
    nelto::TextScreen screen = fullScreen();
    nelto::ScreenPainter painter(nelto::builtInFont());
    painter.paint(screen);
    int round = 0;
    for (auto _ : state) {
        screen.setPaletteEntry(0, ++round % 2 ? 0 : kDarkBlue);
        benchmark::DoNotOptimize(painter.paint(screen));
    }
}
BENCHMARK(BM_PaintAfterAPaletteChange)->Unit(benchmark::kMicrosecond);

void BM_PaintAfterEveryCellChanged(benchmark::State& state) {
    nelto::TextScreen screens[2] = {fullScreen(), fullScreen()};
    writeWholeScreen(screens[1], 1);
    nelto::ScreenPainter painter(nelto::builtInFont());
    int round = 0;
    for (auto _ : state) benchmark::DoNotOptimize(painter.paint(screens[++round % 2]));
}
BENCHMARK(BM_PaintAfterEveryCellChanged)->Unit(benchmark::kMicrosecond);

void BM_WindowFrameAfterAPaletteChange(benchmark::State& state) {
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    nelto::TextScreen screen = fullScreen();
    std::optional<nelto::WindowDevice> device;
    try {
        device.emplace(nelto::builtInFont());
    } catch (const nelto::WindowError& error) {
        state.SkipWithError(error.what());
        return;
    }
    std::vector<nelto::KeyEvent> events;
    device->readInput(std::chrono::milliseconds(0), events);
    device->present(screen);
    int round = 0;
    for (auto _ : state) {
        screen.setPaletteEntry(0, ++round % 2 ? 0 : kDarkBlue);
        device->present(screen);
    }
    SDL_RendererInfo renderer{};
    SDL_GetRendererInfo(SDL_GetRenderer(device->window()), &renderer);
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + " video, " +
                   (renderer.name ? renderer.name : "?") + " renderer");
}
BENCHMARK(BM_WindowFrameAfterAPaletteChange)->Unit(benchmark::kMicrosecond);

}  // namespace
