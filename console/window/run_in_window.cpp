#include <cstdio>
#include <string_view>

#include "console/screen/fault.h"
#include "console/screen/graphical_session.h"
#include "console/window/builtin_font.h"
#include "console/window/quiet_standard_error.h"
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

// The video drivers that draw where nobody sees it. SDL falls back on them when it finds no
// display at all; they are used only when SDL_VIDEODRIVER asks for one.
bool isInvisible(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// SDL's video for as long as the window lives, connected to a display that shows it.
class VideoSession {
  public:
    // Throws WindowError, the reason in one line, when there is no display to show a window on.
    VideoSession() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw WindowError(std::string("cannot open the window: ") + SDL_GetError());
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (driver != nullptr && isInvisible(driver) && (asked == nullptr || *asked == '\0')) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            const std::string names = graphicalSessionNames();
            throw WindowError(
                "cannot open the window: " +
                (names.empty() ? std::string("no graphical display (DISPLAY and WAYLAND_DISPLAY "
                                             "are not set)")
                               : "no graphical display could be reached (" + names + ")"));
        }
    }
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
    ~VideoSession() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// Runs the program in a window with the font; the window is gone when it returns.
int runWithFont(const std::function<int(Console&)>& program, const Font& font,
                const std::string& title) {
    std::optional<VideoSession> video;
    std::optional<WindowDevice> device;
    std::string failure;
    {
        const QuietStandardError quiet;
        try {
            video.emplace();
            device.emplace(font, title);
        } catch (const WindowError& error) {
            failure = error.what();
        }
    }
    if (!device) {
        std::fprintf(stderr, "nelto: %s\n", failure.c_str());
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
