/*
 * Keeps the frame in two layers, palette indices and the colours looked up from them, and redoes
 * only what differs from the last paint. Each paint refreshes the palette copy first, then
 * compares each cell with the record of how it was last painted. Changed cells are coloured one by
 * one, unless the palette changed too: then the whole frame is converted once at the end. Rows and
 * columns count from 1, pixels from 0.
 */
#include "console/window/screen_painter.h"

#include <algorithm>

namespace nelto {
namespace {

std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

// The first pixel of a cell's row of pixels y (0-15).
std::size_t pixelIndex(int row, int column, int y) {
    // Row 2, column 3, y 5 gives (16 + 5) * 640 + 16 = 13456.
    return static_cast<std::size_t>(((row - 1) * kGlyphHeight + y) * kFrameWidth +
                                    (column - 1) * kGlyphWidth);
}

// The pixel rows that a cursor mark covers.
int firstMarkedRow(CursorMark mark) {
    switch (mark) {
        case CursorMark::Block:
            return 0;
        case CursorMark::LowerHalf:
            return kGlyphHeight / 2;
        case CursorMark::None:
            break;
    }
    // One past the last pixel row, so no row of the cell is flipped.
    return kGlyphHeight;
}

}  // namespace

Placement placeFrame(int areaWidth, int areaHeight) {
    // An area of 1500x1000 gives min(2, 2) = 2 and the corner (110, 20). In an area smaller than
    // the frame the corner turns negative, which crops both sides alike.
    const int scale = std::max(1, std::min(areaWidth / kFrameWidth, areaHeight / kFrameHeight));
    return {(areaWidth - kFrameWidth * scale) / 2, (areaHeight - kFrameHeight * scale) / 2, scale};
}

ScreenPainter::ScreenPainter(const Font& font)
    : font_(font),
      indices_(static_cast<std::size_t>(kFrameWidth * kFrameHeight)),
      pixels_(indices_.size()) {}

ScreenPainter::PaintedCell ScreenPainter::wanted(const TextScreen& screen, int row, int column) {
    PaintedCell result{screen.cell(row, column)};
    if (screen.cursorMark() != CursorMark::None && screen.cursorRow() == row &&
        screen.cursorColumn() == column) {
        result.mark = screen.cursorMark();
        // Stays 0 on unmarked cells, so a new text colour alone does not repaint them.
        result.markColour = static_cast<std::uint8_t>(screen.colour());
    }
    return result;
}

void ScreenPainter::paintCell(int row, int column, const PaintedCell& cell) {
    const Glyph& glyph = font_[cell.cell.code];
    const int marked = firstMarkedRow(cell.mark);
    for (int y = 0; y < kGlyphHeight; ++y) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        const std::uint8_t flip = y >= marked ? cell.markColour : 0;
        const std::size_t first = pixelIndex(row, column, y);
        for (int x = 0; x < kGlyphWidth; ++x) {
            const bool set = bits & (0x80 >> x);
            // Colour 7 under mark colour 7 swaps the two: set pixels become 7 ^ 7 = 0, clear ones
            // 0 ^ 7 = 7.
            const std::uint8_t index = (set ? cell.cell.colour : 0) ^ flip;
            indices_[first + static_cast<std::size_t>(x)] = index & 0x0F;
        }
    }
}

void ScreenPainter::recolourCell(int row, int column) {
    for (int y = 0; y < kGlyphHeight; ++y) {
        const std::size_t first = pixelIndex(row, column, y);
        for (std::size_t i = first; i < first + kGlyphWidth; ++i) pixels_[i] = argb_[indices_[i]];
    }
}

bool ScreenPainter::updatePalette(const TextScreen& screen) {
    bool changed = false;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t colour = toArgb(screen.paletteEntry(i));
        auto& entry = argb_[static_cast<std::size_t>(i)];
        changed = changed || entry != colour;
        entry = colour;
    }
    return changed;
}

bool ScreenPainter::paint(const TextScreen& screen) {
    // updatePalette stands first so that it runs even while valid_ is false; skipped, it would
    // leave argb_ stale for the conversion below.
    const bool paletteChanged = updatePalette(screen) || !valid_;
    bool anyChanged = paletteChanged;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const PaintedCell cell = wanted(screen, row, column);
            PaintedCell& painted = painted_[cellIndex(row, column)];
            if (valid_ && cell == painted) continue;
            painted = cell;
            paintCell(row, column, cell);
            if (!paletteChanged) recolourCell(row, column);
            anyChanged = true;
        }
    }
    if (paletteChanged) {
        std::transform(indices_.begin(), indices_.end(), pixels_.begin(),
                       [this](std::uint8_t index) { return argb_[index]; });
    }
    valid_ = true;
    return anyChanged;
}

}  // namespace nelto
