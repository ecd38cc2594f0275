#include "console/screen/console.h"

#include "console/screen/fault.h"

namespace nelto {
namespace {

using namespace std::chrono_literals;
// How many polls with an empty queue pass between two looks at the clock: a few microseconds
// of the iteration's steps.
constexpr int kPollsPerLook = 256;
// How often long work shows its progress: under 60 frames a second.
constexpr auto kPresentInterval = 17ms;

}  // namespace

bool Console::collect(std::chrono::milliseconds timeout) {
    events_.clear();
    device_.readInput(timeout, events_);
    for (KeyEvent& event : events_) {
        if (!event.key.empty()) queue_.push_back(std::move(event));
    }
    return !events_.empty();
}

bool Console::wait() {
    const bool pressed = collect(Device::kForever);
    lastPresent_ = lastRead_ = Clock::now();
    pollsUntilLook_ = kPollsPerLook;
    return pressed;
}

void Console::look() {
    pollsUntilLook_ = kPollsPerLook;
    const auto now = Clock::now();
    if (now - lastRead_ >= pollInterval_) {
        lastRead_ = now;
        collect(0ms);
    }
    if (now - lastPresent_ >= kPresentInterval) present();
}

KeyEvent Console::take() {
    KeyEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
}

KeyEvent Console::readKeyEvent() {
    while (queue_.empty()) {
        present();
        wait();
    }
    return take();
}

void Console::waitForInput() {
    if (!queue_.empty()) return;
    present();
    wait();
}

void Console::waitForKey() {
    collect(0ms);  // keys typed before the wait began do not end it
    present();
    while (!wait()) {
        present();  // woken without a key (a resize): show the screen again and go on waiting
    }
}

void Console::discardKeys() {
    collect(0ms);
    queue_.clear();
}

void Console::endProgram() {
    present();
    throw ProgramEnd{0};
}

void Console::present() {
    lastPresent_ = Clock::now();
    if (screen_.version() == presentedVersion_) return;
    device_.present(screen_);
    presentedVersion_ = screen_.version();
}

}  // namespace nelto
