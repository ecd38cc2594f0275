#pragma once
// A small terminal for tests: it reads the bytes a renderer sent and keeps the cells a terminal
// would show, so that what was drawn can be checked cell by cell against what was meant.
//
// It reads one of two repertoires:
// - Frames, what a frame of the frame encoder may contain: cursor motions (CUP, CUU, CUD, CUF,
//   CUB, CHA, VPA), SGR colours and attributes, erasing in the current background (ED 2, EL 0,
//   ECH), a scroll region with delete line, and synchronized output (DEC private mode 2026).
//   Anything else is an error: a control byte outside a sequence, any other sequence (which then
//   shows nothing, as on a terminal that knows only these), a cursor moved off the screen, a
//   sequence cut off at the end of the bytes. A frame that holds one fails the test that
//   produced it.
// - Xterm, also what ncurses sends for xterm, xterm-16color, xterm-256color and xterm-direct:
//   carriage return, line feed and the other usual control bytes, REP, insert and delete of
//   characters and lines, scrolling, the other erase modes, autowrap and the alternate screen,
//   colours in the colon form and the default colours, saving the cursor, OSC, character sets
//   and keypad modes. Only what it does not know at all is an error, and a sequence cut off at the
//   end of the bytes waits for the next ones.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nelto::testing {

// A colour as the terminal was told it: the SGR form and its value.
struct SgrColour {
    enum class Form : std::uint8_t { Default, Ansi16, Xterm256, Rgb } form = Form::Default;
    std::uint32_t value = 0;  // Ansi16 0-15, Xterm256 0-255, Rgb 0xRRGGBB
    friend bool operator==(const SgrColour&, const SgrColour&) = default;
};

// True when both show the same colour: the 16 ANSI colours are the first 16 of xterm's 256,
// whichever form named them.
inline bool sameShownColour(const SgrColour& a, const SgrColour& b) {
    using Form = SgrColour::Form;
    const auto indexed = [](Form form) { return form == Form::Ansi16 || form == Form::Xterm256; };
    if (indexed(a.form) && indexed(b.form)) return a.value == b.value;
    return a == b;
}

struct EmulatedCell {
    char32_t glyph = U' ';
    SgrColour foreground, background;
    bool reverse = false, underline = false;
    bool written = false;  // written or erased at least once since the terminal started
};

enum class Repertoire : std::uint8_t { Frames, Xterm };

struct TerminalOptions {
    Repertoire repertoire = Repertoire::Frames;
    // A character after one in the last column goes to the start of the next row; without it
    // the cursor stays in the last column and later text overwrites that cell.
    bool autowrap = false;
    // An SGR 30-37 / 40-47 colour stands for the RGB value 0-7 (ncurses' xterm-direct entry sends
    // the low colour numbers that way).
    bool rgbIndexed = false;
};

class TerminalModel {
  public:
    TerminalModel(int columns, int rows, TerminalOptions options = {});

    // Interprets the bytes; the cells written by them are touched() afterwards.
    void feed(std::string_view bytes);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const EmulatedCell& cell(int row, int column) const {  // 1-based
        return cells_[index(row - 1, column - 1)];
    }
    // The glyphs of a row (1-based) as UTF-32.
    std::u32string rowText(int row) const;
    // The cells (row, column, 1-based) written or erased by the last feed, each once, in the
    // order they were first reached; rows moved by a scroll and cells shifted by an insert or a
    // delete are not among them.
    const std::vector<std::pair<int, int>>& touched() const { return touched_; }
    // What the bytes held that the repertoire does not allow, each once, in the order met: the
    // bytes (ESC written \e, other bytes outside printable ASCII as \xNN) and why.
    const std::vector<std::string>& errors() const { return errors_; }

    int syncBegins() const { return syncBegins_; }
    int syncEnds() const { return syncEnds_; }
    int sgrCount() const { return sgrCount_; }
    int motionCount() const { return motionCount_; }
    int glyphCount() const { return glyphCount_; }
    int scrollCount() const { return scrollCount_; }  // rows removed by delete line
    // The scroll region's top and bottom rows, 1-based.
    std::pair<int, int> scrollRegion() const { return {top_ + 1, bottom_ + 1}; }
    void resetCounts() {
        sgrCount_ = motionCount_ = glyphCount_ = syncBegins_ = syncEnds_ = scrollCount_ = 0;
    }

  private:
    using Params = std::vector<std::vector<int>>;

    std::size_t index(int row, int column) const {  // 0-based
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }
    EmulatedCell& at(int row, int column) { return cells_[index(row, column)]; }
    bool frames() const { return options_.repertoire == Repertoire::Frames; }
    int clampRow(int row) const;
    int clampColumn(int column) const;

    // Each returns where the next byte starts, or kCutOff when the bytes end inside it.
    std::size_t step(std::string_view data, std::size_t i);
    std::size_t escape(std::string_view data, std::size_t i);
    std::size_t controlSequence(std::string_view data, std::size_t i);
    std::size_t character(std::string_view data, std::size_t i);

    void control(unsigned char byte);
    void privateMode(std::string_view sequence, char prefix, const Params& params, char final);
    void csi(std::string_view sequence, std::string_view text, char final);
    void sgr(std::string_view sequence, const Params& params);
    void moveTo(std::string_view sequence, int row, int column);
    void setScrollRegion(std::string_view sequence, std::string_view text, const Params& params);

    void put(char32_t glyph);
    void lineFeed();
    void scrollUp(int top, int bottom, int count);
    void scrollDown(int top, int bottom, int count);
    void erase(int row, int from, int to);  // columns [from, to), 0-based
    EmulatedCell blank() const;
    void touch(int row, int column);

    void report(std::string_view bytes, std::string_view why);
    void unknown(std::string_view bytes) { report(bytes, "not known"); }
    // What this model reads but a frame never holds. With Frames it is an error and has no
    // effect, as on a terminal that knows only what frames hold: true then.
    bool refused(std::string_view bytes, std::string_view why = "not in a frame") {
        if (frames()) report(bytes, why);
        return frames();
    }
    // A frame's own sequence used in a way no frame may use it: an error with Frames; it takes
    // effect all the same.
    void frameFault(std::string_view bytes, std::string_view why) {
        if (frames()) report(bytes, why);
    }

    int columns_, rows_;
    TerminalOptions options_;
    bool autowrap_;
    std::vector<EmulatedCell> cells_;
    std::vector<std::uint8_t> touchedCells_;  // 1 for each cell in touched_
    std::vector<std::pair<int, int>> touched_;
    int row_ = 0, column_ = 0;  // 0-based
    bool wrapPending_ = false;
    int top_ = 0, bottom_ = 0;  // the scroll region, 0-based and inclusive
    EmulatedCell pen_;
    char32_t last_ = U' ';  // for REP
    int savedRow_ = 0, savedColumn_ = 0;
    std::string pending_;  // a sequence or UTF-8 character cut off, carried to the next feed
    std::vector<std::string> errors_;
    std::set<std::string> reported_;
    int syncBegins_ = 0, syncEnds_ = 0, sgrCount_ = 0, motionCount_ = 0, glyphCount_ = 0;
    int scrollCount_ = 0;
};

}  // namespace nelto::testing
