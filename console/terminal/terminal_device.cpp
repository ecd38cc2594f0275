#include "console/terminal/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "console/screen/fault.h"
#include "console/terminal/escape_sequences.h"

namespace nelto {
namespace {

using namespace std::chrono_literals;

// Ask for the keyboard protocol's flags and for the state of xterm's metaSendsEscape (DECRQM),
// then for the primary device attributes: every terminal answers the last, so its answer ends
// the wait whether or not the others were understood.
std::string startQuery() {
    return std::string(escape::kKeyboardFlagsQuery) +
           escape::decModeQuery(escape::DecMode::MetaSendsEscape) +
           std::string(escape::kDeviceAttributesQuery);
}
constexpr auto kBellInterval = 100ms;
constexpr std::size_t kReadSize = 4096;
// How long a terminal that was asked to grow has to do so before the size notice shows. (xterm,
// rxvt-unicode and xfce4-terminal under Xvfb take a few milliseconds.)
constexpr auto kResizeWait = 250ms;
// Keys typed while the terminal is too small are dropped; a burst of them (keys less than this
// apart) rings the bell once.
constexpr auto kDroppedBurstGap = 500ms;
// Ctrl+C while the screen does not fit: the status of a program ended by an interrupt.
constexpr int kInterruptedStatus = 130;
const KeyPress kCtrlC = characterKey(3);

// Milliseconds from now until a time point, rounded up so that a wait never ends early.
int millisecondsUntil(std::chrono::steady_clock::time_point when,
                      std::chrono::steady_clock::time_point now) {
    if (when <= now) return 0;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::min<std::int64_t>(wait, 60'000));
}

}  // namespace

TerminalDevice::TerminalDevice(int inFd, int outFd, FrameStyle style, bool askTerminal,
                               bool mayAskForSize)
    : inFd_(inFd), outFd_(outFd), state_(inFd, outFd), encoder_(style) {
    readSize();
    if (askTerminal) asked_ = state_.write(startQuery());
    if (mayAskForSize && !encoder_.fits()) askForScreenSize();
}

void TerminalDevice::askForScreenSize() {
    winsize size{};
    if (::ioctl(outFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return;
    const terminal::TerminalSize found{size.ws_col, size.ws_row};
    state_.askForSize({std::max(found.columns, kColumns), std::max(found.rows, kRows)}, found);
    const auto until = Clock::now() + kResizeWait;
    while (!encoder_.fits() && Clock::now() < until) waitAndRead(until);
}

void TerminalDevice::takeReplies() {
    const TerminalReplies replies = decoder_.takeReplies();
    if (!asked_) return;
    // The flags and the mode's state come before the answer that every terminal gives, or not
    // at all.
    if (replies.keyboardFlags && !keyboardProtocol_) {
        state_.setKeyboardProtocol(true);
        decoder_.setKeyboardProtocol(true);
        keyboardProtocol_ = true;
    }
    if (replies.metaSendsEscape) metaSendsEscape_ = replies.metaSendsEscape;
    if (!replies.deviceAttributes) return;
    asked_ = false;
    // Alt+letter as ESC and the letter, where xterm would set the eighth bit instead ("ù" for
    // Alt+Y). Only a terminal that says the mode is off, or says nothing of it, gets it, and it
    // is put back at exit; one that has it on, or cannot change it, is left alone.
    if (!metaSendsEscape_ || *metaSendsEscape_ == 2) state_.setMetaSendsEscape(true);
}

std::chrono::microseconds TerminalDevice::pollInterval() const {
    return 250us;
}

void TerminalDevice::readSize() {
    winsize size{};
    if (::ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        encoder_.resize(size.ws_col, size.ws_row);
        state_.noteSize({size.ws_col, size.ws_row});
    } else {
        encoder_.resize(kColumns, kRows);  // a terminal that does not tell: assume it fits
    }
}

void TerminalDevice::serviceWakeups() {
    std::array<char, 64> bytes{};
    bool resized = false, continued = false;
    for (;;) {
        const ssize_t n = ::read(state_.wakeupFd(), bytes.data(), bytes.size());
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            const auto what = static_cast<terminal::Wakeup>(bytes[static_cast<std::size_t>(i)]);
            resized |= what == terminal::Wakeup::Resized;
            continued |= what == terminal::Wakeup::Continued;
        }
    }
    if (continued) state_.resume();  // after a stop: raw mode and the alternate screen again
    if (!resized && !continued) return;
    readSize();  // forgets what the terminal shows: the next frame paints everything
    if (shown_) paint(*shown_);
}

void TerminalDevice::paint(const TextScreen& screen) {
    const std::string frame = encoder_.encode(screen);
    if (frame.empty()) return;
    // A frame that did not reach the terminal whole leaves it showing what the encoder does not
    // know: the next frame paints everything.
    if (!state_.write(frame)) encoder_.invalidate();
    frameBytes_ += frame.size();
}

void TerminalDevice::present(const TextScreen& screen) {
    // A resize or a continue that came since the last read is served by the next one, which
    // paints everything again. The copy for it is taken once the frame is on its way.
    paint(screen);
    shown_ = screen;
}

void TerminalDevice::bell() {
    // A burst of beeps (a long paste refused group by group) sounds as one.
    const auto now = Clock::now();
    if (lastBell_ && now - *lastBell_ < kBellInterval) return;
    lastBell_ = now;
    state_.write(escape::kBell);
}

void TerminalDevice::waitAndRead(std::optional<Clock::time_point> until) {
    auto now = Clock::now();
    int timeout = -1;
    if (until) timeout = millisecondsUntil(*until, now);
    if (const auto deadline = decoder_.deadline()) {
        const int grace = millisecondsUntil(*deadline, now);
        timeout = timeout < 0 ? grace : std::min(timeout, grace);
    }
    std::array<pollfd, 2> fds{{{inFd_, POLLIN, 0}, {state_.wakeupFd(), POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) throw ProgramEnd{1};
    now = Clock::now();
    if (ready > 0 && (fds[1].revents & POLLIN)) serviceWakeups();
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        std::array<char, kReadSize> bytes;  // only what read fills is used: not cleared each time
        const ssize_t n = ::read(inFd_, bytes.data(), bytes.size());
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            throw ProgramEnd{1};  // the terminal has gone: nothing more can be typed or shown
        }
        if (n > 0) {
            decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)), now,
                          decoded_);
            takeReplies();
        }
    }
    decoder_.expire(now, decoded_);
}

void TerminalDevice::dropWhileTooSmall() {
    // Nobody can see what a key would do, so none is kept for later; Ctrl+C is the way out.
    bool dropped = false;
    for (const KeyEvent& event : decoded_) {
        if (event.key == kCtrlC) throw ProgramEnd{kInterruptedStatus};
        dropped |= !event.key.empty();  // a modifier key alone is not worth a beep
    }
    decoded_.clear();
    if (!dropped) return;
    const auto now = Clock::now();
    if (!lastDropped_ || now - *lastDropped_ > kDroppedBurstGap) bell();
    lastDropped_ = now;
}

void TerminalDevice::deliver(std::vector<KeyEvent>& events) {
    if (decoded_.empty()) return;
    if (!encoder_.fits()) return dropWhileTooSmall();
    for (KeyEvent& event : decoded_) events.push_back(std::move(event));
    decoded_.clear();
}

void TerminalDevice::readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) {
    std::optional<Clock::time_point> until;
    if (timeout >= 0ms) until = Clock::now() + timeout;
    const std::size_t before = events.size();
    deliver(events);  // the wake-up pipe is in the poll, which serves it
    while (events.size() == before) {
        waitAndRead(until);
        deliver(events);
        if (until && Clock::now() >= *until) break;
    }
}

}  // namespace nelto
