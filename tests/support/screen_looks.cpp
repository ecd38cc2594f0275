#include "tests/support/screen_looks.h"

#include "console/screen/cp437.h"

namespace nelto::testing {
namespace {

using Form = SgrColour::Form;

SgrColour colourOf(const TextScreen& screen, int index, ColourMode mode) {
    const Rgb& level = screen.paletteEntry(index);
    const Rgb8 c{levelTo8Bit(level.red), levelTo8Bit(level.green), levelTo8Bit(level.blue)};
    switch (mode) {
        case ColourMode::TrueColour:
            return {Form::Rgb, static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue)};
        case ColourMode::Palette256:
            return {Form::Xterm256, static_cast<std::uint32_t>(nearestXterm256(c))};
        case ColourMode::Basic16:
            return {Form::Ansi16, static_cast<std::uint32_t>(nearestAnsi16(c))};
        case ColourMode::None:
            break;
    }
    return {};
}

bool blankCode(std::uint8_t code) {
    return code == 0 || code == ' ' || code == 255;
}

}  // namespace

std::vector<EmulatedCell> screenLooks(const TextScreen& screen, ColourMode mode) {
    SgrColour colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = colourOf(screen, i, mode);
    std::vector<EmulatedCell> cells;
    cells.reserve(kColumns * kRows);
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = screen.cell(row, column);
            EmulatedCell& look = cells.emplace_back();  // made in place: no copy of a temporary
            look.glyph = blankCode(cell.code) ? U' ' : cp437ToUnicode(cell.code);
            look.foreground = colours[cell.colour & 15];
            look.background = colours[0];
            const bool marked = screen.cursorMark() != CursorMark::None &&
                                screen.cursorRow() == row && screen.cursorColumn() == column;
            if (marked) {
                const int current = screen.colour();
                if (screen.cursorMark() == CursorMark::Block) {
                    look.foreground = colours[(cell.colour ^ current) & 15];
                    look.background = colours[current & 15];
                } else if (blankCode(cell.code)) {
                    look.glyph = cp437ToUnicode(220);
                    look.foreground = colours[current & 15];
                } else {
                    look.underline = true;
                }
            }
        }
    }
    return cells;
}

bool showsCells(const TerminalModel& terminal, const std::vector<EmulatedCell>& cells) {
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const EmulatedCell& want =
                cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
            const EmulatedCell& got = terminal.cell(row, column);
            if (!got.written) return false;
            // Reverse video shows the colours swapped.
            const SgrColour& foreground = got.reverse ? got.background : got.foreground;
            const SgrColour& background = got.reverse ? got.foreground : got.background;
            const bool plainBlank = want.glyph == U' ' && !want.underline;
            if (got.glyph != want.glyph || want.reverse || got.underline != want.underline ||
                (!plainBlank && !sameShownColour(foreground, want.foreground)) ||
                !sameShownColour(background, want.background)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace nelto::testing
