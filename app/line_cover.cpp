/*
 * Blanks the leftover tail of a line rewritten shorter, using a record of which line last wrote
 * each cell and what it showed there.
 */
#include "app/line_cover.h"

namespace nelto {
namespace {

const Cell& cellAt(const TextScreen& screen, int number) {
    return screen.cell(number / kColumns + 1, number % kColumns + 1);
}

}  // namespace

LineCover::LineCover() {
    forget();
}

void LineCover::written(TextScreen& screen, int start, int end) {
    // Must run before the new end is stored. A line from cell 80 that ended at 100 and now ends at
    // 95 has cells 95 to 99 checked.
    for (int number = end; number < ends_[static_cast<std::size_t>(start)]; ++number) {
        Mark& mark = marks_[static_cast<std::size_t>(number)];
        if (mark.line == start && cellAt(screen, number) == mark.cell) {
            screen.eraseCells(number / kColumns + 1, number % kColumns + 1, 1);
        }
        if (mark.line == start) mark.line = -1;
    }
    for (int number = start; number < end; ++number) {
        marks_[static_cast<std::size_t>(number)] =
            Mark{static_cast<std::int16_t>(start), cellAt(screen, number)};
    }
    ends_[static_cast<std::size_t>(start)] = static_cast<std::int16_t>(end);
}

void LineCover::forget() {
    marks_.fill(Mark{});
    ends_.fill(0);
}

}  // namespace nelto
