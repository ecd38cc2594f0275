// Painting the text screen into the 640x480 frame.

#include "console/window/screen_painter.h"

#include <gtest/gtest.h>

#include "console/window/builtin_font.h"
#include "tests/console/window/window_test_support.h"

namespace {

using nelto::CursorMark;
using nelto::kFrameWidth;
using nelto::Rgb;
using nelto::ScreenPainter;
using nelto::TextScreen;
using nelto::toArgb;

// The frame is stored row after row, and x and y count from 0, unlike the rows and columns of the
// screen.
std::uint32_t pixel(const ScreenPainter& painter, int x, int y) {
    return painter.pixels()[static_cast<std::size_t>(y * kFrameWidth + x)];
}

// Checks every pixel of a cell against its glyph: set bits in the colour, others in entry 0.
void expectCell(const ScreenPainter& painter, const TextScreen& screen, int row, int column) {
    const nelto::Cell& cell = screen.cell(row, column);
    const auto& glyph = nelto::builtInFont()[cell.code];
    const std::uint32_t ink = toArgb(screen.paletteEntry(cell.colour));
    const std::uint32_t paper = toArgb(screen.paletteEntry(0));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const auto expected = window_test::glyphBit(glyph, x, y) ? ink : paper;
            // Cells count from 1, so cell 30,80 starts at pixel 632,464. A failed assertion leaves
            // only this function: a bad cell is reported once and the calling test goes on to its
            // next cell.
            ASSERT_EQ(pixel(painter, (column - 1) * 8 + x, (row - 1) * 16 + y), expected)
                << "cell " << row << "," << column << " pixel " << x << "," << y;
        }
    }
}

TEST(PaletteColour, ShowsEachLevelAsItsRoundedEightBitValue) {
    // Levels run from 0 to 63 and become level * 255 / 63, below an opaque alpha byte. Level 62
    // gives 250.95 and must show as 251 (FB); cutting off the fraction would give FA.
    EXPECT_EQ(toArgb(Rgb{0, 0, 0}), 0xFF000000u);
    EXPECT_EQ(toArgb(Rgb{0, 0, 40}), 0xFF0000A2u);    // 161.9 -> 162
    EXPECT_EQ(toArgb(Rgb{50, 50, 35}), 0xFFCACA8Eu);  // 202.4, 141.7
    EXPECT_EQ(toArgb(Rgb{21, 42, 63}), 0xFF55AAFFu);  // 85, 170, 255
    EXPECT_EQ(toArgb(Rgb{1, 62, 32}), 0xFF04FB82u);   // 4.05, 250.95, 129.5 -> 130
}

TEST(ScreenPainter, DrawsGlyphBitsInTheCellColourAndTheRestInEntryZero) {
    const TextScreen screen = window_test::programScreen();
    ScreenPainter painter(nelto::builtInFont());
    EXPECT_TRUE(painter.paint(screen));
    expectCell(painter, screen, 1, 1);    // "A"
    expectCell(painter, screen, 1, 2);    // section sign
    expectCell(painter, screen, 2, 1);    // light shade
    expectCell(painter, screen, 5, 40);   // blank
    expectCell(painter, screen, 30, 80);  // the last cell
    EXPECT_EQ(pixel(painter, 1, 7), 0xFFCACA00u) << "a pixel of the A in entry 14";
}

TEST(ScreenPainter, EntryZeroColoursEveryPixelOutsideTheGlyphs) {
    TextScreen screen = window_test::programScreen();
    for (int row = 3; row <= 28; ++row) {
        screen.setColour(row % 16);
        screen.moveCursor(row, 1);
        screen.writeText(std::string(80, static_cast<char>(row * 7)));
    }
    ScreenPainter painter(nelto::builtInFont());
    painter.paint(screen);
    const std::uint32_t paper = toArgb(screen.paletteEntry(0));
    int background = 0;
    int expected = 0;
    for (int row = 1; row <= 30; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const nelto::Cell& cell = screen.cell(row, column);
            const auto& glyph = nelto::builtInFont()[cell.code];
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const bool ink = window_test::glyphBit(glyph, x, y) && cell.colour != 0;
                    expected += ink ? 0 : 1;
                    background += pixel(painter, (column - 1) * 8 + x, (row - 1) * 16 + y) == paper;
                }
            }
        }
    }
    EXPECT_EQ(background, expected);
}

TEST(ScreenPainter, APaletteChangeRecoloursTextWrittenEarlierAndTheBackground) {
    TextScreen screen = window_test::programScreen();
    ScreenPainter painter(nelto::builtInFont());
    painter.paint(screen);
    screen.setPaletteEntry(14, 63);  // entry 14 becomes red
    screen.setPaletteEntry(0, 0);    // the background black, as the screen saver does
    EXPECT_TRUE(painter.paint(screen));
    EXPECT_EQ(pixel(painter, 1, 7), 0xFFFF0000u);
    EXPECT_EQ(pixel(painter, 0, 0), 0xFF000000u);
    EXPECT_EQ(painter.background(), 0xFF000000u);
    expectCell(painter, screen, 1, 1);
    expectCell(painter, screen, 2, 1);
    screen.setPaletteEntry(0, window_test::kDarkBlue);  // back, without rewriting anything
    painter.paint(screen);
    EXPECT_EQ(pixel(painter, 0, 0), 0xFF0000A2u);
    expectCell(painter, screen, 1, 2);
}

TEST(ScreenPainter, RepaintsOnlyWhatChanged) {
    TextScreen screen = window_test::programScreen();
    ScreenPainter painter(nelto::builtInFont());
    painter.paint(screen);
    EXPECT_FALSE(painter.paint(screen));
    const auto before = painter.pixels();
    screen.setColour(14);
    screen.moveCursor(10, 10);
    screen.writeText("x");
    EXPECT_TRUE(painter.paint(screen));
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const int x = static_cast<int>(i) % kFrameWidth;
        const int y = static_cast<int>(i) / kFrameWidth;
        const bool inCell = x / 8 == 9 && y / 16 == 9;
        if (before[i] != painter.pixels()[i]) {
            ++changed;
            EXPECT_TRUE(inCell) << "pixel " << x << "," << y;
        }
    }
    EXPECT_GT(changed, 0);
    expectCell(painter, screen, 10, 10);
}

TEST(ScreenPainter, CursorMarkIsDrawnByExclusiveOrAndLeavesTheTextUnchanged) {
    TextScreen screen = window_test::programScreen();
    screen.setColour(4);
    screen.moveCursor(12, 5);
    screen.writeText("7");
    screen.placeCursor(12, 5);
    ScreenPainter painter(nelto::builtInFont());
    painter.paint(screen);
    const auto plain = painter.pixels();
    const auto& glyph = nelto::builtInFont()['7'];
    const std::uint32_t ink = toArgb(screen.paletteEntry(4));
    const std::uint32_t paper = toArgb(screen.paletteEntry(0));
    for (CursorMark mark : {CursorMark::Block, CursorMark::LowerHalf}) {
        screen.setCursorMark(mark);
        EXPECT_TRUE(painter.paint(screen));
        const int firstRow = mark == CursorMark::Block ? 0 : 8;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool set = window_test::glyphBit(glyph, x, y);
                const bool flipped = y >= firstRow;  // index 4 ^ 4 = 0, 0 ^ 4 = 4
                const auto expected = set != flipped ? ink : paper;
                ASSERT_EQ(pixel(painter, 4 * 8 + x, 11 * 16 + y), expected) << x << "," << y;
            }
        }
        screen.setCursorMark(CursorMark::None);
        painter.paint(screen);
        EXPECT_EQ(painter.pixels(), plain);
    }
}

struct PlacementCase {
    int width, height;
    nelto::Placement expected;
};

TEST(FramePlacement, ScalesByTheLargestWholeMultipleAndCentres) {
    // For 1920x1080 the width allows 3 and the height 2, so the scale is 2 and the margins are
    // (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. An odd remainder rounds down: 1279 leaves
    // 639 and gives 319. The scale never drops below 1, so at 600x400 the offsets turn negative
    // and the frame is cut equally on opposite sides.
    const PlacementCase cases[] = {
        {640, 480, {0, 0, 1}},     {1279, 959, {319, 239, 1}}, {1280, 960, {0, 0, 2}},
        {1300, 1000, {10, 20, 2}}, {1920, 1080, {320, 60, 2}}, {3840, 2160, {640, 120, 4}},
        {2000, 480, {680, 0, 1}},  {600, 400, {-20, -40, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nelto::placeFrame(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

}  // namespace
