#pragma once
// A calculated result: a value, or the fault that left it without one.

#include <cstdint>
#include <optional>
#include <string_view>

namespace nelto {

// Why a calculated result has no value.
enum class CalcFault : std::uint8_t {
    None,           // it has a value
    NotCalculated,  // its calculation did not run (skipped, or stopped before it)
    ZeroDivisor,    // a divisor of exactly zero
    NegativeRoot,   // a negative value under a square root
    OutOfRange,     // a value beyond the 32-bit range when it was stored
    FromFault,      // computed from a result that has no value
};

// The fault in words, as a user reads it: "a divisor of exactly zero"; empty for None.
std::string_view faultMessage(CalcFault fault);

// A value of type T, or the fault that left the calculation without one. It reads like a
// std::optional<T> and converts to one; two results are equal when their values are, and two
// empty ones when their faults are.
template <typename T>
class Calculated {
  public:
    // No value: not calculated.
    constexpr Calculated() = default;
    constexpr Calculated(std::nullopt_t) {}  // NOLINT
    // A value. Implicit, so that a formula line returns its plain number.
    constexpr Calculated(T value) : value_(value), fault_(CalcFault::None) {}  // NOLINT

    // No value, because of fault (which is not None).
    static constexpr Calculated faulted(CalcFault fault) {
        Calculated result;
        result.fault_ = fault;
        return result;
    }

    constexpr bool has_value() const { return value_.has_value(); }
    constexpr explicit operator bool() const { return has_value(); }
    // The value; only when there is one.
    constexpr T operator*() const { return *value_; }
    // None when there is a value.
    constexpr CalcFault fault() const { return fault_; }

    // The value or nothing, for code that needs no reason (a marked field on the screen).
    constexpr operator std::optional<T>() const { return value_; }  // NOLINT

    friend constexpr bool operator==(const Calculated&, const Calculated&) = default;

  private:
    std::optional<T> value_;
    CalcFault fault_ = CalcFault::NotCalculated;
};

// One calculated result, stored as a 32-bit value. A result computed from an empty one is
// empty too, with the fault FromFault.
using CalcValue = Calculated<float>;

}  // namespace nelto
