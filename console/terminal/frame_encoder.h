#pragma once
// From the text screen to the bytes that make a terminal show it. Pure: it keeps what the
// terminal shows and sends only what changed, with the cheapest cursor motion and colour changes.
// The sequences themselves are spelled in escape_sequences.h, the notice for a terminal that is
// too small in size_notice.h.

#include <array>
#include <cstdint>
#include <optional>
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
    // Frames that could be seen half drawn go out in synchronized output (see encode).
    bool synchronizedOutput = true;
};

// The largest frame that changes one row and still goes out without synchronized output: it
// reaches the terminal in one piece, in one read of any terminal and one packet over ssh.
inline constexpr std::size_t kSmallFrame = 256;

class FrameEncoder {
  public:
    explicit FrameEncoder(FrameStyle style, int columns = kColumns, int rows = kRows);

    // The terminal has this size now; the next frame paints all of it.
    void resize(int columns, int rows);
    // Forgets what the terminal shows (after a stop, or any doubt); the next frame paints it all.
    void invalidate();
    // The bytes of one frame: only the cells that differ from what the terminal shows; empty
    // when nothing changed. Its cost follows the change: only the rows the screen's stamps, its
    // palette or its cursor mark say may have changed since the last frame are looked at. A
    // frame that writes to more than one row, moves rows, erases the screen or is longer than
    // kSmallFrame is wrapped in synchronized output, so that the terminal shows it whole; one
    // that changes a single row in a few bytes reaches the terminal whole anyway and goes out
    // bare. On a terminal larger than the screen the screen is centred and the margin shows
    // palette entry 0; on a smaller one the frame is a notice of the size needed and of the way
    // out ("Ctrl+C quits."). No byte below 32 and no 127 is sent except in escape sequences.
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

    // The bytes of a frame before any synchronized output, and what they do.
    struct Frame {
        std::string bytes;
        int rows = 0;        // how many rows they write to
        bool moves = false;  // whether they move rows or erase the whole screen
    };
    // The line reader's cursor mark as it changes the look of a cell.
    struct Mark {
        CursorMark mark = CursorMark::None;
        int row = 0, column = 0, colour = 0;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    // Terminal columns [from, to) of a row.
    struct Span {
        int from = 0, to = 0;
        bool empty() const { return from >= to; }
    };

    Frame changes(const TextScreen& screen);
    // Finds the cells that may show something else than the terminal does now.
    void findChangedRows(const TextScreen& screen);
    void resolvePalette(const TextScreen& screen);
    // Writes the cells of the spans in paint_ that differ; the number of rows written to.
    int paint(std::string& out);
    // Terminal rows [top, bottom] moved up by count rows.
    struct Scroll {
        int top = 0, bottom = 0, count = 0;
    };
    // The scroll of the viewport's rows that leaves the fewest rows to write, if any helps.
    std::optional<Scroll> scrollFor(const TextScreen& screen) const;
    void scroll(const Scroll& moved, std::string& out);
    // Erases the whole terminal in the pen with this background.
    void eraseScreen(std::uint32_t background, std::string& out);
    bool erasesInPen() const;
    std::string notice();
    // Fills want_ for the span of a terminal row.
    void wantRow(const TextScreen& screen, int row, Span span);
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
    std::vector<Look> want_;                   // the terminal cells wanted, row by row
    std::array<std::uint32_t, 16> palette_{};  // the palette in the style's form
    std::array<char32_t, 256> glyphs_{};       // the glyph of each code in the style's form
    bool noticeShown_ = false;                 // the "too small" notice is on the terminal
    // What the cells of want_ were made from: the screen's row and palette stamps, its cells
    // and its cursor mark. Rows whose stamps are the same need not be looked at again, and in
    // the others only the cells that changed.
    bool everythingChanged_ = true;  // after a resize or an invalidate: every cell
    bool paletteKnown_ = false;
    std::uint64_t paletteStamp_ = 0;
    std::array<std::uint64_t, kRows> rowStamps_{};
    std::array<TextScreen::Row, kRows> cells_{};
    Mark mark_;
    std::uint64_t scrollStamp_ = 0;
    bool viewportMoved_ = false;  // the screen's viewport moved since the frame before
    std::vector<Span> changed_;   // per terminal row, the cells of this frame that may differ
    std::vector<Span> paint_;     // per terminal row, the cells paint looks at
};

}  // namespace nelto
