#include "console/terminal/colour_mode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "console/terminal/environment_variable.h"

namespace nelto {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

int squaredDistance(Rgb8 a, Rgb8 b) {
    const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
    return r * r + g * g + bl * bl;
}

// The six levels of xterm's colour cube.
constexpr std::array<int, 6> kCubeLevels{0, 95, 135, 175, 215, 255};

// A tie keeps the lower level: 115 is 20 away from both 95 and 135 and gives index 1.
int nearestCubeLevel(int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
    }
    return best;
}

// The 16 ANSI colours in SGR order (black, red, green, yellow, blue, magenta, cyan, white, then
// the bright ones), with the VGA values.
constexpr std::array<Rgb8, 16> kAnsi{{{0, 0, 0},
                                      {170, 0, 0},
                                      {0, 170, 0},
                                      {170, 85, 0},
                                      {0, 0, 170},
                                      {170, 0, 170},
                                      {0, 170, 170},
                                      {170, 170, 170},
                                      {85, 85, 85},
                                      {255, 85, 85},
                                      {85, 255, 85},
                                      {255, 255, 85},
                                      {85, 85, 255},
                                      {255, 85, 255},
                                      {85, 255, 255},
                                      {255, 255, 255}}};

}  // namespace

ColourMode chooseColourMode(const ColourEnvironment& env) {
    if (setAndNotEmpty(env.noColor)) return ColourMode::None;
    const std::string colorTerm = lower(env.colorTerm.value_or(""));
    const std::string term = lower(env.term.value_or(""));
    if (colorTerm == "truecolor" || colorTerm == "24bit") return ColourMode::TrueColour;
    // tmux is tested before the 256-colour names, so TERM screen-256color inside tmux still gives
    // TrueColour.
    if (term.ends_with("-direct") || setAndNotEmpty(env.tmux)) return ColourMode::TrueColour;
    if (term.find("256col") != std::string::npos) return ColourMode::Palette256;
    return ColourMode::Basic16;
}

bool hasBackColourErase(const ColourEnvironment& env) {
    if (setAndNotEmpty(env.tmux)) return false;
    const std::string term = lower(env.term.value_or(""));
    for (const std::string_view family : {"xterm", "rxvt", "vte", "alacritty", "konsole"}) {
        if (term.starts_with(family)) return true;
    }
    return term == "linux" || term.starts_with("linux-");
}

bool isUtf8Locale(const LocaleEnvironment& env) {
    for (const auto* value : {&env.lcAll, &env.lcCtype, &env.lang}) {
        if (!setAndNotEmpty(*value)) continue;
        // The first non-empty variable settles it even when it does not name UTF-8: LC_ALL=C beats
        // LANG=en_US.UTF-8 and gives false.
        const std::string name = lower(**value);
        return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
    }
    return false;
}

ColourEnvironment processColourEnvironment() {
    return {environmentVariable("COLORTERM"), environmentVariable("TERM"),
            environmentVariable("TMUX"), environmentVariable("NO_COLOR")};
}

LocaleEnvironment processLocaleEnvironment() {
    return {environmentVariable("LC_ALL"), environmentVariable("LC_CTYPE"),
            environmentVariable("LANG")};
}

int nearestXterm256(Rgb8 c) {
    // Squared distance is a sum over the channels, so the nearest level of each gives the nearest
    // cube colour.
    const int r = nearestCubeLevel(c.red), g = nearestCubeLevel(c.green),
              b = nearestCubeLevel(c.blue);
    const Rgb8 cube{static_cast<std::uint8_t>(kCubeLevels[r]),
                    static_cast<std::uint8_t>(kCubeLevels[g]),
                    static_cast<std::uint8_t>(kCubeLevels[b])};
    const int average = (c.red + c.green + c.blue) / 3;
    // Subtracting 3 before dividing rounds to the nearest grey: average 128 gives step 12, level
    // 128, colour 244. The clamp matters from average 243 up.
    const int step = std::clamp((average - 3) / 10, 0, 23);  // greys 232-255 are 8 + 10 k
    const auto level = static_cast<std::uint8_t>(8 + 10 * step);
    const Rgb8 grey{level, level, level};
    if (squaredDistance(c, grey) < squaredDistance(c, cube)) return 232 + step;
    return 16 + 36 * r + 6 * g + b;
}

// Mid grey 128 is 42 per channel from 170 and 43 from 85, so it gives 7; a tie keeps the lower
// index.
int nearestAnsi16(Rgb8 c) {
    int best = 0;
    for (int i = 1; i < 16; ++i) {
        if (squaredDistance(c, kAnsi[i]) < squaredDistance(c, kAnsi[best])) best = i;
    }
    return best;
}

}  // namespace nelto
