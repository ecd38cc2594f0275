#pragma once
// The settings file's bytes and the ten values they hold, without any file system.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nelto {

// How many values the settings file holds, in the stored order of CoilInputs.
inline constexpr int kSettingsValueCount = 10;

// Fault messages of reading the values.
inline constexpr const char* kInputPastEndOfFile = "Input past end of file";
inline constexpr const char* kSettingsOverflow = "Overflow";
inline constexpr const char* kSettingsTypeMismatch = "Type mismatch";

// The values read from the file: values[0..count) were read, the rest are 0. fault names what
// stopped the reading before the tenth value, if anything did.
struct DecodedSettings {
    std::array<float, kSettingsValueCount> values{};
    int count = 0;
    std::optional<std::string> fault;
};

// Reads up to ten fields from the bytes of a settings file. Forgiving about layout (commas,
// blanks and CR LF line ends separate fields, an empty field or one without a number is 0, a
// byte 26 ends the file), strict about the count: a missing field is "Input past end of file".
// A number beyond the 32-bit range is "Overflow", a type suffix the number does not allow is
// "Type mismatch". Anything after the tenth field is ignored.
DecodedSettings decodeSettings(std::string_view bytes);

// The one line the file holds: the number texts of the values joined by ",", then CR LF.
std::string encodeSettings(const std::array<float, kSettingsValueCount>& values);

}  // namespace nelto
