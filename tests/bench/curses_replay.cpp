#include "tests/bench/curses_replay.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <stdexcept>

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace nelto::bench {
namespace {

int curseColour(const testing::SgrColour& c) {
    return c.form == testing::SgrColour::Form::Default ? -1 : static_cast<int>(c.value);
}

}  // namespace

CursesReplay::CursesReplay(const std::string& terminalType, int columns, int rows)
    : columns_(columns), rows_(rows) {
    if (!std::setlocale(LC_ALL, "C.UTF-8")) throw std::runtime_error("no C.UTF-8 locale");
    // Not a terminal: ncurses takes its size from the environment.
    setenv("LINES", std::to_string(rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    if (!out_ || !in_) throw std::runtime_error("cannot open the replay files");
    SCREEN* screen = newterm(terminalType.c_str(), out_, in_);
    if (!screen) throw std::runtime_error("ncurses does not know " + terminalType);
    screen_ = screen;
    set_term(screen);
    raw();
    noecho();
    nonl();
    typeahead(-1);  // never cut an update short to look for input
    start_color();
    curs_set(0);
    leaveok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, TRUE);  // let it use line insertion and deletion (and scroll regions)
    takeOutput();         // the set-up sequences are not part of any update
}

CursesReplay::~CursesReplay() {
    if (screen_) {
        set_term(static_cast<SCREEN*>(screen_));
        endwin();
        delscreen(static_cast<SCREEN*>(screen_));
    }
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
}

std::string CursesReplay::show(const std::vector<testing::EmulatedCell>& cells) {
    set_term(static_cast<SCREEN*>(screen_));
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const testing::EmulatedCell& cell =
                cells[static_cast<std::size_t>(row * columns_ + column)];
            const int pair = alloc_pair(curseColour(cell.foreground), curseColour(cell.background));
            if (pair < 0) throw std::runtime_error("ncurses has no colour pair left");
            const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), 0};
            attr_t attributes = WA_NORMAL;
            if (cell.underline) attributes |= WA_UNDERLINE;
            if (cell.reverse) attributes |= WA_REVERSE;
            cchar_t c;
            int extendedPair = pair;  // ncurses reads the pair from here when it is given
            setcchar(&c, text, attributes, 0, &extendedPair);
            // The bottom right cell is stored, though the cursor cannot move past it.
            mvwadd_wch(stdscr, row, column, &c);
        }
    }
    wnoutrefresh(stdscr);
    doupdate();
    return takeOutput();
}

std::string CursesReplay::takeOutput() {
    std::fflush(out_);
    const int fd = fileno(out_);
    const off_t end = lseek(fd, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(end - taken_), '\0');
    if (!bytes.empty() &&
        pread(fd, bytes.data(), bytes.size(), taken_) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("cannot read the replay output");
    }
    taken_ = end;
    return bytes;
}

}  // namespace nelto::bench
