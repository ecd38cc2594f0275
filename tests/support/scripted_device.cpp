/*
 * Plays back a queue of reads. The scripting methods append to it and return the device, so calls
 * can be chained; readInput hands over the front read whole and removes it. A zero timeout is a
 * poll, which takes only a read marked duringWork, while any other timeout takes whatever is in
 * front.
 */
#include "tests/support/scripted_device.h"

namespace nelto::testing {

ScriptedDevice& ScriptedDevice::key(KeyPress key) {
    script_.push_back(Read{{KeyEvent{std::move(key)}}, false});
    return *this;
}

ScriptedDevice& ScriptedDevice::type(std::string_view text) {
    for (char c : text) key(KeyPress(1, c));
    return *this;
}

ScriptedDevice& ScriptedDevice::together(std::vector<KeyPress> keys) {
    Read read;
    for (auto& k : keys) read.events.push_back(KeyEvent{std::move(k)});
    script_.push_back(std::move(read));
    return *this;
}

ScriptedDevice& ScriptedDevice::paste(std::string_view text) {
    Read read;
    ++pastes_;
    // The count goes up before use, so the first paste is marked 1 and two pastes in a row stay
    // distinct.
    for (char c : text) read.events.push_back(KeyEvent{KeyPress(1, c), pastes_});
    script_.push_back(std::move(read));
    return *this;
}

ScriptedDevice& ScriptedDevice::duringWork(KeyPress key) {
    script_.push_back(Read{{KeyEvent{std::move(key)}}, true});
    return *this;
}

ScriptedDevice& ScriptedDevice::modifierAlone() {
    script_.push_back(Read{{KeyEvent{}}, false});
    return *this;
}

void ScriptedDevice::present(const TextScreen& screen) {
    ++frames_;
    lastFrame_ = screen;
}

void ScriptedDevice::readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) {
    // The console looks at the device without waiting at most about once a millisecond, so
    // this many looks in a row that find nothing are half a second of work.
    constexpr int kRunawayLooks = 500;
    // Only the front read counts: a duringWork key queued behind an ordinary one stays hidden from
    // polls until a waiting call takes the ordinary one.
    const bool findsKeys = !script_.empty() && (timeout.count() != 0 || script_.front().duringWork);
    if (timeout.count() == 0 && !findsKeys) {
        if (++looksWithoutInput_ > kRunawayLooks) throw RunawayWork();
    } else {
        looksWithoutInput_ = 0;
    }
    if (script_.empty()) {
        if (timeout.count() == 0) return;
        throw ScriptEnded{};
    }
    if (timeout.count() == 0 && !script_.front().duringWork) return;
    for (auto& e : script_.front().events) events.push_back(std::move(e));
    script_.pop_front();
}

}  // namespace nelto::testing
