#include <cstdio>

#include "console/screen/fault.h"
#include "console/window/builtin_font.h"
#include "console/window/window_device.h"

namespace nelto {
namespace {

std::optional<Font> chosenFont(const WindowOptions& options) {
    if (!options.fontFile) return builtInFont();
    try {
        return loadFontFile(*options.fontFile, builtInFont());
    } catch (const FontError& error) {
        std::fprintf(stderr, "nelto: %s\n", error.what());
        return std::nullopt;
    }
}

// Runs the program in a window with the font; the window is gone when it returns.
int runWithFont(const std::function<int(Console&)>& program, const Font& font,
                const std::string& title) {
    std::optional<WindowDevice> device;
    try {
        device.emplace(font, title);
    } catch (const WindowError& error) {
        std::fprintf(stderr, "nelto: %s\n", error.what());
        return 1;
    }
    Console console(*device);
    try {
        return program(console);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

}  // namespace

int runInWindow(const std::function<int(Console&)>& program, const WindowOptions& options) {
    const std::optional<Font> font = chosenFont(options);
    if (!font) return 1;
    const int status = runWithFont(program, *font, options.title);
    SDL_Quit();  // also what SDL started on its own: its D-Bus connection, its hints
    return status;
}

}  // namespace nelto
