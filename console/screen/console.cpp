#include "console/screen/console.h"

#include "console/screen/fault.h"

namespace nelto {
namespace {

using namespace std::chrono_literals;
constexpr auto kReadInterval = 1ms;     // how often a poll with an empty queue asks the device
constexpr auto kPresentInterval = 16ms;  // how often long work shows its progress

}  // namespace

bool Console::collect(std::chrono::milliseconds timeout) {
    events_.clear();
    device_.readInput(timeout, events_);
    for (KeyEvent& event : events_) {
        if (!event.key.empty()) queue_.push_back(std::move(event));
    }
    return !events_.empty();
}

KeyEvent Console::pollKeyEvent() {
    if (queue_.empty()) {
        const auto now = Clock::now();
        if (now - lastRead_ >= kReadInterval) {
            lastRead_ = now;
            collect(0ms);
        }
        if (now - lastPresent_ >= kPresentInterval) present();
        if (queue_.empty()) return {};
    }
    KeyEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
}

KeyEvent Console::readKeyEvent() {
    while (queue_.empty()) {
        present();
        collect(Device::kForever);
    }
    KeyEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
}

void Console::waitForInput() {
    if (!queue_.empty()) return;
    present();
    collect(Device::kForever);
}

void Console::waitForKey() {
    collect(0ms);  // keys typed before the wait began do not end it
    present();
    while (!collect(Device::kForever)) {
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
