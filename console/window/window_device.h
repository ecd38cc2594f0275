#pragma once
// The window display: the text screen as a 640x480 palette window on SDL2, and its keyboard.

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/screen/console.h"
#include "console/screen/device.h"
#include "console/window/bell.h"
#include "console/window/font.h"
#include "console/window/key_mapper.h"
#include "console/window/screen_painter.h"

namespace nelto {

// The window cannot be opened (no display, no video driver). The message is one line.
class WindowError : public std::runtime_error {
  public:
    explicit WindowError(const std::string& message) : std::runtime_error(message) {}
};

// The pixels of the window's drawable area, 0xAARRGGBB, row by row.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// A Device on an SDL window. The screen is drawn only when it changed; a larger window shows
// it scaled by whole multiples without smoothing, centred on palette entry 0. The device waits
// for events without spinning. Closing the window throws ProgramEnd{0} from readInput: the
// program unwinds as after endProgram, without storing anything on the way. One per process.
class WindowDevice : public Device {
  public:
    // Opens and shows the window. Throws WindowError when SDL cannot open it.
    explicit WindowDevice(const Font& font, const std::string& title = "Nelto");
    WindowDevice(const WindowDevice&) = delete;
    WindowDevice& operator=(const WindowDevice&) = delete;
    ~WindowDevice() override;

    void present(const TextScreen& screen) override;
    // Throws ProgramEnd{0} when the window is closed.
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override;
    void bell() override { bell_.ring(); }

    // What the window shows now, read back from the renderer (for screenshots and checks).
    WindowPixels capture();
    // The SDL window, for resizing it in checks.
    SDL_Window* window() const { return window_.get(); }
    // How many frames were drawn into the window so far.
    int framesDrawn() const { return framesDrawn_; }

  private:
    struct SdlVideo {
        SdlVideo();
        ~SdlVideo();
    };
    template <auto destroy>
    struct Deleter {
        void operator()(auto* p) const { destroy(p); }
    };

    void createTexture();
    void upload();
    void render();
    void draw();
    bool nextEvent(SDL_Event& event, std::chrono::milliseconds timeout,
                   std::chrono::steady_clock::time_point deadline);
    void handle(const SDL_Event& event, std::vector<KeyEvent>& events);

    SdlVideo video_;
    std::unique_ptr<SDL_Window, Deleter<SDL_DestroyWindow>> window_;
    std::unique_ptr<SDL_Renderer, Deleter<SDL_DestroyRenderer>> renderer_;
    std::unique_ptr<SDL_Texture, Deleter<SDL_DestroyTexture>> texture_;
    ScreenPainter painter_;
    KeyMapper keys_;
    Bell bell_;
    bool redraw_ = false;  // the window needs drawing again (exposed, resized)
    int framesDrawn_ = 0;
};

// How runInWindow opens the window.
struct WindowOptions {
    // An 8x16 PSF font file (".psf" or ".psf.gz") to use instead of the built-in font.
    std::optional<std::filesystem::path> fontFile;
    std::string title = "Nelto";
};

// Opens the window, runs the program on a console over it and returns the program's exit
// status; ProgramEnd (endProgram, or the window closed) gives its status. A font file that
// cannot be used, or a window that cannot be opened, prints one line naming the cause to
// standard error and returns 1 before the program starts.
int runInWindow(const std::function<int(Console&)>& program, const WindowOptions& options);

}  // namespace nelto
