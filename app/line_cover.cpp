#include "app/line_cover.h"

#include <algorithm>

namespace nelto {
namespace {

const Cell& cellAt(const TextScreen& screen, int number) {
    return screen.cell(number / kColumns + 1, number % kColumns + 1);
}

}  // namespace

LineCover::LineCover() {
    forget();
}

bool LineCover::owns(const TextScreen& screen, int number, int line) const {
    const Mark& mark = marks_[static_cast<std::size_t>(number)];
    return mark.line == line && cellAt(screen, number) == mark.cell;
}

void LineCover::covering(const TextScreen& screen, int start, int end) {
    for (int number = start; number < std::min(end, kCells); ++number) {
        if (owns(screen, number, start)) continue;  // its own text: what was under it stays noted
        Mark& mark = marks_[static_cast<std::size_t>(number)];
        const bool another = mark.line >= 0 && owns(screen, number, mark.line);
        mark.underLine = another ? mark.line : std::int16_t{-1};
        mark.under = cellAt(screen, number);
        mark.line = -1;
    }
}

void LineCover::written(TextScreen& screen, int start, int end) {
    for (int number = end; number < ends_[static_cast<std::size_t>(start)]; ++number) {
        Mark& mark = marks_[static_cast<std::size_t>(number)];
        if (owns(screen, number, start)) {
            screen.setCell(number / kColumns + 1, number % kColumns + 1, mark.under);
            mark = Mark{mark.underLine, mark.under, -1, Cell{}};
        } else if (mark.line == start) {
            mark.line = -1;
        }
    }
    for (int number = start; number < end; ++number) {
        Mark& mark = marks_[static_cast<std::size_t>(number)];
        mark.line = static_cast<std::int16_t>(start);
        mark.cell = cellAt(screen, number);
    }
    ends_[static_cast<std::size_t>(start)] = static_cast<std::int16_t>(end);
}

void LineCover::forget() {
    marks_.fill(Mark{});
    ends_.fill(0);
}

}  // namespace nelto
