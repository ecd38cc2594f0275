/*
 * Replays a renderer's byte stream into a grid of cells. feed() cuts the stream into control
 * bytes, escape sequences and UTF-8 characters and passes them to control(), csi() and put(),
 * which share the cursor, the pen, the scroll region and the deferred wrap. A piece cut off at the
 * end of one call waits in pending_ and is read again from its first byte on the next call, so the
 * places where the input is split do not change the screen. What is noted in unknown_ does not
 * stop the parse.
 */
#include "tests/bench/terminal_model.h"

#include <algorithm>

namespace nelto::bench {
namespace {

// Splits "1;38:2::10:20:30" into parameters and their colon-separated parts; empty parts are -1.
std::vector<std::vector<int>> splitParams(std::string_view text) {
    // One parameter with one empty part is there from the start, so even empty text yields {{-1}}.
    // param() and sgr() read element 0 of a parameter without checking and depend on this.
    std::vector<std::vector<int>> params(1, std::vector<int>(1, -1));
    for (char c : text) {
        if (c == ';') {
            params.emplace_back(1, -1);
        } else if (c == ':') {
            params.back().push_back(-1);
        } else if (c >= '0' && c <= '9') {
            int& v = params.back().back();
            // The first digit replaces the -1 of an empty part: "38" goes from -1 to 3 to 38.
            v = (v < 0 ? 0 : v) * 10 + (c - '0');
            // The cap holds v at 16777216, so the next step reaches at most 167772169 and a long
            // run of digits cannot overflow an int.
            v = std::min(v, 1 << 24);
        }
    }
    return params;
}

// The fallback serves both a missing and an empty parameter: for ";5", index 0 gives the fallback
// and index 1 gives 5. An explicit 0 is returned as 0, which is why csi() raises counts with
// max(p1, 1).
int param(const std::vector<std::vector<int>>& params, std::size_t i, int fallback) {
    if (i >= params.size() || params[i][0] < 0) return fallback;
    return params[i][0];
}

// Length of the UTF-8 character that starts with b, 0 for a byte that cannot start one.
int utf8Length(unsigned char b) {
    if (b < 0x80) return 1;
    // 0x80 to 0xbf only continue a character, and 0xc0 and 0xc1 could only start overlong forms of
    // ASCII, so both ranges fall through to 0.
    if (b >= 0xc2 && b <= 0xdf) return 2;
    if (b >= 0xe0 && b <= 0xef) return 3;
    // Lead bytes above 0xf4 would encode values past U+10FFFF.
    if (b >= 0xf0 && b <= 0xf4) return 4;
    return 0;
}

}  // namespace

// Both sizes must be at least 1, because the clamps in csi() use rows_ - 1 and columns_ - 1 as
// upper bounds. The cells start as never written and not as blank(), so a comparison can tell an
// untouched cell from an erased one.
TerminalModel::TerminalModel(int columns, int rows, bool autowrap, bool rgbIndexed)
    : columns_(columns),
      rows_(rows),
      autowrap_(autowrap),
      rgbIndexed_(rgbIndexed),
      cells_(static_cast<std::size_t>(columns * rows)),
      bottom_(rows - 1) {}

TermCell TerminalModel::blank() const {
    // Erasing fills with the current background (back-colour erase), no attributes.
    TermCell c;
    // An erased cell therefore equals a space printed with the default foreground, no attributes
    // and the same background.
    c.glyph = U' ';
    c.background = pen_.background;
    return c;
}

void TerminalModel::feed(std::string_view bytes) {
    // The carried bytes go in front of the new ones, and pending_ is refilled only when this call
    // ends inside a sequence or character.
    std::string data = pending_;
    data.append(bytes);
    pending_.clear();
    std::size_t i = 0;
    const std::size_t n = data.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b == 0x1b) {
            if (i + 1 >= n) {
                pending_ = data.substr(i);
                return;
            }
            const char next = data[i + 1];
            if (next == '[') {
                std::size_t j = i + 2;
                bool privateMode = false;
                if (j < n &&
                    (data[j] == '?' || data[j] == '>' || data[j] == '<' || data[j] == '=')) {
                    // The prefix byte itself is not handed to csi(), which only learns that there
                    // was one.
                    privateMode = true;
                    ++j;
                }
                const std::size_t paramStart = j;
                while (j < n &&
                       ((data[j] >= '0' && data[j] <= '9') || data[j] == ';' || data[j] == ':')) {
                    ++j;
                }
                const std::size_t paramEnd = j;
                // 0 means no intermediate byte, which csi() tests for; of several, the last one is
                // kept.
                char intermediate = 0;
                while (j < n && data[j] >= 0x20 && data[j] <= 0x2f) intermediate = data[j++];
                if (j >= n) {
                    pending_ = data.substr(i);
                    return;
                }
                const char final = data[j];
                // Only 0x40 to 0x7e can end a CSI sequence. With another byte here, everything up
                // to and including it is noted and skipped.
                if (final < 0x40 || final > 0x7e) {
                    unknown_.insert(data.substr(i, j + 1 - i));
                } else {
                    csi(std::string_view(data).substr(paramStart, paramEnd - paramStart),
                        intermediate, final, privateMode);
                    // csi() returns silently for a private sequence that does not end in h or l,
                    // so it is noted here, where the text still has its prefix. Those ending in u
                    // or c are accepted and change no cell.
                    if (privateMode && final != 'h' && final != 'l' && final != 'u' &&
                        final != 'c') {
                        unknown_.insert(data.substr(i, j + 1 - i));
                    }
                }
                i = j + 1;
            } else if (next == ']') {  // OSC ... BEL or ST: shown nothing
                std::size_t j = i + 2;
                // An ESC that is the last byte so far is not taken as the terminator, since its
                // backslash may come with the next feed; the loop then runs to n and the whole
                // sequence is held back.
                while (j < n && data[j] != '\a' &&
                       !(data[j] == 0x1b && j + 1 < n && data[j + 1] == '\\')) {
                    ++j;
                }
                if (j >= n) {
                    pending_ = data.substr(i);
                    return;
                }
                // BEL is one byte long, ST (ESC and a backslash) is two.
                i = j + (data[j] == '\a' ? 1 : 2);
            } else if (next == '(' || next == ')') {  // character set designation
                if (i + 2 >= n) {
                    pending_ = data.substr(i);
                    return;
                }
                // B selects plain ASCII, which is how put() treats text anyway; other sets would
                // change the glyphs shown and are noted.
                if (data[i + 2] != 'B') unknown_.insert(data.substr(i, 3));
                i += 3;
            } else {
                switch (next) {
                    case '7':
                        // Only the position is saved, so the pen after ESC 8 is the same as just
                        // before it.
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
                        // At the top of the scroll region the content moves down and the cursor
                        // stays; elsewhere the cursor moves up until row 0.
                        if (row_ == top_) {
                            scrollDown(top_, bottom_, 1);
                        } else if (row_ > 0) {
                            --row_;
                        }
                        break;
                    case 'D':
                        lineFeed();
                        break;
                    case '=':
                    case '>':
                        break;  // keypad modes
                    default:
                        unknown_.insert(data.substr(i, 2));
                }
                i += 2;
            }
            continue;
        }
        if (b < 0x20 || b == 0x7f) {
            control(b);
            ++i;
            continue;
        }
        const int length = utf8Length(b);
        if (length == 0) {
            // The text is fixed, so any number of such bytes leaves a single entry in the set.
            unknown_.insert("invalid UTF-8 byte");
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(length) > n) {
            pending_ = data.substr(i);
            return;
        }
        // The mask keeps the payload bits of the lead byte: for length 3 it is 0xff >> 4 = 0x0f.
        // The bytes e2 82 ac give 0x2, then 0x82, then 0x20ac.
        char32_t c = length == 1 ? b : (b & (0xff >> (length + 1)));
        for (int k = 1; k < length; ++k) {
            c = (c << 6) |
                (static_cast<unsigned char>(data[i + static_cast<std::size_t>(k)]) & 0x3f);
        }
        put(c);
        i += static_cast<std::size_t>(length);
    }
}

void TerminalModel::put(char32_t glyph) {
    // The wrap is deferred: on 80 columns the 80th character lands in column 79 and the cursor
    // stays there, and only the 81st moves to column 0 of the next row. A row filled exactly to
    // its end thus does not scroll the screen by itself.
    if (wrapPending_ && autowrap_) {
        wrapPending_ = false;
        column_ = 0;
        lineFeed();
    }
    TermCell& c = at(row_, column_);
    // The pen brings the colours and attributes; its own glyph is the never-written mark, so the
    // glyph must be set after the copy.
    c = pen_;
    c.glyph = glyph;
    last_ = glyph;
    if (column_ + 1 < columns_) {
        ++column_;
    } else {
        wrapPending_ = true;  // autowrap off: the cursor stays, later text overwrites the cell
    }
}

void TerminalModel::control(unsigned char byte) {
    switch (byte) {
        case '\r':
            column_ = 0;
            wrapPending_ = false;
            break;
        case '\n':
            // Only the row changes, so a renderer must send a carriage return as well to reach
            // column 0.
            wrapPending_ = false;
            lineFeed();
            break;
        case '\b':
            wrapPending_ = false;
            if (column_ > 0) --column_;
            break;
        case '\t':
            // Moves to the next multiple of 8: column 10 and column 8 both go to 16. The last
            // column is the limit.
            column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
            break;
        case '\a':
            break;
        default:
            unknown_.insert("control byte " + std::to_string(byte));
    }
}

void TerminalModel::lineFeed() {
    // Only the bottom row of the scroll region scrolls. A cursor below the region moves down to
    // the last row of the screen and then stays there.
    if (row_ == bottom_) {
        scrollUp(top_, bottom_, 1);
    } else if (row_ + 1 < rows_) {
        ++row_;
    }
}

void TerminalModel::scrollUp(int top, int bottom, int count) {
    // A count larger than the region becomes its height, which blanks every row: for rows 0 to 23
    // and count 100, r + 24 is past the bottom for each r.
    count = std::min(count, bottom - top + 1);
    // Going from top to bottom reads each source row before it is overwritten; scrollDown() needs
    // the opposite direction for the same reason.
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

void TerminalModel::erase(int row, int from, int to) {
    // The columns are limited here, so callers such as CSI X may pass an end past the right edge.
    // The row is not checked and must be on the screen.
    for (int c = std::max(0, from); c < std::min(columns_, to); ++c) at(row, c) = blank();
}

void TerminalModel::csi(std::string_view text, char intermediate, char final, bool privateMode) {
    const auto params = splitParams(text);
    // Shared by the sequences whose first parameter defaults to 1; J and K read it again with
    // default 0.
    const int p1 = param(params, 0, 1);
    const auto clampRow = [this](int r) { return std::clamp(r, 0, rows_ - 1); };
    const auto clampColumn = [this](int c) { return std::clamp(c, 0, columns_ - 1); };
    if (privateMode) {
        if (final == 'h' || final == 'l') {
            for (const auto& p : params) {
                // Modes other than 7 and 1049 are accepted without effect or note.
                if (p[0] == 7) autowrap_ = final == 'h';
                if (p[0] == 1049) {  // the alternate screen starts cleared
                    for (auto& c : cells_) c = blank();
                }
            }
        }
        return;
    }
    if (intermediate != 0) {
        if (!(intermediate == ' ' && final == 'q')) {  // cursor shape is allowed
            unknown_.insert(std::string("CSI ") + std::string(text) + intermediate + final);
        }
        return;
    }
    wrapPending_ = false;
    switch (final) {
        case 'H':
        case 'f':
            // Positions are sent counting from 1: "5;10" goes to row 4, column 9, and no
            // parameters go to the top left. A 0 becomes -1 and is clamped back to 0.
            row_ = clampRow(param(params, 0, 1) - 1);
            column_ = clampColumn(param(params, 1, 1) - 1);
            break;
        case 'A':
            // The top margin stops a cursor that starts at or below it: with a region of rows 5 to
            // 10, moving up 9 from row 7 ends at row 5, but from row 3 at row 0. Case B mirrors
            // this at the bottom margin.
            row_ = std::max(row_ >= top_ ? top_ : 0, row_ - std::max(p1, 1));
            break;
        case 'B':
            row_ = std::min(row_ <= bottom_ ? bottom_ : rows_ - 1, row_ + std::max(p1, 1));
            break;
        case 'C':
            column_ = clampColumn(column_ + std::max(p1, 1));
            break;
        case 'D':
            column_ = clampColumn(column_ - std::max(p1, 1));
            break;
        case 'E':
            row_ = clampRow(row_ + std::max(p1, 1));
            column_ = 0;
            break;
        case 'F':
            row_ = clampRow(row_ - std::max(p1, 1));
            column_ = 0;
            break;
        case 'G':
        case '`':
            column_ = clampColumn(p1 - 1);
            break;
        case 'd':
            row_ = clampRow(p1 - 1);
            break;
        case 'J': {
            // Modes 0 and 1 both include the cursor's own cell. Any other value clears the whole
            // screen, whereas K ignores values above 2.
            const int mode = param(params, 0, 0);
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
            if (mode == 0) erase(row_, column_, columns_);
            if (mode == 1) erase(row_, 0, column_ + 1);
            if (mode == 2) erase(row_, 0, columns_);
            break;
        }
        case 'X':
            erase(row_, column_, column_ + std::max(p1, 1));
            break;
        case 'b':  // repeat the last character
            // Each copy takes the pen as it is now, not as it was when the character was first
            // written.
            for (int k = 0; k < std::max(p1, 1); ++k) put(last_);
            break;
        case '@': {
            const int count = std::max(p1, 1);
            // Runs from the right so that each source cell is read before it is overwritten. With
            // ABCDE, the cursor in column 1 and count 2, the row becomes A, two blanks, B, C; D
            // and E are lost.
            for (int c = columns_ - 1; c >= column_; --c) {
                at(row_, c) = c - count >= column_ ? at(row_, c - count) : blank();
            }
            break;
        }
        case 'P': {
            const int count = std::max(p1, 1);
            // Runs from the left for the same reason: ABCDE with the cursor in column 1 and count
            // 2 becomes A, D, E and two blanks.
            for (int c = column_; c < columns_; ++c) {
                at(row_, c) = c + count < columns_ ? at(row_, c + count) : blank();
            }
            break;
        }
        case 'L':
            // Only the rows from the cursor to the bottom margin move. Outside the region nothing
            // scrolls, but the cursor still goes to column 0.
            if (row_ >= top_ && row_ <= bottom_) scrollDown(row_, bottom_, std::max(p1, 1));
            column_ = 0;
            break;
        case 'M':
            if (row_ >= top_ && row_ <= bottom_) scrollUp(row_, bottom_, std::max(p1, 1));
            column_ = 0;
            break;
        case 'S':
            scrollUp(top_, bottom_, std::max(p1, 1));
            break;
        case 'T':
            scrollDown(top_, bottom_, std::max(p1, 1));
            break;
        case 'r':
            top_ = clampRow(param(params, 0, 1) - 1);
            bottom_ = clampRow(param(params, 1, rows_) - 1);
            // A region needs at least two rows: "5;5" gives 4 and 4 and falls back to the whole
            // screen.
            if (bottom_ <= top_) {
                top_ = 0;
                bottom_ = rows_ - 1;
            }
            row_ = 0;
            column_ = 0;
            break;
        case 'm':
            sgr(params);
            break;
        case 't':  // window operations: nothing shown
            break;
        default:
            unknown_.insert(std::string("CSI ") + std::string(text) + final);
    }
}

// Codes apply from left to right and change only pen_; cells pick the result up later through
// put() and blank().
void TerminalModel::sgr(const std::vector<std::vector<int>>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        // An empty parameter counts as 0, so a bare CSI m resets the pen.
        const int code = p[0] < 0 ? 0 : p[0];
        const auto indexed = [this](int n) {
            // With rgbIndexed_, code 34 becomes RGB value 4 and compares equal to the colour set
            // by 38:2::0:0:4.
            return rgbIndexed_ ? TermColour{TermColour::Kind::Rgb, static_cast<std::uint32_t>(n)}
                               : TermColour{TermColour::Kind::Index, static_cast<std::uint32_t>(n)};
        };
        if (code == 0) {
            pen_ = TermCell{};
        } else if (code == 7) {
            pen_.reverse = true;
        } else if (code == 27) {
            pen_.reverse = false;
        } else if (code == 4) {
            pen_.underline = true;
        } else if (code == 24) {
            pen_.underline = false;
        } else if (code >= 30 && code <= 37) {
            pen_.foreground = indexed(code - 30);
        } else if (code >= 40 && code <= 47) {
            pen_.background = indexed(code - 40);
        } else if (code >= 90 && code <= 97) {
            // The bright codes stay indexed even with rgbIndexed_: 91 becomes index 9.
            pen_.foreground = {TermColour::Kind::Index, static_cast<std::uint32_t>(code - 90 + 8)};
        } else if (code >= 100 && code <= 107) {
            pen_.background = {TermColour::Kind::Index, static_cast<std::uint32_t>(code - 100 + 8)};
        } else if (code == 39) {
            pen_.foreground = {};
        } else if (code == 49) {
            pen_.background = {};
        } else if (code == 38 || code == 48) {
            TermColour colour;
            std::vector<int> parts;  // the colour's form and values, colon or semicolon form
            if (p.size() > 1) {
                parts.assign(p.begin() + 1, p.end());
            } else {
                // In the semicolon form the values are separate parameters: form 5 takes itself
                // and one value, anything else is read as form 2 with three values.
                const std::size_t count = param(params, i + 1, 0) == 5 ? 2 : 4;
                for (std::size_t k = 1; k <= count && i + k < params.size(); ++k) {
                    parts.push_back(params[i + k][0]);
                }
                // Skips the values so that they are not read as codes: after 38;5;196;1 the loop
                // goes on at the 1.
                i += parts.size();
            }
            if (!parts.empty() && parts[0] == 5 && parts.size() >= 2) {
                colour = {TermColour::Kind::Index, static_cast<std::uint32_t>(parts[1])};
            } else if (!parts.empty() && parts[0] == 2 && parts.size() >= 4) {
                // 38:2::r:g:b carries an empty colour-space part before the values
                const std::size_t first = parts.size() >= 5 ? parts.size() - 3 : 1;
                // 38:2::10:20:30 has five parts and starts at index 2; 38;2;10;20;30 has four and
                // starts at 1. Both give 0x0a141e. An empty level counts as 0.
                const auto level = [&](std::size_t k) {
                    return static_cast<std::uint32_t>(std::max(parts[first + k], 0) & 0xff);
                };
                colour = {TermColour::Kind::Rgb, level(0) << 16 | level(1) << 8 | level(2)};
            } else {
                // The colour is still assigned below, so an unreadable form sets the default
                // colour.
                unknown_.insert("SGR " + std::to_string(code) + " form");
            }
            (code == 38 ? pen_.foreground : pen_.background) = colour;
        } else {
            unknown_.insert("SGR " + std::to_string(code));
        }
    }
}

}  // namespace nelto::bench
