#include "console/terminal/terminal_state.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/terminal/escape_sequences.h"

namespace nelto::terminal {
namespace {

using escape::DecMode;

// Kitty keyboard flags: disambiguate (1), event types (2), alternate keys (4), all keys as
// escape codes (8, the only way modifier keys alone are reported), associated text (16).
constexpr int kKeyboardFlags = 31;

// The signals that end the process; their handler restores and raises them again.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The signals held back while bytes go to the terminal.
constexpr std::array kHeldSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
// How long bytes may wait for the terminal once the program is to end or stop by a signal: the
// frame being written, then the restore bytes. A terminal that does not read by then (a stalled
// ssh session, a frozen emulator) keeps what it has, and the signal acts all the same.
constexpr std::int64_t kSignalTimeLimitNs = 1'000'000'000;

// A byte string the signal handlers can read at any moment: written only while no handler uses
// it, two copies so that a crash during an update still finds a whole one.
struct Bytes {
    std::array<char, 128> text{};
    std::size_t size = 0;
};

// Everything the handlers need, set before they are installed.
struct Shared {
    int inFd = -1;                                  // the terminal whose termios are changed
    int outFd = -1;                                 // where the bytes go
    termios saved{};                                // as found at start
    termios raw{};                                  // while Nelto runs
    std::array<Bytes, 2> restore{};                 // the restore sequence, two copies
    volatile sig_atomic_t current = 0;              // which copy is whole
    Bytes enter{};                                  // the enter sequence (only the program uses it)
    volatile sig_atomic_t active = 0;               // the full-screen state is on the terminal
    volatile sig_atomic_t stopped = 0;              // a stop left it; resume() re-enters it
    std::array<int, 2> wakeup{-1, -1};              // self-pipe: read end, write end
    Bytes sizeBack{};                               // asks for the size found at start
    TerminalSize asked{};                           // the size Nelto asked for, if it did
    volatile sig_atomic_t giveSizeBack = 0;         // the terminal has that size now
    std::array<struct sigaction, NSIG> previous{};  // the dispositions found at start
    std::array<bool, NSIG> installed{};
    volatile sig_atomic_t cut = 0;  // the last bytes stopped short: an escape sequence may be open
    volatile sig_atomic_t deferEnding = 0;   // the program's bytes go out: an ending signal waits
    volatile sig_atomic_t endingSignal = 0;  // the ending signal that waits for them, if any
    std::atomic<std::int64_t> endBy{0};      // when bytes stop waiting for the terminal (0: never)
};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "read in signal handlers");

Shared shared;

void copyInto(Bytes& to, std::string_view bytes) {
    to.size = std::min(bytes.size(), to.text.size());
    std::memcpy(to.text.data(), bytes.data(), to.size);
}

std::int64_t nowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// One write to the terminal that does not wait in the kernel: the waits are in poll, where a
// time limit and the ending signals reach them. The terminal's open file (its flags from
// F_GETFL) is shared with the shell that started the program, so it is non-blocking only for
// the moment of the write, not while the program waits for the terminal. The write's errno
// goes to error. Async-signal-safe.
ssize_t writeWithoutWaiting(int flags, const char* data, std::size_t size, int& error) {
    const bool change = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (change) ::fcntl(shared.outFd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = ::write(shared.outFd, data, size);
    error = errno;
    if (change) ::fcntl(shared.outFd, F_SETFL, flags);
    return n;
}

// Waits until the terminal takes bytes again, at most until `limit` (0: no limit) or the time
// an ending signal set. With `unblocked` the wait runs under that signal mask, so that the
// ending signals can come during it. False when the time is up or the terminal has gone.
// Async-signal-safe.
bool waitForRoom(std::int64_t limit, const sigset_t* unblocked) {
    pollfd out{shared.outFd, POLLOUT, 0};
    for (;;) {
        const std::int64_t endBy = shared.endBy.load();
        const std::int64_t until = endBy == 0 ? limit : limit == 0 ? endBy : std::min(limit, endBy);
        timespec left{};
        if (until != 0) {
            const std::int64_t ns = until - nowNs();
            if (ns <= 0) return false;
            left = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        }
        const int ready = ::ppoll(&out, 1, until != 0 ? &left : nullptr, unblocked);
        if (ready > 0) return (out.revents & POLLOUT) != 0;
        if (ready < 0 && errno != EINTR && errno != EAGAIN) return false;
    }
}

// Writes all of the bytes to the terminal, waiting for it as waitForRoom does; notes in
// shared.cut whether they stopped short. False when they did not all go out. Async-signal-safe.
bool writeAll(const char* data, std::size_t size, std::int64_t limit = 0,
              const sigset_t* unblocked = nullptr) {
    const int flags = ::fcntl(shared.outFd, F_GETFL);
    bool some = false;
    while (size > 0) {
        int error = 0;
        const ssize_t n = writeWithoutWaiting(flags, data, size, error);
        if (n > 0) {
            some = true;
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (!(n < 0 && error == EINTR) &&
                   !(n < 0 && error == EAGAIN && waitForRoom(limit, unblocked))) {
            if (some) shared.cut = 1;
            return false;
        }
    }
    shared.cut = 0;
    return true;
}

void wake(Wakeup what) {
    const char byte = static_cast<char>(what);
    [[maybe_unused]] const ssize_t n = ::write(shared.wakeup[1], &byte, 1);  // full: already woken
}

// Leaves the full-screen state at once, and when the program ends (not when it stops) gives
// the terminal its old size back. The restore bytes go out only where they cannot land in the
// middle of other bytes, and wait for the terminal no longer than the signal's time limit.
// Async-signal-safe.
void emergencyRestore(bool ending, std::int64_t limit) {
    if (!shared.active) return;
    shared.active = 0;
    const std::size_t current = static_cast<std::size_t>(shared.current);
    std::atomic_signal_fence(std::memory_order_acquire);  // read after the switch to them
    const Bytes& bytes = shared.restore[current];
    if (!shared.cut && writeAll(bytes.text.data(), bytes.size, limit) && ending &&
        shared.giveSizeBack) {
        std::atomic_signal_fence(std::memory_order_acquire);
        writeAll(shared.sizeBack.text.data(), shared.sizeBack.size, limit);
    }
    ::tcsetattr(shared.inFd, TCSANOW, &shared.saved);
}

// From the first ending signal on, bytes wait for the terminal at most the time limit.
void startEndingClock() {
    std::int64_t none = 0;
    shared.endBy.compare_exchange_strong(none, nowNs() + kSignalTimeLimitNs);
}

// Restores the terminal, reinstates the disposition found at start and lets the signal act as
// it would have without Nelto: the process ends here. Async-signal-safe.
void endBySignal(int signal) {
    startEndingClock();
    emergencyRestore(true, 0);
    ::sigaction(signal, &shared.previous[static_cast<std::size_t>(signal)], nullptr);
    ::raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);  // in a handler as outside: it acts now
}

// SIGINT, SIGTERM, SIGHUP, SIGQUIT. They reach the program only between its writes to the
// terminal, or while a write waits for the terminal: then the bytes are finished first (an
// escape sequence cut in two would take the restore bytes in), within the time limit.
void onEndingSignal(int signal) {
    const int savedErrno = errno;
    startEndingClock();
    if (!shared.deferEnding) {
        endBySignal(signal);
    } else if (shared.endingSignal == 0) {
        shared.endingSignal = signal;  // the writer ends the program once its bytes are out
    }
    errno = savedErrno;
}

// A crash cannot wait: the instruction that faulted would only fault again.
void onCrashSignal(int signal) {
    endBySignal(signal);
}

void onStop(int) {
    const int savedErrno = errno;
    if (shared.active) {
        emergencyRestore(false, nowNs() + kSignalTimeLimitNs);
        shared.stopped = 1;
    }
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &stop, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(SIGTSTP);  // the process stops here until SIGCONT
    ::sigaction(SIGTSTP, &ours, nullptr);
    wake(Wakeup::Continued);
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    wake(Wakeup::Continued);
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    wake(Wakeup::Resized);
    errno = savedErrno;
}

// Installs a handler, keeping the disposition found; an ignored ending signal stays ignored
// (a program started with SIGHUP ignored, as nohup does, must not die of it).
void install(int signal, void (*handler)(int), bool keepIgnored) {
    auto& previous = shared.previous[static_cast<std::size_t>(signal)];
    ::sigaction(signal, nullptr, &previous);
    if (keepIgnored && previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int held : kHeldSignals) sigaddset(&action.sa_mask, held);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
    shared.installed[static_cast<std::size_t>(signal)] = true;
}

void installHandlers() {
    for (int signal : kEndingSignals) install(signal, onEndingSignal, true);
    for (int signal : kCrashSignals) install(signal, onCrashSignal, false);
    install(SIGTSTP, onStop, true);
    install(SIGCONT, onContinue, false);
    install(SIGWINCH, onResize, false);
}

void uninstallHandlers() {
    for (int signal = 1; signal < NSIG; ++signal) {
        auto index = static_cast<std::size_t>(signal);
        if (!shared.installed[index]) continue;
        ::sigaction(signal, &shared.previous[index], nullptr);
        shared.installed[index] = false;
    }
}

void setRestoreBytes(const Modes& modes) {
    const sig_atomic_t next = 1 - shared.current;
    copyInto(shared.restore[static_cast<std::size_t>(next)], restoreSequence(modes));
    std::atomic_signal_fence(std::memory_order_release);  // the copy is whole before the switch
    shared.current = next;
}

// Writes bytes from the program (not a handler) while hold keeps the terminal signals back. The
// ending signals can come while the bytes wait for the terminal; one that does waits for them
// (see onEndingSignal). False when they did not all go out.
bool sendHeld(std::string_view bytes, const SignalHold& hold) {
    // The mask from before the hold, with the signals the hold adds still held but the ending
    // ones.
    sigset_t unblocked = hold.previous();
    for (int signal : kHeldSignals) sigaddset(&unblocked, signal);
    for (int signal : kEndingSignals) {
        if (sigismember(&hold.previous(), signal) == 0) sigdelset(&unblocked, signal);
    }
    shared.deferEnding = 1;
    const bool sent = writeAll(bytes.data(), bytes.size(), 0, &unblocked);
    shared.deferEnding = 0;
    return sent;
}

// Ends the program by the ending signal that waited for the program's bytes, if one did.
void endIfSignalled() {
    if (const int signal = shared.endingSignal; signal != 0) endBySignal(signal);
}

std::system_error osError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

}  // namespace

std::string enterSequence(const Modes& modes) {
    std::string s = escape::decMode(DecMode::AlternateScreen, true);  // saves the cursor, clears
    s += escape::decMode(DecMode::CursorShown, false);
    s += escape::decMode(DecMode::Autowrap, false);
    s += escape::decMode(DecMode::BracketedPaste, true);
    s += escape::decMode(DecMode::CursorKeys, true);
    s += escape::kKeypadApplication;
    if (modes.metaSendsEscape) s += escape::decMode(DecMode::MetaSendsEscape, true);
    if (modes.keyboardProtocol) s += escape::keyboardFlagsPush(kKeyboardFlags);
    return s;
}

std::string restoreSequence(const Modes& modes) {
    std::string s = escape::decMode(DecMode::SynchronizedOutput, false);
    if (modes.keyboardProtocol) s += escape::kKeyboardFlagsPop;
    s += escape::kColoursReset;
    s += escape::decMode(DecMode::CursorShown, true);
    s += escape::decMode(DecMode::CursorKeys, false);
    s += escape::kKeypadNormal;
    if (modes.metaSendsEscape) s += escape::decMode(DecMode::MetaSendsEscape, false);
    s += escape::decMode(DecMode::BracketedPaste, false);
    s += escape::decMode(DecMode::Autowrap, true);
    s += escape::kEraseScreen;
    s += escape::kCursorHome;
    s += escape::decMode(DecMode::AlternateScreen, false);
    return s;
}

std::string resizeRequest(TerminalSize size) {
    return escape::windowSizeRequest(size.rows, size.columns);
}

SignalHold::SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kHeldSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalHold::~SignalHold() {
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

TerminalState::TerminalState(int inFd, int outFd) {
    termios found{};
    if (::tcgetattr(inFd, &found) != 0) throw osError("cannot read the terminal's settings");
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) throw osError("cannot create a pipe");
    shared.inFd = inFd;
    shared.outFd = outFd;
    shared.saved = found;
    shared.raw = found;
    ::cfmakeraw(&shared.raw);
    shared.raw.c_cc[VMIN] = 1;
    shared.raw.c_cc[VTIME] = 0;
    shared.wakeup = {fds[0], fds[1]};
    shared.stopped = 0;
    shared.asked = {};
    shared.giveSizeBack = 0;
    shared.cut = 0;
    shared.endingSignal = 0;
    shared.endBy = 0;
    copyInto(shared.enter, enterSequence(Modes{}));
    setRestoreBytes(Modes{});

    SignalHold hold;
    installHandlers();
    // TCSANOW here and below: TCSADRAIN would wait, with the signals held, for a terminal that
    // may never take its output (a serial line stopped by flow control).
    if (::tcsetattr(inFd, TCSANOW, &shared.raw) != 0) {
        const std::system_error error = osError("cannot set the terminal to raw mode");
        uninstallHandlers();
        ::close(fds[0]);
        ::close(fds[1]);
        throw error;
    }
    shared.active = 1;
    sendHeld({shared.enter.text.data(), shared.enter.size}, hold);
    endIfSignalled();
}

TerminalState::~TerminalState() {
    restore();
}

void TerminalState::setKeyboardProtocol(bool on) {
    Modes modes = modes_;
    modes.keyboardProtocol = on;
    change(modes);
}

void TerminalState::setMetaSendsEscape(bool on) {
    Modes modes = modes_;
    modes.metaSendsEscape = on;
    change(modes);
}

void TerminalState::change(const Modes& modes) {
    SignalHold hold;
    std::string bytes;
    if (modes.metaSendsEscape != modes_.metaSendsEscape) {
        bytes += escape::decMode(DecMode::MetaSendsEscape, modes.metaSendsEscape);
    }
    if (modes.keyboardProtocol != modes_.keyboardProtocol) {
        bytes += modes.keyboardProtocol ? escape::keyboardFlagsPush(kKeyboardFlags)
                                        : std::string(escape::kKeyboardFlagsPop);
    }
    modes_ = modes;
    copyInto(shared.enter, enterSequence(modes));
    if (shared.active) sendHeld(bytes, hold);
    // The restore bytes match the modes whether or not the bytes above went out whole: an
    // ending signal that waited for them ends the program with these.
    setRestoreBytes(modes);
    endIfSignalled();
}

void TerminalState::askForSize(TerminalSize wanted, TerminalSize found) {
    SignalHold hold;
    shared.giveSizeBack = 0;  // not read by a crash's handler while it changes
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copyInto(shared.sizeBack, resizeRequest(found));
    shared.asked = wanted;
    if (shared.active) sendHeld(resizeRequest(wanted), hold);
    endIfSignalled();
}

void TerminalState::noteSize(TerminalSize now) {
    SignalHold hold;
    const bool asked = shared.asked.columns > 0 && now == shared.asked;
    std::atomic_signal_fence(std::memory_order_release);  // the size is whole before it is used
    shared.giveSizeBack = asked;
}

bool TerminalState::write(std::string_view bytes) {
    SignalHold hold;
    if (!shared.active) return true;  // stopped: the next resume paints in full
    const bool sent = sendHeld(bytes, hold);
    endIfSignalled();
    return sent;
}

int TerminalState::wakeupFd() const {
    return shared.wakeup[0];
}

bool TerminalState::resume() {
    SignalHold hold;
    if (!shared.stopped || restored_) return false;
    shared.stopped = 0;
    if (::tcsetattr(shared.inFd, TCSANOW, &shared.raw) != 0) return false;
    shared.active = 1;
    sendHeld({shared.enter.text.data(), shared.enter.size}, hold);
    endIfSignalled();
    return true;
}

void TerminalState::restore() {
    SignalHold hold;  // a signal that arrives now acts after the handlers are gone
    if (restored_) return;
    restored_ = true;
    if (shared.active && !shared.cut) {
        const Bytes& restoreBytes = shared.restore[static_cast<std::size_t>(shared.current)];
        std::string bytes(restoreBytes.text.data(), restoreBytes.size);
        // The old size back only while the terminal still has the one asked for: a window the
        // user has resized since is theirs.
        winsize size{};
        if (shared.giveSizeBack && ::ioctl(shared.outFd, TIOCGWINSZ, &size) == 0 &&
            TerminalSize{size.ws_col, size.ws_row} == shared.asked) {
            bytes.append(shared.sizeBack.text.data(), shared.sizeBack.size);
        }
        sendHeld(bytes, hold);
    }
    shared.active = 0;  // an ending signal that waited for these bytes does not send them again
    ::tcsetattr(shared.inFd, TCSANOW, &shared.saved);
    endIfSignalled();
    shared.stopped = 0;
    uninstallHandlers();
    ::close(shared.wakeup[0]);
    ::close(shared.wakeup[1]);
    shared.wakeup = {-1, -1};
}

}  // namespace nelto::terminal
