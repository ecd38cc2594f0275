#pragma once
// The environment variables the terminal backend decides by, read as values: unset is nullopt.

#include <cstdlib>
#include <optional>
#include <string>

namespace nelto {

inline std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

inline bool setAndNotEmpty(const std::optional<std::string>& value) {
    return value && !value->empty();
}

}  // namespace nelto
