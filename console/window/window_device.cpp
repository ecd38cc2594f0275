/*
 * Carries the painter's frame to an SDL window and SDL's events back as key events. A changed
 * screen goes from the painter into the texture and from there, scaled, to the window. The texture
 * keeps the last frame, so an exposed or resized window is redrawn without the text screen. Window
 * events only set redraw_; readInput draws once after it has emptied the queue.
 */
#include "console/window/window_device.h"

#include "console/screen/fault.h"

namespace nelto {
namespace {

std::string sdlError(const std::string& what) {
    return what + ": " + SDL_GetError();
}

}  // namespace

WindowDevice::SdlVideo::SdlVideo() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // whole-multiple scaling, sharp
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL counts these calls per subsystem, so video stays up until each successful one is matched
    // by a quit. When this throws, the destructor does not run and the count stays balanced.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(sdlError("cannot open the window"));
}

WindowDevice::SdlVideo::~SdlVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowDevice::WindowDevice(const Font& font, const std::string& title) : painter_(font) {
    window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kFrameWidth, kFrameHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw WindowError(sdlError("cannot open the window"));
    SDL_SetWindowMinimumSize(window_.get(), kFrameWidth, kFrameHeight);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) throw WindowError(sdlError("cannot draw in the window"));
    createTexture();
    // Comes after the last step that can throw: a constructor that fails does not run
    // ~WindowDevice, which would stop the text input.
    SDL_StartTextInput();
    draw();  // palette entry 0 of a screen not yet set up: black
}

WindowDevice::~WindowDevice() {
    SDL_StopTextInput();
}

void WindowDevice::createTexture() {
    // The format matches the painter's 0xAARRGGBB pixels, so upload hands them over unconverted.
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight));
    if (!texture_) throw WindowError(sdlError("cannot draw in the window"));
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
}

void WindowDevice::upload() {
    SDL_UpdateTexture(texture_.get(), nullptr, painter_.pixels().data(),
                      kFrameWidth * static_cast<int>(sizeof(std::uint32_t)));
}

// Draws the frame into the renderer's back buffer, scaled and centred on palette entry 0.
void WindowDevice::render() {
    int width = 0;
    int height = 0;
    // The size in pixels, which on a high-DPI display can exceed the window's own size.
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const Placement place = placeFrame(width, height);
    const std::uint32_t background = painter_.background();
    SDL_SetRenderDrawColor(renderer_.get(), (background >> 16) & 0xFF, (background >> 8) & 0xFF,
                           background & 0xFF, 0xFF);
    // The back buffer's contents are undefined after a present, so each frame is built from
    // nothing.
    SDL_RenderClear(renderer_.get());
    const SDL_Rect target{place.x, place.y, kFrameWidth * place.scale, kFrameHeight * place.scale};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
}

void WindowDevice::draw() {
    render();
    SDL_RenderPresent(renderer_.get());
    redraw_ = false;
    ++framesDrawn_;
}

void WindowDevice::present(const TextScreen& screen) {
    if (!painter_.paint(screen)) return;
    upload();
    draw();
}

WindowPixels WindowDevice::capture() {
    // Draws the texture again, since the buffer cannot be relied on after the last present; the
    // pixels must be read before the next one.
    render();
    WindowPixels result;
    SDL_GetRendererOutputSize(renderer_.get(), &result.width, &result.height);
    result.pixels.resize(static_cast<std::size_t>(result.width) *
                         static_cast<std::size_t>(result.height));
    SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, result.pixels.data(),
                         result.width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_RenderPresent(renderer_.get());
    return result;
}

// Waits for the next event until the deadline; false when none came.
bool WindowDevice::nextEvent(SDL_Event& event, std::chrono::milliseconds timeout,
                             std::chrono::steady_clock::time_point deadline) {
    if (timeout == kForever) return SDL_WaitEvent(&event) == 1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a millisecond left truncates to 0. An event already queued is still taken then, so
    // a timeout of 0 works as a poll.
    if (left.count() <= 0) return SDL_PollEvent(&event) == 1;
    return SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) == 1;
}

void WindowDevice::handle(const SDL_Event& event, std::vector<KeyEvent>& events) {
    switch (event.type) {
        case SDL_QUIT:
            throw ProgramEnd{0};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramEnd{0};
            redraw_ = redraw_ || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                      event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:  // the texture's contents are gone
            // The painter still holds the whole frame, so the new texture is filled without
            // repainting a cell.
            createTexture();
            upload();
            redraw_ = true;
            return;
        default:
            if (bell_.isQuietEvent(event)) {
                bell_.quieten();
            } else {
                keys_.translate(event, events);
            }
    }
}

void WindowDevice::readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) {
    // One deadline for the whole call: events that give no key, such as mouse moves, do not
    // prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The caller's vector may already hold keys; only growth counts as input.
    const std::size_t before = events.size();
    SDL_Event event;
    while (nextEvent(event, timeout, deadline)) {
        // Empties the queue before drawing, so ten resize events in a row cost one frame.
        do {
            handle(event, events);
        } while (SDL_PollEvent(&event) == 1);
        if (redraw_) draw();
        if (events.size() > before) return;
    }
}

}  // namespace nelto
