#pragma once
// Shared by the window tests: SDL without a display, and small helpers.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/window/font.h"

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

// True when the pixel (x, y) of the glyph is set.
inline bool glyphBit(const nelto::Glyph& glyph, int x, int y) {
    return glyph[static_cast<std::size_t>(y)] & (0x80 >> x);
}

// A file in a fresh temporary directory, removed with it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nelto-window-XXXXXX");
        dir_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(dir_); }
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    const std::filesystem::path& path() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

}  // namespace window_test
