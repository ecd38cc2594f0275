#pragma once
// The number scanner shared by typed entry and the settings file: text in, one 32-bit value out.

#include <cstddef>
#include <string_view>

namespace nelto {

// How a scan ended: a value, a value beyond the 32-bit range, or a type suffix the number does
// not allow.
enum class ScanStatus { Ok, Overflow, TypeMismatch };

// The scanned value, the index of the first character after the number and the blanks that
// follow it, and the outcome. The value is 0 unless the status is Ok.
struct ScanResult {
    float value = 0;
    std::size_t next = 0;
    ScanStatus status = ScanStatus::Ok;
};

// Reads one number from text at index start: a decimal number (blanks inside it are ignored,
// an E or D exponent, at most 19 significant digits) or an "&H" / "&O" / "&" whole number, with
// an optional type suffix ("!", "#", "%", "&", "@"). Text without a number gives 0 with status
// Ok; the caller decides from next whether anything was left over. Never throws.
ScanResult scanNumber(std::string_view text, std::size_t start);

}  // namespace nelto
