#pragma once
// The same screens drawn by ncurses: a replay through Debian's ncursesw into a file, for the
// byte comparison. Only the benchmark uses it.

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/terminal_model.h"

namespace nelto::bench {

class CursesReplay {
  public:
    // ncurses for the terminal type (its terminfo entry), cursor hidden and left where the last
    // update put it, as a full-screen program that draws its own cursor would run it.
    CursesReplay(const std::string& terminalType, int columns, int rows);
    ~CursesReplay();
    CursesReplay(const CursesReplay&) = delete;
    CursesReplay& operator=(const CursesReplay&) = delete;

    // Draws the cells (row by row) and returns the bytes ncurses sent for this update.
    std::string show(const std::vector<testing::EmulatedCell>& cells);

  private:
    std::string takeOutput();

    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    void* screen_ = nullptr;
    long taken_ = 0;
    int columns_, rows_;
};

}  // namespace nelto::bench
