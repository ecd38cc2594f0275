#pragma once
// Paints the text screen into a 640x480 frame of pixels: the pure half of the window display.

#include <array>
#include <cstdint>
#include <vector>

#include "console/screen/text_screen.h"
#include "console/window/font.h"

namespace nelto {

inline constexpr int kFrameWidth = kColumns * kGlyphWidth;  // 640
inline constexpr int kFrameHeight = kRows * kGlyphHeight;   // 480

// A palette colour as a 0xAARRGGBB pixel, each 6-bit level shown as round(255 v / 63).
constexpr std::uint32_t toArgb(Rgb colour) {
    return 0xFF000000u | (std::uint32_t{levelTo8Bit(colour.red)} << 16) |
           (std::uint32_t{levelTo8Bit(colour.green)} << 8) | levelTo8Bit(colour.blue);
}

// Where the frame goes in a window's drawable area: scaled by a whole number, centred.
struct Placement {
    int x = 0;
    int y = 0;
    int scale = 1;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The largest whole scale at which the frame fits the area (1 when even that does not fit),
// with the frame centred; the rest of the area shows palette entry 0.
Placement placeFrame(int areaWidth, int areaHeight);

class ScreenPainter {
  public:
    explicit ScreenPainter(const Font& font);

    // Brings the frame up to date with the screen: repaints each cell whose character, colour
    // or cursor mark changed, and recolours every pixel when the palette changed. Returns true
    // when any pixel changed.
    bool paint(const TextScreen& screen);
    // The frame as 0xAARRGGBB pixels, row by row, kFrameWidth to a row.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // The colour of palette entry 0, the background of every cell and of the area around it.
    std::uint32_t background() const { return argb_[0]; }
    // Forgets what was painted, so that the next paint draws everything again.
    void invalidate() { valid_ = false; }

  private:
    // What a cell was painted with; the mark is the cursor's rows drawn by exclusive-or.
    struct PaintedCell {
        Cell cell;
        CursorMark mark = CursorMark::None;
        std::uint8_t markColour = 0;
        friend bool operator==(const PaintedCell&, const PaintedCell&) = default;
    };

    static PaintedCell wanted(const TextScreen& screen, int row, int column);
    void paintCell(int row, int column, const PaintedCell& cell);
    void recolourCell(int row, int column);
    bool updatePalette(const TextScreen& screen);

    Font font_;
    std::vector<std::uint8_t> indices_;  // the palette index of every pixel
    std::vector<std::uint32_t> pixels_;  // the same pixels in their colours
    std::array<std::uint32_t, 16> argb_{};
    std::array<PaintedCell, kRows * kColumns> painted_{};
    bool valid_ = false;  // false until the first paint and after invalidate
};

}  // namespace nelto
