#include "console/terminal/frame_encoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/screen/cp437.h"
#include "console/screen/utf8.h"
#include "console/terminal/escape_sequences.h"
#include "console/terminal/size_notice.h"

namespace nelto {
namespace {

constexpr char32_t kUnknownGlyph = 0xffffffff;        // a cell whose content is not known
constexpr std::uint32_t kUnknownColour = 0xffffffff;  // a pen colour that is not known
constexpr int kLargestSide = 4096;                    // sizes beyond this are clamped
constexpr std::uint8_t kLowerHalfBlock = 220;
// The most rows the viewport is looked for moved by: a line break moves it by one, and no
// frame of the program follows more than a few of them.
constexpr int kLongestScroll = 4;

using Look = FrameEncoder::Look;
using escape::Direction;

// A blank shows only its background, so its foreground does not matter.
bool isBlank(const Look& look) {
    return look.glyph == U' ' && look.attributes == 0;
}

bool sameLook(const Look& a, const Look& b) {
    return a.glyph == b.glyph && a.background == b.background && a.attributes == b.attributes &&
           (a.foreground == b.foreground || isBlank(a));
}

bool isBlankCode(std::uint8_t code) {
    return code == 0 || code == ' ' || code == 255;
}

// The background that most of the blank cells want, or nothing when none is blank.
std::optional<std::uint32_t> mostBlankBackground(const std::vector<Look>& cells) {
    std::vector<std::pair<std::uint32_t, int>> backgrounds;
    for (const Look& cell : cells) {
        if (!isBlank(cell)) continue;
        auto it = std::find_if(backgrounds.begin(), backgrounds.end(),
                               [&](const auto& b) { return b.first == cell.background; });
        if (it == backgrounds.end()) {
            backgrounds.emplace_back(cell.background, 1);
        } else {
            ++it->second;
        }
    }
    if (backgrounds.empty()) return std::nullopt;
    return std::max_element(backgrounds.begin(), backgrounds.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

}  // namespace

FrameEncoder::FrameEncoder(FrameStyle style, int columns, int rows) : style_(style) {
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        glyphs_[c] = isBlankCode(c) ? U' '
                     : style_.utf8
                         ? cp437ToUnicode(c)
                         : static_cast<char32_t>(static_cast<unsigned char>(cp437ToAscii(c)));
    }
    resize(columns, rows);
}

void FrameEncoder::resize(int columns, int rows) {
    columns_ = std::clamp(columns, 1, kLargestSide);
    rows_ = std::clamp(rows, 1, kLargestSide);
    invalidate();
}

void FrameEncoder::invalidate() {
    known_.shown.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                        Look{kUnknownGlyph, 0, 0, 0});
    noticeShown_ = false;
    known_.cursorRow = known_.cursorColumn = -1;
    known_.penKnown = false;
    everythingChanged_ = true;
}

std::string FrameEncoder::encode(const TextScreen& screen) {
    Frame body;
    if (fits()) {
        body = changes(screen);
    } else {
        body = Frame{notice(), rows_, true};
    }
    if (body.bytes.empty()) return {};
    const bool whole = body.rows > 1 || body.moves || body.bytes.size() > kSmallFrame;
    if (!style_.synchronizedOutput || !whole) return std::move(body.bytes);
    static const std::string begin = escape::decMode(escape::DecMode::SynchronizedOutput, true);
    static const std::string end = escape::decMode(escape::DecMode::SynchronizedOutput, false);
    std::string frame;
    frame.reserve(begin.size() + body.bytes.size() + end.size());
    frame.append(begin).append(body.bytes).append(end);
    return frame;
}

bool FrameEncoder::erasesInPen() const {
    // Without colours every background is the terminal's own, which erasing gives anyway.
    return style_.backColourErase || style_.colours == ColourMode::None;
}

void FrameEncoder::resolvePalette(const TextScreen& screen) {
    for (int index = 0; index < 16; ++index) {
        const Rgb& level = screen.paletteEntry(index);
        const Rgb8 c{levelTo8Bit(level.red), levelTo8Bit(level.green), levelTo8Bit(level.blue)};
        std::uint32_t colour = 0;
        switch (style_.colours) {
            case ColourMode::TrueColour:
                colour = static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue);
                break;
            case ColourMode::Palette256:
                colour = static_cast<std::uint32_t>(nearestXterm256(c));
                break;
            case ColourMode::Basic16:
                colour = static_cast<std::uint32_t>(nearestAnsi16(c));
                break;
            case ColourMode::None:
                break;
        }
        palette_[static_cast<std::size_t>(index)] = colour;
    }
}

void FrameEncoder::findChangedRows(const TextScreen& screen) {
    const Span whole{0, columns_};
    changed_.assign(static_cast<std::size_t>(rows_), Span{});
    if (!paletteKnown_ || screen.paletteStamp() != paletteStamp_) {
        const std::array<std::uint32_t, 16> before = palette_;
        resolvePalette(screen);
        if (palette_ != before || !paletteKnown_) everythingChanged_ = true;
        paletteKnown_ = true;
        paletteStamp_ = screen.paletteStamp();
    }
    Mark mark;
    if (screen.cursorMark() != CursorMark::None && screen.cursorColumn() <= kColumns) {
        mark =
            Mark{screen.cursorMark(), screen.cursorRow(), screen.cursorColumn(), screen.colour()};
    }
    const int top = (rows_ - kRows) / 2, left = (columns_ - kColumns) / 2;
    // Screen cells (1-based) of a row to look at again, as terminal columns.
    const auto change = [&](int screenRow, int first, int last) {
        Span& span = changed_[static_cast<std::size_t>(screenRow - 1 + top)];
        if (span.empty()) span = Span{left + first - 1, left + last};
        span.from = std::min(span.from, left + first - 1);
        span.to = std::max(span.to, left + last);
    };
    if (everythingChanged_) {
        std::fill(changed_.begin(), changed_.end(), whole);
        for (int row = 1; row <= kRows; ++row)
            cells_[static_cast<std::size_t>(row - 1)] = screen.row(row);
    } else {
        for (int row = 1; row <= kRows; ++row) {
            const auto index = static_cast<std::size_t>(row - 1);
            if (screen.rowStamp(row) == rowStamps_[index]) continue;
            // The cells the screen changed in the row since it was looked at.
            const TextScreen::Row& now = screen.row(row);
            TextScreen::Row& before = cells_[index];
            if (std::memcmp(now.data(), before.data(), sizeof now) == 0) continue;
            int first = 0, last = kColumns - 1;
            while (now[static_cast<std::size_t>(first)] ==
                   before[static_cast<std::size_t>(first)]) {
                ++first;
            }
            while (now[static_cast<std::size_t>(last)] == before[static_cast<std::size_t>(last)]) {
                --last;
            }
            change(row, first + 1, last + 1);
            before = now;
        }
        if (mark != mark_) {
            if (mark_.mark != CursorMark::None) change(mark_.row, mark_.column, mark_.column);
            if (mark.mark != CursorMark::None) change(mark.row, mark.column, mark.column);
        }
    }
    for (int row = 1; row <= kRows; ++row) {
        rowStamps_[static_cast<std::size_t>(row - 1)] = screen.rowStamp(row);
    }
    mark_ = mark;
    everythingChanged_ = false;
    viewportMoved_ = screen.scrollStamp() != scrollStamp_;
    scrollStamp_ = screen.scrollStamp();
}

// The changed cells, painted directly or after moving the viewport's rows with a scroll region
// or after erasing the whole screen, whichever takes the fewest bytes. The cells wanted of rows
// that did not change are those of the frame before.
FrameEncoder::Frame FrameEncoder::changes(const TextScreen& screen) {
    findChangedRows(screen);
    want_.resize(known_.shown.size());
    int differing = 0;
    for (int row = 0; row < rows_; ++row) {
        const Span span = changed_[static_cast<std::size_t>(row)];
        if (span.empty()) continue;
        wantRow(screen, row, span);
        for (int column = span.from; column < span.to; ++column) {
            if (!sameLook(shown(row, column), want_[at(row, column)])) ++differing;
        }
    }
    if (differing == 0) return {};
    // Only a screen whose viewport moved since the last frame can gain by moving rows.
    const std::optional<Scroll> scrolls =
        viewportMoved_ ? scrollFor(screen) : std::optional<Scroll>{};
    const std::optional<std::uint32_t> clears = erasesInPen() && differing >= columns_ * rows_ / 4
                                                    ? mostBlankBackground(want_)
                                                    : std::nullopt;
    Frame best;
    paint_ = changed_;
    if (!scrolls && !clears) {
        best.rows = paint(best.bytes);
        return best;
    }
    const Known start = known_;
    best.rows = paint(best.bytes);
    Known bestKnown = std::move(known_);
    const auto attempt = [&](const auto& prelude) {
        known_ = start;
        Frame frame{{}, 0, true};
        prelude(frame.bytes);
        frame.rows = paint(frame.bytes);
        if (frame.bytes.size() < best.bytes.size()) {
            best = std::move(frame);
            bestKnown = std::move(known_);
        }
    };
    if (scrolls) {
        // The terminal moves every row of the region: each of them is to be looked at.
        paint_ = changed_;
        std::fill(paint_.begin() + scrolls->top, paint_.begin() + scrolls->bottom + 1,
                  Span{0, columns_});
        attempt([&](std::string& out) { scroll(*scrolls, out); });
    }
    if (clears) {
        std::fill(paint_.begin(), paint_.end(), Span{0, columns_});
        attempt([&](std::string& out) { eraseScreen(*clears, out); });
    }
    known_ = std::move(bestKnown);
    return best;
}

// Every cell of the spans to look at that differs from what the terminal shows, row by row; a
// run of blanks is erased when that is shorter than writing it.
int FrameEncoder::paint(std::string& out) {
    const bool erases = erasesInPen();
    int rowsWritten = 0;
    // The row of the line reader's mark comes last, so that the cursor and the colours are left
    // where the next typed character goes.
    const int markRow = mark_.mark == CursorMark::None ? -1 : mark_.row - 1 + (rows_ - kRows) / 2;
    for (int step = 0; step < rows_; ++step) {
        const int row = markRow < 0        ? step
                        : step < markRow   ? step
                        : step + 1 < rows_ ? step + 1
                                           : markRow;
        const Span span = paint_[static_cast<std::size_t>(row)];
        bool rowWritten = false;
        for (int column = span.from; column < span.to; ++column) {
            const Look& want = want_[at(row, column)];
            if (sameLook(shown(row, column), want)) continue;
            rowWritten = true;
            moveTo(row, column, out);
            if (erases && isBlank(want)) {
                int end = column, last = column;  // the run of blanks, its last changed cell
                for (; end < columns_; ++end) {
                    const Look& w = want_[at(row, end)];
                    if (!isBlank(w) || w.background != want.background) break;
                    if (!sameLook(shown(row, end), w)) last = end;
                }
                const int written = last - column + 1;  // spaces, the unchanged ones rewritten
                std::string erase;
                if (end == columns_) {
                    erase = escape::kEraseToLineEnd;
                    last = columns_ - 1;
                } else {
                    erase = escape::eraseCharacters(written);
                }
                // After an erase in the row the cursor still has to get past the run.
                const std::size_t after = end == columns_ ? 0 : 4;
                if (erase.size() + after < static_cast<std::size_t>(written)) {
                    setPen(want, out);
                    out += erase;
                    this->erase(row, column, last + 1);
                    column = last;
                    continue;
                }
            }
            put(row, column, want, out);
        }
        if (rowWritten) ++rowsWritten;
    }
    return rowsWritten;
}

// Moving the rows of the viewport up, when that would leave fewer rows to write: the terminal
// rows of the viewport and the number of rows to move them by, the count that puts the most
// changed rows right.
std::optional<FrameEncoder::Scroll> FrameEncoder::scrollFor(const TextScreen& screen) const {
    const int offset = (rows_ - kRows) / 2;
    const int top = screen.viewportTop() - 1 + offset;
    const int bottom = screen.viewportBottom() - 1 + offset;
    if (bottom <= top) return std::nullopt;
    // A single row is written more cheaply than the whole region is moved and put right.
    const auto changedRows = std::count_if(changed_.begin() + top, changed_.begin() + bottom + 1,
                                           [](const Span& span) { return !span.empty(); });
    if (changedRows < 2) return std::nullopt;
    // Whether a terminal row shows the row wanted, looking from its first glyph on, where rows
    // differ soonest.
    const auto rowShows = [this](int wanted, int shownRow, int from) {
        for (int i = 0; i < columns_; ++i) {
            const int column = (from + i) % columns_;
            if (!sameLook(known_.shown[at(shownRow, column)], want_[at(wanted, column)])) {
                return false;
            }
        }
        return true;
    };
    // The rows that differ and are not blank, and their first glyphs: worth moving. Rows that
    // did not change show what they should.
    std::vector<int> moves;  // the column of the first glyph, or -1
    for (int row = top; row <= bottom; ++row) {
        int glyph = -1;
        if (!changed_[static_cast<std::size_t>(row)].empty()) {
            for (int column = 0; column < columns_ && glyph < 0; ++column) {
                if (!isBlank(want_[at(row, column)])) glyph = column;
            }
        }
        moves.push_back(glyph >= 0 && !rowShows(row, row, glyph) ? glyph : -1);
    }
    if (std::count_if(moves.begin(), moves.end(), [](int g) { return g >= 0; }) < 2) {
        return std::nullopt;
    }
    int most = 0, count = 0;
    for (int k = 1; k <= std::min(bottom - top, kLongestScroll); ++k) {
        int rightAfter = 0;
        for (int row = top; row + k <= bottom; ++row) {
            const int glyph = moves[static_cast<std::size_t>(row - top)];
            if (glyph >= 0 && rowShows(row, row + k, glyph)) ++rightAfter;
        }
        if (rightAfter > most) {
            most = rightAfter;
            count = k;
        }
    }
    if (most == 0) return std::nullopt;
    return Scroll{top, bottom, count};
}

// Moves terminal rows top + count to bottom up to top: a scroll region around them and a delete
// of count lines at its top; the rows that come in at the bottom are erased in the current
// colours.
void FrameEncoder::scroll(const Scroll& moved, std::string& out) {
    const int top = moved.top, bottom = moved.bottom, count = moved.count;
    out += escape::scrollRegion(top + 1, bottom + 1);
    out += escape::cursorPosition(top + 1, 1);
    out += escape::deleteLines(count);
    out += escape::kScrollRegionReset;
    std::copy(known_.shown.begin() + static_cast<std::ptrdiff_t>(at(top + count, 0)),
              known_.shown.begin() + static_cast<std::ptrdiff_t>(at(bottom + 1, 0)),
              known_.shown.begin() + static_cast<std::ptrdiff_t>(at(top, 0)));
    const bool erased = erasesInPen() && known_.penKnown && known_.pen.attributes == 0;
    for (int row = bottom - count + 1; row <= bottom; ++row) {
        if (erased) {
            erase(row, 0, columns_);
        } else {
            std::fill_n(known_.shown.begin() + static_cast<std::ptrdiff_t>(at(row, 0)), columns_,
                        Look{kUnknownGlyph, 0, 0, 0});
        }
    }
    // Setting the region moves the cursor; where to is left to the terminal.
    known_.cursorRow = known_.cursorColumn = -1;
}

void FrameEncoder::eraseScreen(std::uint32_t background, std::string& out) {
    setPen(Look{U' ', known_.pen.foreground, background, 0}, out);
    out += escape::kEraseScreen;
    for (int row = 0; row < rows_; ++row) erase(row, 0, columns_);
}

void FrameEncoder::erase(int row, int from, int to) {
    for (int column = from; column < to; ++column) {
        shown(row, column) = Look{U' ', known_.pen.foreground, known_.pen.background, 0};
    }
}

std::string FrameEncoder::notice() {
    if (noticeShown_) return {};
    invalidate();
    noticeShown_ = true;
    return sizeNotice(columns_, rows_);
}

void FrameEncoder::wantRow(const TextScreen& screen, int row, Span span) {
    const int left = (columns_ - kColumns) / 2, top = (rows_ - kRows) / 2;
    const int r = row - top + 1;
    const std::uint32_t background = colourOf(0);
    const Look margin{U' ', background, background, 0};
    Look* want = &want_[at(row, 0)];
    if (r < 1 || r > kRows) {
        std::fill(want + span.from, want + span.to, margin);
        return;
    }
    const TextScreen::Row& cells = screen.row(r);
    for (int column = span.from; column < span.to; ++column) {
        const int c = column - left;
        if (c < 0 || c >= kColumns) {
            want[column] = margin;
            continue;
        }
        const Cell& cell = cells[static_cast<std::size_t>(c)];
        want[column] = Look{glyphs_[cell.code], colourOf(cell.colour), background, 0};
    }
    if (mark_.mark != CursorMark::None && mark_.row == r) {
        const int column = mark_.column - 1 + left;
        if (column >= span.from && column < span.to)
            want[column] = cellLook(screen, r, mark_.column);
    }
}

// One cell of the screen (1-based), with the line reader's cursor mark drawn over it the way
// exclusive-or drawing in the current colour would show it: a block swaps in the current colour,
// a lower half on a blank cell is the lower half block; on a glyph it is an underline.
FrameEncoder::Look FrameEncoder::cellLook(const TextScreen& screen, int row, int column) const {
    const Cell& cell = screen.cell(row, column);
    const auto glyphOf = [this](std::uint8_t code) { return glyphs_[code]; };
    Look look{glyphOf(cell.code), colourOf(cell.colour), colourOf(0), 0};
    const bool marked = screen.cursorMark() != CursorMark::None && screen.cursorRow() == row &&
                        screen.cursorColumn() == column;
    if (!marked) return look;
    const int current = screen.colour();
    if (screen.cursorMark() == CursorMark::Block) {
        // In reverse video: the glyph in the exclusive-or colour on the current colour. The
        // colours are those of a cell beside it, which the entry writes in the current colour
        // on palette entry 0, so that only the attribute changes between the two; a blank shows
        // no glyph, whatever its colour.
        look.foreground = colourOf(current);
        look.background = colourOf(isBlankCode(cell.code) ? 0 : cell.colour ^ current);
        look.attributes = kReverse;
    } else if (isBlankCode(cell.code)) {
        look.glyph = glyphOf(kLowerHalfBlock);
        look.foreground = colourOf(current);
    } else {
        look.attributes = kUnderline;
    }
    return look;
}

void FrameEncoder::moveTo(int row, int column, std::string& out) {
    if (row == known_.cursorRow && column == known_.cursorColumn) return;
    // The shortest way there, the first found of equally short ones; only it is built.
    enum class Move { Position, Motion, ToColumn, ToRow, Gap };
    Move best = Move::Position;
    std::size_t shortest = escape::cursorPositionLength(row + 1, column + 1);
    const auto consider = [&](Move move, std::size_t length) {
        if (length < shortest) {
            best = move;
            shortest = length;
        }
    };
    // Along the row or the column the cursor is on: one motion, by the distance.
    Direction direction = Direction::Forward;
    int distance = 0;
    std::string gap;
    if (row == known_.cursorRow) {
        const int right = column - known_.cursorColumn;
        direction = right > 0 ? Direction::Forward : Direction::Back;
        distance = right > 0 ? right : -right;
        consider(Move::Motion, escape::cursorMotionLength(distance));
        consider(Move::ToColumn, escape::cursorToColumnLength(column + 1));
        // Every cell of a gap takes a byte at least.
        if (right > 0 && static_cast<std::size_t>(right) < shortest && rewriteGap(row, column, gap))
            consider(Move::Gap, gap.size());
    } else if (column == known_.cursorColumn && known_.cursorRow >= 0) {
        const int down = row - known_.cursorRow;
        direction = down > 0 ? Direction::Down : Direction::Up;
        distance = down > 0 ? down : -down;
        consider(Move::Motion, escape::cursorMotionLength(distance));
        consider(Move::ToRow, escape::cursorToRowLength(row + 1));
    }
    switch (best) {
        case Move::Position:
            out += escape::cursorPosition(row + 1, column + 1);
            break;
        case Move::Motion:
            out += escape::cursorMotion(direction, distance);
            break;
        case Move::ToColumn:
            out += escape::cursorToColumn(column + 1);
            break;
        case Move::ToRow:
            out += escape::cursorToRow(row + 1);
            break;
        case Move::Gap:
            out += gap;
            break;
    }
    known_.cursorRow = row;
    known_.cursorColumn = column;
}

// The bytes that write the unchanged cells between the cursor and column again, when the
// current colours draw them exactly as they are; false when they would not.
bool FrameEncoder::rewriteGap(int row, int column, std::string& out) {
    if (!known_.penKnown) return false;
    for (int c = known_.cursorColumn; c < column; ++c) {
        const Look& cell = shown(row, c);
        const Look redrawn{cell.glyph, known_.pen.foreground, known_.pen.background,
                           known_.pen.attributes};
        if (!sameLook(cell, redrawn) || !sameLook(redrawn, cell)) return false;
        appendUtf8(out, cell.glyph);
    }
    return true;
}

void FrameEncoder::setPen(const Look& look, std::string& out) {
    escape::Sgr sgr;
    const bool colours = style_.colours != ColourMode::None;
    if (!known_.penKnown) {
        sgr.add(escape::Sgr::kReset);
        known_.pen = Look{0, colours ? kUnknownColour : 0, colours ? kUnknownColour : 0, 0};
    }
    if (colours && !isBlank(look) && known_.pen.foreground != look.foreground) {
        sgr.addColour(style_.colours, true, look.foreground);
        known_.pen.foreground = look.foreground;
    }
    if (colours && known_.pen.background != look.background) {
        sgr.addColour(style_.colours, false, look.background);
        known_.pen.background = look.background;
    }
    const std::uint8_t changed = known_.pen.attributes ^ look.attributes;
    if (changed & kReverse) {
        sgr.add((look.attributes & kReverse) ? escape::Sgr::kReverse : escape::Sgr::kReverseOff);
    }
    if (changed & kUnderline) {
        sgr.add((look.attributes & kUnderline) ? escape::Sgr::kUnderline
                                               : escape::Sgr::kUnderlineOff);
    }
    known_.pen.attributes = look.attributes;
    known_.penKnown = true;
    sgr.appendTo(out);
}

void FrameEncoder::put(int row, int column, const Look& look, std::string& out) {
    setPen(look, out);
    appendUtf8(out, look.glyph);
    shown(row, column) =
        Look{look.glyph, known_.pen.foreground, known_.pen.background, known_.pen.attributes};
    // With autowrap off the cursor stays in the last column; its place there is not relied on.
    known_.cursorColumn = column + 1 < columns_ ? column + 1 : -1;
    if (known_.cursorColumn < 0) known_.cursorRow = -1;
}

}  // namespace nelto
