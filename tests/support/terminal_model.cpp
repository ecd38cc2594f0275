#include "tests/support/terminal_model.h"

#include <algorithm>
#include <cstdio>

#include "console/screen/utf8.h"

namespace nelto::testing {
namespace {

constexpr std::size_t kCutOff = std::string_view::npos;

// Splits "1;38:2::10:20:30" into parameters and their colon-separated parts; empty parts are -1.
std::vector<std::vector<int>> splitParams(std::string_view text) {
    std::vector<std::vector<int>> params(1, std::vector<int>(1, -1));
    for (char c : text) {
        if (c == ';') {
            params.emplace_back(1, -1);
        } else if (c == ':') {
            params.back().push_back(-1);
        } else if (c >= '0' && c <= '9') {
            int& v = params.back().back();
            v = (v < 0 ? 0 : v) * 10 + (c - '0');
            v = std::min(v, 1 << 24);
        }
    }
    return params;
}

int param(const std::vector<std::vector<int>>& params, std::size_t i, int fallback) {
    if (i >= params.size() || params[i][0] < 0) return fallback;
    return params[i][0];
}

bool continuation(char b) {
    return (static_cast<unsigned char>(b) & 0xc0) == 0x80;
}

// The bytes with ESC written \e and every other byte outside printable ASCII as \xNN.
std::string visible(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x1b) {
            text += "\\e";
        } else if (b < 0x20 || b >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            text += hex;
        } else {
            text.push_back(c);
        }
    }
    return text;
}

}  // namespace

TerminalModel::TerminalModel(int columns, int rows, TerminalOptions options)
    : columns_(columns),
      rows_(rows),
      options_(options),
      autowrap_(options.autowrap),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)),
      touchedCells_(cells_.size()),
      bottom_(rows - 1) {}

std::u32string TerminalModel::rowText(int row) const {
    std::u32string text;
    for (int c = 1; c <= columns_; ++c) text.push_back(cell(row, c).glyph);
    return text;
}

int TerminalModel::clampRow(int row) const {
    return std::clamp(row, 0, rows_ - 1);
}

int TerminalModel::clampColumn(int column) const {
    return std::clamp(column, 0, columns_ - 1);
}

void TerminalModel::report(std::string_view bytes, std::string_view why) {
    std::string what = visible(bytes) + ": " + std::string(why);
    if (reported_.insert(what).second) errors_.push_back(std::move(what));
}

void TerminalModel::feed(std::string_view bytes) {
    for (const auto& [row, column] : touched_) touchedCells_[index(row - 1, column - 1)] = false;
    touched_.clear();
    std::string data = std::move(pending_);
    pending_.clear();
    data.append(bytes);
    for (std::size_t i = 0; i < data.size();) {
        const std::size_t next = step(data, i);
        if (next == kCutOff) {
            pending_ = data.substr(i);
            frameFault(pending_, "cut off at the end of the bytes");
            return;
        }
        i = next;
    }
}

std::size_t TerminalModel::step(std::string_view data, std::size_t i) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b == 0x1b) return escape(data, i);
    if (b < 0x20 || b == 0x7f) {
        control(b);
        return i + 1;
    }
    return character(data, i);
}

std::size_t TerminalModel::escape(std::string_view data, std::size_t i) {
    const std::size_t n = data.size();
    if (i + 1 >= n) return kCutOff;
    const char next = data[i + 1];
    if (next == '[') return controlSequence(data, i);
    if (next == ']') {  // OSC ... BEL or ST: shows nothing
        std::size_t j = i + 2;
        while (j < n && data[j] != '\a' && !(data[j] == 0x1b && j + 1 < n && data[j + 1] == '\\')) {
            ++j;
        }
        if (j >= n) return kCutOff;
        const std::size_t end = j + (data[j] == '\a' ? 1 : 2);
        refused(data.substr(i, end - i));
        return end;
    }
    if (next == '(' || next == ')') {  // character set designation
        if (i + 2 >= n) return kCutOff;
        if (data[i + 2] == 'B') {
            refused(data.substr(i, 3));
        } else {
            unknown(data.substr(i, 3));
        }
        return i + 3;
    }
    const std::string_view sequence = data.substr(i, 2);
    if (std::string_view("78MD=>").find(next) == std::string_view::npos) {
        unknown(sequence);
        return i + 2;
    }
    if (refused(sequence)) return i + 2;
    switch (next) {
        case '7':
            savedRow_ = row_;
            savedColumn_ = column_;
            break;
        case '8':
            row_ = savedRow_;
            column_ = savedColumn_;
            wrapPending_ = false;
            break;
        case 'M':  // reverse index
            wrapPending_ = false;
            if (row_ == top_) {
                scrollDown(top_, bottom_, 1);
            } else if (row_ > 0) {
                --row_;
            }
            break;
        case 'D':  // index
            lineFeed();
            break;
        default:
            break;  // keypad modes
    }
    return i + 2;
}

std::size_t TerminalModel::controlSequence(std::string_view data, std::size_t i) {
    const std::size_t n = data.size();
    std::size_t j = i + 2;
    char prefix = 0;
    if (j < n && (data[j] == '?' || data[j] == '>' || data[j] == '<' || data[j] == '=')) {
        prefix = data[j++];
    }
    const std::size_t paramStart = j;
    while (j < n && ((data[j] >= '0' && data[j] <= '9') || data[j] == ';' || data[j] == ':')) ++j;
    const std::string_view text = data.substr(paramStart, j - paramStart);
    char intermediate = 0;
    while (j < n && data[j] >= 0x20 && data[j] <= 0x2f) intermediate = data[j++];
    if (j >= n) return kCutOff;
    const char final = data[j];
    const std::string_view sequence = data.substr(i, j + 1 - i);
    if (final < 0x40 || final > 0x7e) {
        unknown(sequence);
    } else if (prefix != 0) {
        privateMode(sequence, prefix, splitParams(text), final);
    } else if (intermediate != 0) {
        if (intermediate == ' ' && final == 'q') {
            refused(sequence);  // the cursor's shape: nothing shown
        } else {
            unknown(sequence);
        }
    } else {
        csi(sequence, text, final);
    }
    return j + 1;
}

std::size_t TerminalModel::character(std::string_view data, std::size_t i) {
    const auto lead = static_cast<unsigned char>(data[i]);
    const int length = utf8Length(lead);
    if (length == 0) {
        report(data.substr(i, 1), "not UTF-8");
        return i + 1;
    }
    char32_t c = length == 1 ? lead : (lead & (0xff >> (length + 1)));
    for (std::size_t k = 1; k < static_cast<std::size_t>(length); ++k) {
        if (i + k >= data.size()) return kCutOff;
        if (!continuation(data[i + k])) {
            report(data.substr(i, k + 1), "not UTF-8");
            return i + k;
        }
        c = (c << 6) | (static_cast<unsigned char>(data[i + k]) & 0x3f);
    }
    put(c);
    return i + static_cast<std::size_t>(length);
}

void TerminalModel::control(unsigned char byte) {
    const char bytes[] = {static_cast<char>(byte), 0};
    const std::string_view known = "\r\n\b\t\a";
    if (known.find(static_cast<char>(byte)) == std::string_view::npos) {
        report(std::string_view(bytes, 1), "a control byte not known");
        return;
    }
    if (refused(std::string_view(bytes, 1), "a control byte outside a sequence")) return;
    switch (byte) {
        case '\r':
            column_ = 0;
            wrapPending_ = false;
            break;
        case '\n':
            wrapPending_ = false;
            lineFeed();
            break;
        case '\b':
            wrapPending_ = false;
            if (column_ > 0) --column_;
            break;
        case '\t':
            column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
            break;
        default:
            break;  // the bell shows nothing
    }
}

void TerminalModel::privateMode(std::string_view sequence, char prefix, const Params& params,
                                char final) {
    if (final == 'h' || final == 'l') {
        const bool set = final == 'h';
        const bool synchronizedOutput =
            prefix == '?' && params.size() == 1 && params[0].size() == 1 && params[0][0] == 2026;
        if (!synchronizedOutput && refused(sequence)) return;
        for (const auto& p : params) {
            if (p[0] == 7) autowrap_ = set;
            if (p[0] == 1049) {  // the alternate screen starts cleared
                for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
            }
            if (p[0] == 2026 && prefix == '?') ++(set ? syncBegins_ : syncEnds_);
        }
    } else if (final == 'u' || final == 'c') {
        refused(sequence);  // queries of the keyboard protocol and the device: nothing shown
    } else {
        unknown(sequence);
    }
}

void TerminalModel::moveTo(std::string_view sequence, int row, int column) {
    ++motionCount_;
    // A column past the right edge stops at the last one, as a terminal's cursor does.
    if (row < 0 || row >= rows_ || column < 0) {
        frameFault(sequence, "the cursor moved off the screen");
    }
    row_ = clampRow(row);
    column_ = clampColumn(column);
}

void TerminalModel::setScrollRegion(std::string_view sequence, std::string_view text,
                                    const Params& params) {
    const bool reset = text.find_first_of("0123456789") == std::string_view::npos;
    const bool valid = params.size() == 2 && params[0][0] >= 1 && params[0][0] < params[1][0] &&
                       params[1][0] <= rows_;
    if (!reset && !valid) frameFault(sequence, "not a scroll region of two rows or more");
    top_ = clampRow(param(params, 0, 1) - 1);
    bottom_ = clampRow(param(params, 1, rows_) - 1);
    if (bottom_ <= top_) {
        top_ = 0;
        bottom_ = rows_ - 1;
    }
    row_ = 0;
    column_ = 0;
}

void TerminalModel::csi(std::string_view sequence, std::string_view text, char final) {
    if (text.find(':') != std::string_view::npos && refused(sequence, "colons in a frame")) return;
    const auto params = splitParams(text);
    const int n = std::max(param(params, 0, 1), 1);
    wrapPending_ = false;
    switch (final) {
        case 'f':
            if (refused(sequence)) break;
            [[fallthrough]];
        case 'H':
            moveTo(sequence, std::max(param(params, 0, 1), 1) - 1,
                   std::max(param(params, 1, 1), 1) - 1);
            break;
        case 'A': {  // up, stopping at the top margin when below it
            const int stop = row_ >= top_ ? top_ : 0;
            moveTo(sequence, row_ - n, column_);
            row_ = std::max(stop, row_);
            break;
        }
        case 'B': {  // down, stopping at the bottom margin when above it
            const int stop = row_ <= bottom_ ? bottom_ : rows_ - 1;
            const int target = row_ + n;
            moveTo(sequence, target, column_);
            row_ = std::min(stop, target);
            break;
        }
        case 'C':
            moveTo(sequence, row_, column_ + n);
            break;
        case 'D':
            moveTo(sequence, row_, column_ - n);
            break;
        case 'E':
        case 'F':
            if (refused(sequence)) break;
            moveTo(sequence, clampRow(row_ + (final == 'E' ? n : -n)), 0);
            break;
        case '`':
            if (refused(sequence)) break;
            [[fallthrough]];
        case 'G':
            moveTo(sequence, row_, n - 1);
            break;
        case 'd':
            moveTo(sequence, n - 1, column_);
            break;
        case 'J': {
            const int mode = param(params, 0, 0);
            if (mode != 2) frameFault(sequence, "an erase in display other than the whole");
            if (mode == 0) {
                erase(row_, column_, columns_);
                for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, columns_);
            } else if (mode == 1) {
                for (int r = 0; r < row_; ++r) erase(r, 0, columns_);
                erase(row_, 0, column_ + 1);
            } else {
                for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
            }
            break;
        }
        case 'K': {
            const int mode = param(params, 0, 0);
            if (mode != 0) frameFault(sequence, "an erase in line other than to its end");
            if (mode == 0) erase(row_, column_, columns_);
            if (mode == 1) erase(row_, 0, column_ + 1);
            if (mode == 2) erase(row_, 0, columns_);
            break;
        }
        case 'X':
            erase(row_, column_, column_ + n);
            break;
        case 'b':  // repeat the last character
            if (refused(sequence)) break;
            for (int k = 0; k < n; ++k) put(last_);
            break;
        case '@':
            if (refused(sequence)) break;
            for (int c = columns_ - 1; c >= column_; --c) {
                at(row_, c) = c - n >= column_ ? at(row_, c - n) : blank();
            }
            break;
        case 'P':
            if (refused(sequence)) break;
            for (int c = column_; c < columns_; ++c) {
                at(row_, c) = c + n < columns_ ? at(row_, c + n) : blank();
            }
            break;
        case 'L':
            if (refused(sequence)) break;
            if (row_ >= top_ && row_ <= bottom_) scrollDown(row_, bottom_, n);
            column_ = 0;
            break;
        case 'M':
            if (row_ >= top_ && row_ <= bottom_) {
                scrollCount_ += std::min(n, bottom_ - row_ + 1);
                scrollUp(row_, bottom_, n);
            } else {
                frameFault(sequence, "a delete line outside the scroll region");
            }
            column_ = 0;
            break;
        case 'S':
            if (refused(sequence)) break;
            scrollUp(top_, bottom_, n);
            break;
        case 'T':
            if (refused(sequence)) break;
            scrollDown(top_, bottom_, n);
            break;
        case 'r':
            setScrollRegion(sequence, text, params);
            break;
        case 'm':
            ++sgrCount_;
            sgr(sequence, params);
            break;
        case 't':  // window operations: nothing shown
            refused(sequence);
            break;
        default:
            unknown(sequence);
    }
}

void TerminalModel::sgr(std::string_view sequence, const Params& params) {
    using Form = SgrColour::Form;
    const auto low = [this](int n) {
        return SgrColour{options_.rgbIndexed ? Form::Rgb : Form::Ansi16,
                         static_cast<std::uint32_t>(n)};
    };
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        const int code = p[0] < 0 ? 0 : p[0];
        if (code == 0) {
            pen_ = EmulatedCell{};
        } else if (code == 7 || code == 27) {
            pen_.reverse = code == 7;
        } else if (code == 4 || code == 24) {
            pen_.underline = code == 4;
        } else if (code >= 30 && code <= 37) {
            pen_.foreground = low(code - 30);
        } else if (code >= 40 && code <= 47) {
            pen_.background = low(code - 40);
        } else if (code >= 90 && code <= 97) {
            pen_.foreground = {Form::Ansi16, static_cast<std::uint32_t>(code - 90 + 8)};
        } else if (code >= 100 && code <= 107) {
            pen_.background = {Form::Ansi16, static_cast<std::uint32_t>(code - 100 + 8)};
        } else if (code == 39 || code == 49) {
            if (!refused(sequence, "a default colour in a frame")) {
                (code == 39 ? pen_.foreground : pen_.background) = {};
            }
        } else if (code == 38 || code == 48) {
            std::vector<int> parts;  // the colour's form and values, colon or semicolon form
            if (p.size() > 1) {
                parts.assign(p.begin() + 1, p.end());
            } else {
                const std::size_t count = param(params, i + 1, 0) == 5 ? 2 : 4;
                for (std::size_t k = 1; k <= count && i + k < params.size(); ++k) {
                    parts.push_back(params[i + k][0]);
                }
                i += parts.size();
            }
            const auto level = [](int v) { return v >= 0 && v <= 255; };
            SgrColour colour;
            if (parts.size() >= 2 && parts[0] == 5 && level(parts[1])) {
                colour = {Form::Xterm256, static_cast<std::uint32_t>(parts[1])};
            } else if (parts.size() >= 4 && parts[0] == 2) {
                // 38:2::r:g:b carries an empty colour-space part before the values
                const std::size_t first = parts.size() >= 5 ? parts.size() - 3 : 1;
                const int r = parts[first], g = parts[first + 1], b = parts[first + 2];
                if (level(r) && level(g) && level(b)) {
                    colour = {Form::Rgb, static_cast<std::uint32_t>(r << 16 | g << 8 | b)};
                } else {
                    report(sequence, "an RGB level outside 0-255");
                }
            } else {
                report(sequence, "SGR " + std::to_string(code) + " in a form not known");
            }
            (code == 38 ? pen_.foreground : pen_.background) = colour;
        } else {
            report(sequence, "SGR " + std::to_string(code) + " not known");
        }
    }
}

void TerminalModel::put(char32_t glyph) {
    ++glyphCount_;
    if (wrapPending_ && autowrap_) {
        wrapPending_ = false;
        column_ = 0;
        lineFeed();
    }
    EmulatedCell& c = at(row_, column_);
    c = pen_;
    c.glyph = glyph;
    c.written = true;
    touch(row_, column_);
    last_ = glyph;
    if (column_ + 1 < columns_) {
        ++column_;
    } else {
        wrapPending_ = true;  // without autowrap the cursor stays; later text overwrites the cell
    }
}

void TerminalModel::lineFeed() {
    if (row_ == bottom_) {
        scrollUp(top_, bottom_, 1);
    } else if (row_ + 1 < rows_) {
        ++row_;
    }
}

void TerminalModel::scrollUp(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    for (int r = top; r <= bottom; ++r) {
        for (int c = 0; c < columns_; ++c) {
            at(r, c) = r + count <= bottom ? at(r + count, c) : blank();
        }
    }
}

void TerminalModel::scrollDown(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    for (int r = bottom; r >= top; --r) {
        for (int c = 0; c < columns_; ++c) {
            at(r, c) = r - count >= top ? at(r - count, c) : blank();
        }
    }
}

// Blanks in the current background, as back-colour erase fills: no attributes, the foreground
// left to the terminal.
EmulatedCell TerminalModel::blank() const {
    EmulatedCell c;
    c.background = pen_.background;
    c.written = true;
    return c;
}

void TerminalModel::erase(int row, int from, int to) {
    const EmulatedCell erased = blank();
    for (int c = std::max(0, from); c < std::min(columns_, to); ++c) {
        at(row, c) = erased;
        touch(row, c);
    }
}

void TerminalModel::touch(int row, int column) {
    const std::size_t i = index(row, column);
    if (touchedCells_[i]) return;
    touchedCells_[i] = true;
    touched_.emplace_back(row + 1, column + 1);
}

}  // namespace nelto::testing
