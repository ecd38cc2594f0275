// Random terminal input, cut into reads at random times: the decoder must never crash or hang,
// must give only well-formed key presses, and must have settled everything after the grace time.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

// One character code but 0 (127 is Ctrl+Backspace's), or 0 and a scan code.
bool wellFormed(const nelto::KeyPress& key) {
    if (key.empty()) return true;  // a key that gives no key press (a modifier alone)
    if (key.size() == 1) return key[0] != '\0';
    return key.size() == 2 && key[0] == '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono_literals;
    nelto::KeyDecoder decoder;
    std::vector<nelto::KeyEvent> events;
    auto now = nelto::KeyDecoder::TimePoint{} + 1h;
    std::size_t i = 0;
    while (i < size) {
        // Each read starts with one byte that gives its length and the time since the last read.
        const std::uint8_t control = data[i++];
        const std::size_t length = std::min<std::size_t>(control & 0x1f, size - i);
        now += std::chrono::milliseconds((control >> 5) * 15);
        decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now,
                     events);
        i += length;
        if (auto deadline = decoder.deadline(); deadline && *deadline <= now) std::abort();
    }
    decoder.expire(now + nelto::KeyDecoder::kGraceTime, events);
    if (decoder.deadline()) std::abort();
    for (const auto& event : events) {
        if (!wellFormed(event.key)) std::abort();
    }
    return 0;
}
