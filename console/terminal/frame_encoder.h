#pragma once
// From the text screen to the bytes that make a terminal show it. Pure: it keeps what the
// terminal shows and sends only what changed, with the cheapest cursor motion and colour changes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen/text_screen.h"
#include "console/terminal/colour_mode.h"

namespace nelto {

// How the terminal is written to.
struct FrameStyle {
    ColourMode colours = ColourMode::TrueColour;
    bool utf8 = true;  // glyphs as UTF-8; otherwise plain ASCII stand-ins
    // The terminal fills erased and scrolled-in cells with the current background colour, so
    // blanks may be erased (EL, ECH, ED) instead of written as spaces.
    bool backColourErase = true;
};

// Whether the terminal named by the environment erases in the current background: the xterm,
// rxvt, VTE, Alacritty and Konsole families and the Linux console do; tmux and screen (whose
// terminal types lack it, and whose pane captures do not report erased cells) and unknown types
// are taken not to.
bool hasBackColourErase(const ColourEnvironment& env);

class FrameEncoder {
  public:
    explicit FrameEncoder(FrameStyle style, int columns = kColumns, int rows = kRows);

    // The terminal has this size now; the next frame paints all of it.
    void resize(int columns, int rows);
    // Forgets what the terminal shows (after a stop, or any doubt); the next frame paints it all.
    void invalidate();
    // The bytes of one frame: only the cells that differ from what the terminal shows, wrapped in
    // synchronized output; empty when nothing changed. On a terminal larger than the screen the
    // screen is centred and the margin shows palette entry 0; on a smaller one the frame is a
    // notice of the size needed and of the way out ("Ctrl+C quits."). No byte below 32 and no
    // 127 is sent except in escape sequences.
    std::string encode(const TextScreen& screen);

    // True when the terminal has room for the whole screen.
    bool fits() const { return columns_ >= kColumns && rows_ >= kRows; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // What one terminal cell shows: glyph, colours in the style's form, attributes.
    struct Look {
        char32_t glyph = 0;
        std::uint32_t foreground = 0;
        std::uint32_t background = 0;
        std::uint8_t attributes = 0;  // kReverse, kUnderline
    };
    static constexpr std::uint8_t kReverse = 1, kUnderline = 2;

  private:
    // What the encoder knows of the terminal: what each cell shows, the cursor, the colours.
    struct Known {
        std::vector<Look> shown;  // row by row; unknown cells never match
        // The terminal's cursor (0-based) and current colours, when known.
        int cursorRow = -1, cursorColumn = -1;
        bool penKnown = false;
        Look pen;
    };

    std::string changes(const TextScreen& screen);
    void resolvePalette(const TextScreen& screen);
    void paint(std::string& out);
    bool scrollFor(const TextScreen& screen, int& top, int& bottom, int& count) const;
    void scroll(int top, int bottom, int count, std::string& out);
    bool erasesInPen() const;
    std::string notice();
    Look target(const TextScreen& screen, int row, int column) const;
    Look cellLook(const TextScreen& screen, int row, int column) const;
    std::uint32_t colourOf(int index) const { return palette_[static_cast<std::size_t>(index)]; }
    void moveTo(int row, int column, std::string& out);
    bool rewriteGap(int row, int column, std::string& out);
    void setPen(const Look& look, std::string& out);
    void put(int row, int column, const Look& look, std::string& out);
    void erase(int row, int from, int to);  // marks columns [from, to) as erased in the pen
    std::size_t at(int row, int column) const {
        return static_cast<std::size_t>(row * columns_ + column);
    }
    Look& shown(int row, int column) { return known_.shown[at(row, column)]; }

    FrameStyle style_;
    int columns_ = kColumns;
    int rows_ = kRows;
    Known known_;
    std::vector<Look> want_;                   // this frame's terminal cells, row by row
    std::array<std::uint32_t, 16> palette_{};  // this frame's palette in the style's form
    bool noticeShown_ = false;                 // the "too small" notice is on the terminal
};

}  // namespace nelto
