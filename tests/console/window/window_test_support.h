#pragma once
// Shared by the window tests: SDL without a display, and small helpers.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/screen/text_screen.h"
#include "console/window/font.h"
#include "tests/support/scratch_directory.h"

namespace window_test {

// SDL's offscreen video driver, the software renderer (so that pixels can be read back) and
// the dummy audio driver: no display or sound card needed. Without framebuffer acceleration
// SDL draws the window's surface itself instead of loading the system's OpenGL libraries.
inline void useHeadlessSdl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

inline constexpr std::int64_t kDarkBlue = 2621440;  // (0, 0, 40), the program's background

// The program's screen after its set-up: dark blue background and a few texts.
inline nelto::TextScreen programScreen() {
    nelto::TextScreen screen;
    screen.setUpScreen();
    screen.setPaletteEntry(0, kDarkBlue);
    screen.setPaletteEntry(14, 12850);
    screen.setColour(14);
    screen.moveCursor(1, 1);
    screen.writeText("A\x15");  // a letter and the section sign
    screen.setColour(3);
    screen.moveCursor(2, 1);
    screen.writeText("\xb0\xb0");  // light shade
    screen.setColour(7);
    screen.moveCursor(30, 80);
    screen.writeText("Q");
    return screen;
}

// True when the pixel (x, y) of the glyph is set.
inline bool glyphBit(const nelto::Glyph& glyph, int x, int y) {
    return glyph[static_cast<std::size_t>(y)] & (0x80 >> x);
}

// Files in a fresh temporary directory, removed with it.
class TempDir : public nelto::testing::ScratchDirectory {
  public:
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto file = path() / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }
};

}  // namespace window_test
