#pragma once
// A small terminal emulator for the byte measurements: it reads what a renderer sent and keeps
// the cells a terminal would show, so that both renderers are checked against the screen they
// were asked to draw. It knows the sequences that Nelto's frame encoder and ncurses (for xterm,
// xterm-16color, xterm-256color and xterm-direct) send; anything else is noted as unknown.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nelto::bench {

// A colour as the terminal holds it: the default colour, an indexed colour or an RGB value.
struct TermColour {
    enum class Kind : std::uint8_t { Default, Index, Rgb } kind = Kind::Default;
    std::uint32_t value = 0;
    friend bool operator==(const TermColour&, const TermColour&) = default;
};

// What one cell shows.
struct TermCell {
    char32_t glyph = 0xffffffff;  // never written
    TermColour foreground, background;
    bool reverse = false, underline = false;
    friend bool operator==(const TermCell&, const TermCell&) = default;
};

class TerminalModel {
  public:
    // rgbIndexed: an SGR 30-37 / 40-47 colour stands for the RGB value 0-7 (ncurses'
    // xterm-direct entry sends the low colour numbers that way).
    TerminalModel(int columns, int rows, bool autowrap, bool rgbIndexed = false);

    void feed(std::string_view bytes);

    const TermCell& cell(int row, int column) const {
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Sequences this model does not know, each once.
    const std::set<std::string>& unknown() const { return unknown_; }

  private:
    void put(char32_t glyph);
    void control(unsigned char byte);
    void csi(std::string_view params, char intermediate, char final, bool privateMode);
    void sgr(const std::vector<std::vector<int>>& params);
    void lineFeed();
    void scrollUp(int top, int bottom, int count);
    void scrollDown(int top, int bottom, int count);
    void erase(int row, int from, int to);  // columns [from, to)
    TermCell& at(int row, int column) {
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }
    TermCell blank() const;

    int columns_, rows_;
    bool autowrap_, rgbIndexed_;
    std::vector<TermCell> cells_;
    int row_ = 0, column_ = 0;
    bool wrapPending_ = false;
    int top_ = 0, bottom_ = 0;  // scroll region, inclusive
    TermCell pen_;
    char32_t last_ = U' ';  // for REP
    int savedRow_ = 0, savedColumn_ = 0;
    std::string pending_;  // an unfinished sequence or UTF-8 character carried to the next feed
    std::set<std::string> unknown_;
};

}  // namespace nelto::bench
