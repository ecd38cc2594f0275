#pragma once
// The one terminal the process owns: raw mode, the modes set on it, and their undoing on every
// way out, signals included. Only this file and terminal_device.cpp touch the terminal.

#include <csignal>
#include <string>
#include <string_view>
#include <system_error>

namespace nelto::terminal {

// The modes set while Nelto runs besides the fixed ones, and the exact bytes that set and undo
// them.
struct Modes {
    bool keyboardProtocol = false;  // kitty keyboard flags pushed on the alternate screen
    bool metaSendsEscape = false;   // xterm's Alt as an ESC prefix, found off and turned on
};

// The bytes that enter the full-screen state: alternate screen, cursor hidden, autowrap off,
// bracketed paste on, application cursor keys and keypad (the keypad-transmit mode of
// terminfo's smkx, in which st sends its editing keys as VT220 numbers and every keypad Enter
// is SS3 M), Alt as ESC and the keyboard flags when asked.
std::string enterSequence(const Modes& modes);
// The bytes that undo them, in this order: end synchronized output, pop the keyboard flags
// (still on the alternate screen), reset colours, show the cursor, normal cursor keys and
// keypad, Alt as before, bracketed paste off, autowrap on, clear the screen and home the cursor
// (a terminal that has no alternate screen, as GNU screen by default, is then left blank), leave
// the alternate screen.
std::string restoreSequence(const Modes& modes);

// A terminal's size in characters.
struct TerminalSize {
    int columns = 0, rows = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// xterm's window operation that asks the terminal to resize its window to this many
// characters: CSI 8 ; rows ; columns t.
std::string resizeRequest(TerminalSize size);

// What the signal handlers report to the program through the self-pipe.
enum class Wakeup : char {
    Resized = 'w',    // SIGWINCH: read the size again and repaint
    Continued = 'c',  // SIGCONT: re-enter the full-screen state if it was left, repaint
};

// Owns the terminal from construction to destruction. One per process.
//
// Construction saves the termios of the terminal, switches it to raw mode, installs the signal
// handlers and writes the enter sequence. Destruction (or restore) writes the restore sequence
// and puts the saved termios back. Signals:
// - SIGINT, SIGTERM, SIGHUP, SIGQUIT and the crashes SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT:
//   the handler writes the precomposed restore bytes, puts the saved termios back, reinstates
//   the disposition found at start and raises the signal again, so the process ends the way
//   it would have without Nelto. A terminal that Nelto made larger (askForSize) is asked for
//   its old size back, here as at a normal exit.
// - An ending signal that comes while bytes wait for a terminal that does not take them (a
//   stalled ssh session, a frozen emulator) lets them finish first, so that the restore bytes
//   never land inside an escape sequence. Bytes wait at most a second from the signal on; a
//   terminal that has not taken them by then keeps what it has, and the signal acts all the
//   same.
// - SIGTSTP: restore, then stop; SIGCONT: the program is woken (Wakeup::Continued) and
//   resume() re-enters raw mode and the alternate screen.
// - SIGWINCH: the program is woken (Wakeup::Resized).
// The handlers only use async-signal-safe calls (write, poll, fcntl, tcsetattr, sigaction,
// raise, sigprocmask, clock_gettime).
class TerminalState {
  public:
    // Takes over the terminal: raw mode on inFd, the bytes go to outFd. Throws
    // std::system_error when the terminal's settings cannot be read or changed.
    TerminalState(int inFd, int outFd);
    TerminalState(const TerminalState&) = delete;
    TerminalState& operator=(const TerminalState&) = delete;
    ~TerminalState();

    // Turns the keyboard protocol on or off from now (pushes or pops its flags).
    void setKeyboardProtocol(bool on);
    // Makes xterm send Alt+key as ESC and the key from now, and puts it back at exit (on) or
    // leaves it as found (off).
    void setMetaSendsEscape(bool on);
    // Asks the terminal for a larger window (resizeRequest). At exit, if the terminal then
    // still has the size asked for, it is asked for `found` back; noteSize keeps that up to date.
    void askForSize(TerminalSize wanted, TerminalSize found);
    // The size the terminal has now, as read after a resize.
    void noteSize(TerminalSize now);
    // Writes bytes to the terminal in one write where it can, with the terminal signals held
    // back so that no restore lands in the middle of an escape sequence; while the terminal
    // takes no bytes the write waits, and an ending signal ends the program (see above). Writes
    // nothing while a stop has left the full-screen state. False when the bytes did not all
    // reach the terminal (it has gone): what it shows is then not known.
    bool write(std::string_view bytes);
    // The read end of the self-pipe the handlers write their Wakeup bytes to.
    int wakeupFd() const;
    // After a stop: re-enters raw mode and the full-screen state; true when it did (the screen
    // must then be painted in full). Nothing when no stop left it.
    bool resume();
    // Undoes everything now; later calls do nothing.
    void restore();

  private:
    // Moves the terminal from the modes set now to these.
    void change(const Modes& modes);

    Modes modes_;
    bool restored_ = false;
};

// Blocks the terminal signals while it lives, so that a handler never runs in between.
class SignalHold {
  public:
    SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;
    ~SignalHold();

    // The signal mask from before.
    const sigset_t& previous() const { return previous_; }

  private:
    sigset_t previous_;
};

}  // namespace nelto::terminal
