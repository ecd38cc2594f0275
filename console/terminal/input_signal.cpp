#include "console/terminal/input_signal.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace nelto::terminal {
namespace {

volatile std::sig_atomic_t arrived = 1;
struct sigaction previous {};

void onInput(int) {
    arrived = 1;
}

}  // namespace

InputSignal::InputSignal(int terminalFd, std::initializer_list<int> ownFds) {
    std::array<char, PATH_MAX> name{};
    if (::ttyname_r(terminalFd, name.data(), name.size()) != 0) return;
    terminal_ = ::open(name.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal_ < 0) return;
    usable_ = true;
    for (const int fd : {terminal_}) watched_.push_back({fd, 0});
    for (const int fd : ownFds) watched_.push_back({fd, 0});
    // The signal is SIGURG, which processes that do not ask for it ignore: turning O_ASYNC on
    // for a terminal makes its foreground process group the owner until F_SETOWN follows, and
    // SIGIO would end every other process in it.
    for (Watched& w : watched_) {
        w.flags = ::fcntl(w.fd, F_GETFL);
        usable_ = usable_ && w.flags >= 0 && ::fcntl(w.fd, F_SETSIG, SIGURG) == 0;
    }
    struct sigaction action {};
    action.sa_handler = onInput;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGURG, &action, &previous);
}

InputSignal::~InputSignal() {
    if (terminal_ < 0) return;
    disarm();
    ::close(terminal_);
    ::sigaction(SIGURG, &previous, nullptr);
}

void InputSignal::signalAll(bool on) {
    for (const Watched& w : watched_) {
        ::fcntl(w.fd, F_SETFL, on ? w.flags | O_ASYNC : w.flags);
        if (on) ::fcntl(w.fd, F_SETOWN, ::getpid());
    }
}

void InputSignal::arm() {
    if (!usable_ || armed_) return;
    arrived = 0;  // what came while it was off is for the read that follows
    signalAll(true);
    armed_ = true;
}

void InputSignal::disarm() {
    if (!armed_) return;
    signalAll(false);
    armed_ = false;
}

bool InputSignal::take() {
    if (!armed_) return true;
    if (!arrived) return false;
    arrived = 0;
    return true;
}

void InputSignal::raise() {
    arrived = 1;
}

}  // namespace nelto::terminal
