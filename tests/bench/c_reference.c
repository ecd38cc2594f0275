/* The limit for Nelto's start-up: a static C program that does the least a full-screen program
 * must. It opens the terminal, sets raw mode, enters the alternate screen, draws one full 80x30
 * frame in one write (every cell, in three colours, in synchronized output) and waits for one
 * key, then puts the terminal back. pty_measure times it from fork to the end of its frame. */

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(void) {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0) return 1;
    struct termios saved, raw;
    if (tcgetattr(tty, &saved) != 0) return 1;
    raw = saved;
    cfmakeraw(&raw);
    tcsetattr(tty, TCSANOW, &raw);

    static char frame[16384];
    size_t size = 0;
    const char* enter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?2026h";
    memcpy(frame + size, enter, strlen(enter));
    size += strlen(enter);
    static const int colours[] = {33, 37, 36};
    for (int row = 1; row <= 30; ++row) {
        size += (size_t)snprintf(frame + size, sizeof frame - size, "\x1b[%dH\x1b[%d;44m", row,
                                 colours[row % 3]);
        for (int column = 0; column < 80; ++column)
            frame[size++] = (char)('A' + (row + column) % 26);
    }
    const char* end = "\x1b[?2026l";
    memcpy(frame + size, end, strlen(end));
    size += strlen(end);
    if (write(tty, frame, size) != (ssize_t)size) return 1;

    char key;
    if (read(tty, &key, 1) != 1) return 1;

    const char* restore = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
    if (write(tty, restore, strlen(restore)) < 0) return 1;
    tcsetattr(tty, TCSANOW, &saved);
    return 0;
}
