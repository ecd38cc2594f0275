#include "console/entry/line_reader.h"

#include <algorithm>
#include <thread>

namespace nelto {
namespace {

// A screen cell as one number, counting along the rows: (row - 1) * 80 + column - 1. Column 81
// (a wrap pending) is the same number as column 1 of the next row.
long positionOf(int row, int column) {
    return (row - 1) * long{kColumns} + (column - 1);
}

// Rows of positions above row 1 (scrolled away) come out below 1; the callers clamp them.
int rowOf(long position) {
    const long row = position >= 0 ? position / kColumns : -((-position + kColumns - 1) / kColumns);
    return static_cast<int>(row) + 1;
}

int columnOf(long position) {
    return static_cast<int>(position - (rowOf(position) - 1) * long{kColumns}) + 1;
}

}  // namespace

std::string LineReader::readLine(bool ownRows) {
    startLine();
    ownedTo_.reset();
    if (ownRows) ownedTo_ = positionOf(rowOf(anchor_) + 1, 1);
    for (;;) {
        showMark(true);
        const KeyEvent event = nextKey();
        const KeyPress& key = event.key;
        showMark(false);
        const LineKey meaning = classifyKey(key);
        const std::size_t oldLength = line_.text.size();
        switch (meaning) {
            case LineKey::Character: {
                const Group group = typedAhead(event);
                const Edit edit = enterCharacters(line_, group.characters);
                if (edit.refused) refusedPaste_ = group.paste;
                show(edit, oldLength);
                break;
            }
            case LineKey::Enter: {
                line_.insert = false;
                const long pressedAt = screenPosition();
                const long anchorBefore = anchor_;
                writeRest();
                placeAt(pressedAt - (anchorBefore - anchor_));
                return line_.text;
            }
            case LineKey::Break:
                breakOff();
            case LineKey::Ignored:
                break;
            case LineKey::Bell:
                console_.soundBell();
                break;
            default:
                show(applyKey(line_, meaning), oldLength);
                break;
        }
    }
}

KeyEvent LineReader::nextKey() {
    for (;;) {
        KeyEvent event = pending_ ? std::move(*pending_) : console_.readKeyEvent();
        pending_.reset();
        if (!refused(event)) return event;
    }
}

// The characters typed ahead of the first one that are waiting already, up to the first key
// that is not a character, which is kept for the next round.
LineReader::Group LineReader::typedAhead(const KeyEvent& first) {
    Group group{std::string(1, first.key[0]), first.paste};
    while (group.characters.size() < kMaxTypedAhead && !pending_) {
        KeyEvent event = console_.pollKeyEvent();
        if (event.key.empty()) break;
        if (refused(event)) continue;
        if (classifyKey(event.key) == LineKey::Character) {
            group.characters += event.key[0];
            group.paste = event.paste;
        } else {
            pending_ = std::move(event);
        }
    }
    return group;
}

void LineReader::breakOff() {
    writeRest();
    pending_.reset();
    console_.discardKeys();
    console_.writeText("*Break*");
    console_.lineBreak();
    console_.writeText("Hit any key to return to system");
    console_.present();
    std::this_thread::sleep_for(breakPause_);
    console_.discardKeys();
    console_.waitForKey();
    console_.discardKeys();
    console_.lineBreak();
    console_.endProgram();
}

void LineReader::startLine() {
    line_ = EditLine{};
    pending_.reset();
    const TextScreen& screen = console_.screen();
    // A pending wrap, or row 30 below the viewport: the line starts on a row of the viewport.
    if (screen.cursorColumn() > kColumns || screen.cursorRow() > screen.viewportBottom()) {
        console_.lineBreak();
    }
    anchor_ = screenPosition();
}

void LineReader::show(const Edit& edit, std::size_t oldLength) {
    if (edit.refused) console_.soundBell();
    if (edit.firstChanged != std::string::npos) redraw(edit.firstChanged, oldLength);
    placeAtCursor();
}

// Writes the line from index from to its end, and blanks over the cells it no longer covers.
void LineReader::redraw(std::size_t from, std::size_t oldLength) {
    const std::size_t end = std::max(oldLength, line_.text.size());
    const std::size_t first = std::max(from, firstVisibleIndex());
    if (first >= end) return;
    std::string text = first < line_.text.size() ? line_.text.substr(first) : std::string();
    text.append(end - first - text.size(), ' ');
    moveToIndex(first);
    writeTracked(text);
}

// Writes the line from the cursor to its end, leaving the screen cursor after the text.
void LineReader::writeRest() {
    const std::size_t first = std::max(line_.cursor, firstVisibleIndex());
    moveToIndex(std::min(first, line_.text.size()));
    if (first < line_.text.size()) writeTracked(std::string_view(line_.text).substr(first));
}

// Puts the screen cursor on the line cursor. Where that is column 1 of a row after the first
// (the cell after a full row: a wrap pending), the character under the cursor, a blank at the
// end of the line, is written first, so that the row exists, scrolling when it lies below the
// viewport, and the cursor steps back onto it.
void LineReader::placeAtCursor() {
    const TextScreen& screen = console_.screen();
    const long target = anchor_ + static_cast<long>(line_.cursor);
    const bool afterFullRow = line_.cursor > 0 && columnOf(target) == 1;
    if (rowOf(target) > screen.viewportBottom() ||
        (afterFullRow && rowOf(target) >= screen.viewportTop())) {
        placeAt(target);
        const char under = line_.cursor < line_.text.size() ? line_.text[line_.cursor] : ' ';
        writeTracked(std::string_view(&under, 1));
    }
    placeAt(anchor_ + static_cast<long>(line_.cursor));
}

void LineReader::moveToIndex(std::size_t index) {
    placeAt(anchor_ + static_cast<long>(index));
}

// Writes at the screen cursor and follows the anchor up by the rows the viewport scrolled. A
// row of its own that the text reached first is blanked after it.
void LineReader::writeTracked(std::string_view text) {
    const long expected = screenPosition() + static_cast<long>(text.size());
    console_.writeText(text);
    const long scrolled = expected - screenPosition();
    anchor_ -= scrolled;
    if (!ownedTo_) return;
    *ownedTo_ -= scrolled;
    const long end = screenPosition();
    if (end < *ownedTo_ || columnOf(end) == 1)
        return;  // ends on a blanked row, or before a new one
    console_.eraseToRowEnd();
    ownedTo_ = positionOf(rowOf(end) + 1, 1);
}

// Sets the screen cursor to a position, kept inside the viewport: a position scrolled away above
// it goes to the viewport's first cell, one beyond its last row to the pending wrap after it.
void LineReader::placeAt(long position) {
    const TextScreen& screen = console_.screen();
    const int row = rowOf(position);
    if (row < screen.viewportTop()) {
        console_.placeCursor(screen.viewportTop(), 1);
    } else if (row > screen.viewportBottom()) {
        console_.placeCursor(screen.viewportBottom(), kColumns + 1);
    } else {
        console_.placeCursor(row, columnOf(position));
    }
}

// The first index of the line still on the screen; in a viewport shorter than the line the
// start of a long line scrolls away.
std::size_t LineReader::firstVisibleIndex() const {
    const long top = positionOf(console_.screen().viewportTop(), 1);
    return anchor_ >= top ? 0 : static_cast<std::size_t>(top - anchor_);
}

long LineReader::screenPosition() const {
    const TextScreen& screen = console_.screen();
    return positionOf(screen.cursorRow(), screen.cursorColumn());
}

void LineReader::showMark(bool shown) {
    const CursorMark mark = !shown         ? CursorMark::None
                            : line_.insert ? CursorMark::LowerHalf
                                           : CursorMark::Block;
    console_.screen().setCursorMark(mark);
}

}  // namespace nelto
