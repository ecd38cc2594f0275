#include "console/terminal/terminal_state.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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
};

Shared shared;

void copyInto(Bytes& to, std::string_view bytes) {
    to.size = std::min(bytes.size(), to.text.size());
    std::memcpy(to.text.data(), bytes.data(), to.size);
}

// Writes all of the bytes; async-signal-safe.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void wake(Wakeup what) {
    const char byte = static_cast<char>(what);
    [[maybe_unused]] const ssize_t n = ::write(shared.wakeup[1], &byte, 1);  // full: already woken
}

// Leaves the full-screen state at once, and when the program ends (not when it stops) gives
// the terminal its old size back; async-signal-safe.
void emergencyRestore(bool ending) {
    if (!shared.active) return;
    const Bytes& bytes = shared.restore[static_cast<std::size_t>(shared.current)];
    writeAll(shared.outFd, bytes.text.data(), bytes.size);
    if (ending && shared.giveSizeBack) {
        writeAll(shared.outFd, shared.sizeBack.text.data(), shared.sizeBack.size);
    }
    ::tcsetattr(shared.inFd, TCSANOW, &shared.saved);
    shared.active = 0;
}

void onEndingSignal(int signal) {
    const int savedErrno = errno;
    emergencyRestore(true);
    ::sigaction(signal, &shared.previous[static_cast<std::size_t>(signal)], nullptr);
    ::raise(signal);  // held until this handler returns, then acts as it would have
    errno = savedErrno;
}

void onStop(int) {
    const int savedErrno = errno;
    if (shared.active) {
        emergencyRestore(false);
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
    for (int signal : kCrashSignals) install(signal, onEndingSignal, false);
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
    shared.current = next;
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
    copyInto(shared.enter, enterSequence(Modes{}));
    setRestoreBytes(Modes{});

    SignalHold hold;
    installHandlers();
    if (::tcsetattr(inFd, TCSADRAIN, &shared.raw) != 0) {
        const std::system_error error = osError("cannot set the terminal to raw mode");
        uninstallHandlers();
        ::close(fds[0]);
        ::close(fds[1]);
        throw error;
    }
    shared.active = 1;
    writeAll(outFd, shared.enter.text.data(), shared.enter.size);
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
    if (shared.active) writeAll(shared.outFd, bytes.data(), bytes.size());
    setRestoreBytes(modes);
}

void TerminalState::askForSize(TerminalSize wanted, TerminalSize found) {
    SignalHold hold;
    copyInto(shared.sizeBack, resizeRequest(found));
    shared.asked = wanted;
    if (shared.active) {
        const std::string request = resizeRequest(wanted);
        writeAll(shared.outFd, request.data(), request.size());
    }
}

void TerminalState::noteSize(TerminalSize now) {
    SignalHold hold;
    shared.giveSizeBack = shared.asked.columns > 0 && now == shared.asked;
}

bool TerminalState::write(std::string_view bytes) {
    SignalHold hold;
    if (!shared.active) return true;  // stopped: the next resume paints in full
    return writeAll(shared.outFd, bytes.data(), bytes.size());
}

int TerminalState::wakeupFd() const {
    return shared.wakeup[0];
}

bool TerminalState::resume() {
    SignalHold hold;
    if (!shared.stopped || restored_) return false;
    shared.stopped = 0;
    if (::tcsetattr(shared.inFd, TCSADRAIN, &shared.raw) != 0) return false;
    shared.active = 1;
    writeAll(shared.outFd, shared.enter.text.data(), shared.enter.size);
    return true;
}

void TerminalState::restore() {
    SignalHold hold;  // a signal that arrives now acts after the handlers are gone
    if (restored_) return;
    restored_ = true;
    if (shared.active) {
        const Bytes& bytes = shared.restore[static_cast<std::size_t>(shared.current)];
        writeAll(shared.outFd, bytes.text.data(), bytes.size);
        // The old size back only while the terminal still has the one asked for: a window the
        // user has resized since is theirs.
        winsize size{};
        if (shared.giveSizeBack && ::ioctl(shared.outFd, TIOCGWINSZ, &size) == 0 &&
            TerminalSize{size.ws_col, size.ws_row} == shared.asked) {
            writeAll(shared.outFd, shared.sizeBack.text.data(), shared.sizeBack.size);
        }
    }
    ::tcsetattr(shared.inFd, TCSADRAIN, &shared.saved);
    shared.active = 0;
    shared.stopped = 0;
    uninstallHandlers();
    ::close(shared.wakeup[0]);
    ::close(shared.wakeup[1]);
    shared.wakeup = {-1, -1};
}

}  // namespace nelto::terminal
