#pragma once
// A tiny terminal for checking what the frame encoder sends: it understands exactly the
// sequences a frame may contain (cursor motions, SGR colours, erasing in the current background,
// a scroll region with delete line, DEC private modes) and records anything else as an error, so a
// stray control byte or an unknown sequence fails the test that produced it.

#include <algorithm>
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

struct EmulatedCell {
    char32_t glyph = U' ';
    SgrColour foreground, background;
    bool reverse = false, underline = false;
    bool written = false;  // written at least once since the emulator started
};

class TerminalEmulator {
  public:
    TerminalEmulator(int columns, int rows)
        : columns_(columns),
          rows_(rows),
          cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

    // Interprets the bytes; the cells written by them are touched() afterwards.
    void feed(std::string_view bytes) {
        touched_.clear();
        for (std::size_t i = 0; i < bytes.size();) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1b) {
                i = escape(bytes, i);
            } else if (byte < 0x20 || byte == 0x7f) {
                error("control byte " + std::to_string(byte));
                ++i;
            } else {
                i = glyph(bytes, i);
            }
        }
    }

    const EmulatedCell& cell(int row, int column) const {  // 1-based
        return cells_[index(row - 1, column - 1)];
    }
    // The glyphs of a row (1-based) as UTF-32.
    std::u32string rowText(int row) const {
        std::u32string text;
        for (int c = 1; c <= columns_; ++c) text.push_back(cell(row, c).glyph);
        return text;
    }
    // The cells (row, column, 1-based) written or erased by the last feed; rows moved by a
    // scroll are not among them.
    const std::set<std::pair<int, int>>& touched() const { return touched_; }
    const std::vector<std::string>& errors() const { return errors_; }
    int syncBegins() const { return syncBegins_; }
    int syncEnds() const { return syncEnds_; }
    int sgrCount() const { return sgrCount_; }
    int motionCount() const { return motionCount_; }
    int glyphCount() const { return glyphCount_; }
    int scrollCount() const { return scrollCount_; }  // rows deleted in a scroll region
    // The scroll region's top and bottom rows, 1-based.
    std::pair<int, int> scrollRegion() const { return {top_ + 1, bottom_ + 1}; }
    void resetCounts() {
        sgrCount_ = motionCount_ = glyphCount_ = syncBegins_ = syncEnds_ = scrollCount_ = 0;
    }

  private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }
    void error(std::string what) { errors_.push_back(std::move(what)); }

    std::size_t glyph(std::string_view bytes, std::size_t i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) {
            error("bad UTF-8");
            return i + 1;
        }
        char32_t ch = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((b & 0xc0) != 0x80) error("bad UTF-8 continuation");
            ch = (ch << 6) | (b & 0x3f);
        }
        put(ch);
        return i + static_cast<std::size_t>(length);
    }

    void put(char32_t ch) {
        ++glyphCount_;
        if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_) {
            error("glyph outside the screen");
            return;
        }
        EmulatedCell& c = cells_[index(row_, column_)];
        c = EmulatedCell{ch, foreground_, background_, reverse_, underline_, true};
        touched_.insert({row_ + 1, column_ + 1});
        if (column_ + 1 < columns_) ++column_;  // autowrap off: the last column holds
    }

    // Blanks columns [from, to) of a row (0-based) in the current background, as back-colour
    // erase does: no attributes, the foreground left to the terminal.
    void erase(int row, int from, int to) {
        for (int c = std::max(from, 0); c < std::min(to, columns_); ++c) {
            cells_[index(row, c)] = EmulatedCell{U' ', {}, background_, false, false, true};
            touched_.insert({row + 1, c + 1});
        }
    }

    // Delete line: the rows from the cursor's to the bottom of the scroll region move up, and
    // blank rows in the current background come in at the bottom.
    void deleteLines(int n) {
        if (row_ < top_ || row_ > bottom_) {
            error("delete line outside the scroll region");
            return;
        }
        n = std::min(n, bottom_ - row_ + 1);
        scrollCount_ += n;
        for (int r = row_; r <= bottom_; ++r) {
            for (int c = 0; c < columns_; ++c) {
                cells_[index(r, c)] = r + n <= bottom_
                                          ? cells_[index(r + n, c)]
                                          : EmulatedCell{U' ', {}, background_, false, false, true};
            }
        }
        column_ = 0;
    }

    std::size_t escape(std::string_view bytes, std::size_t i) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            error("ESC not followed by [");
            return i + 1;
        }
        std::size_t j = i + 2;
        bool privateMode = false;
        if (j < bytes.size() && bytes[j] == '?') {
            privateMode = true;
            ++j;
        }
        std::vector<int> params{0};
        bool any = false;
        for (; j < bytes.size(); ++j) {
            const char b = bytes[j];
            if (b >= '0' && b <= '9') {
                params.back() = params.back() * 10 + (b - '0');
                any = true;
            } else if (b == ';') {
                params.push_back(0);
            } else {
                break;
            }
        }
        if (j >= bytes.size()) {
            error("unfinished CSI");
            return j;
        }
        csi(bytes[j], privateMode, params, any);
        return j + 1;
    }

    void csi(char final, bool privateMode, const std::vector<int>& p, bool any) {
        const int n = any && p[0] > 0 ? p[0] : 1;
        if (privateMode) {
            if ((final == 'h' || final == 'l') && p.size() == 1 && p[0] == 2026) {
                (final == 'h' ? syncBegins_ : syncEnds_) += 1;
            } else {
                error("private mode " + std::to_string(p[0]) + final);
            }
            return;
        }
        switch (final) {
            case 'H':
                ++motionCount_;
                row_ = n - 1;
                column_ = (p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1;
                break;
            case 'A':
                ++motionCount_;
                row_ -= n;
                break;
            case 'B':
                ++motionCount_;
                row_ += n;
                break;
            case 'C':
                ++motionCount_;
                column_ += n;
                break;
            case 'D':
                ++motionCount_;
                column_ -= n;
                break;
            case 'G':
                ++motionCount_;
                column_ = n - 1;
                break;
            case 'd':
                ++motionCount_;
                row_ = n - 1;
                break;
            case 'J':
                if (p[0] != 2) error("erase display other than 2");
                for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
                break;
            case 'K':
                if (p[0] != 0) error("erase in line other than 0");
                erase(row_, column_, columns_);
                break;
            case 'X':
                erase(row_, column_, column_ + n);
                break;
            case 'M':
                deleteLines(n);
                break;
            case 'r':
                if (!any) {
                    top_ = 0;
                    bottom_ = rows_ - 1;
                } else if (p.size() == 2 && p[0] >= 1 && p[0] < p[1] && p[1] <= rows_) {
                    top_ = p[0] - 1;
                    bottom_ = p[1] - 1;
                } else {
                    error("bad scroll region");
                }
                row_ = column_ = 0;
                break;
            case 'm':
                ++sgrCount_;
                sgr(p);
                break;
            default:
                error(std::string("CSI ") + final);
        }
        if (column_ >= columns_) column_ = columns_ - 1;
        if (row_ < 0 || column_ < 0 || row_ >= rows_) error("cursor moved off the screen");
    }

    void sgr(const std::vector<int>& p) {
        for (std::size_t k = 0; k < p.size(); ++k) {
            const int v = p[k];
            if (v == 0) {
                foreground_ = background_ = {};
                reverse_ = underline_ = false;
            } else if (v == 7 || v == 27) {
                reverse_ = v == 7;
            } else if (v == 4 || v == 24) {
                underline_ = v == 4;
            } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
                foreground_ = {SgrColour::Form::Ansi16, static_cast<std::uint32_t>(ansi(v, 30))};
            } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
                background_ = {SgrColour::Form::Ansi16, static_cast<std::uint32_t>(ansi(v, 40))};
            } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
                (v == 38 ? foreground_ : background_) = {SgrColour::Form::Xterm256,
                                                         static_cast<std::uint32_t>(p[k + 2])};
                k += 2;
            } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
                const auto rgb =
                    static_cast<std::uint32_t>(p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]);
                (v == 38 ? foreground_ : background_) = {SgrColour::Form::Rgb, rgb};
                k += 4;
            } else {
                error("SGR " + std::to_string(v));
            }
        }
    }

    static int ansi(int v, int base) { return v >= base + 60 ? v - base - 60 + 8 : v - base; }

    int columns_, rows_;
    std::vector<EmulatedCell> cells_;
    int row_ = 0, column_ = 0;
    int top_ = 0, bottom_ = rows_ - 1;  // the scroll region, 0-based and inclusive
    SgrColour foreground_, background_;
    bool reverse_ = false, underline_ = false;
    std::set<std::pair<int, int>> touched_;
    std::vector<std::string> errors_;
    int syncBegins_ = 0, syncEnds_ = 0, sgrCount_ = 0, motionCount_ = 0, glyphCount_ = 0;
    int scrollCount_ = 0;
};

}  // namespace nelto::testing
