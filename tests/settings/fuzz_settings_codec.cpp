// Any bytes as a settings file: the reader never crashes or hangs, always yields ten values with
// the unread ones 0, stops early only with a fault, and what it read stores in one line that reads
// back as ten values, each changed by no more than the rounding of its 7-digit text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings_codec.h"

namespace {

// A 7-digit text is off by at most half a unit of its 7th digit (5E-7 of the value, at worst
// just above a power of ten); reading it back adds at most half a unit of the float's last bit.
constexpr double kTextRounding = 5E-7 + 6E-8;
// Below the normal range the float's last bit is an absolute step.
constexpr double kSmallest = 1.5E-45;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using nelto::decodeSettings;
    using nelto::encodeSettings;
    using nelto::kSettingsValueCount;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const nelto::DecodedSettings decoded = decodeSettings(bytes);
    require(decoded.count >= 0 && decoded.count <= kSettingsValueCount);
    require(decoded.fault.has_value() == (decoded.count < kSettingsValueCount));
    for (int i = 0; i < kSettingsValueCount; ++i) {
        const float value = decoded.values[static_cast<std::size_t>(i)];
        require(std::isfinite(value));
        if (i >= decoded.count) require(value == 0.0f);
    }

    const std::string line = encodeSettings(decoded.values);
    require(line.size() <= 141 && line.ends_with("\r\n"));
    const nelto::DecodedSettings again = decodeSettings(line);
    require(again.count == kSettingsValueCount && !again.fault);
    for (std::size_t i = 0; i < again.values.size(); ++i) {
        const double stored = decoded.values[i];
        const double readBack = again.values[i];
        require(std::fabs(readBack - stored) <= kTextRounding * std::fabs(stored) + kSmallest);
    }
    return 0;
}
