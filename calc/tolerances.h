#pragma once
// How far the user trusts each reading: a tolerance for each of the nine values a result is
// computed from, kept as the user types it (percent for a relative one, the value's unit for an
// absolute one), and the two ends of the tolerance box it gives each value.

#include <array>
#include <cstdint>
#include <string_view>

#include "calc/calc_value.h"
#include "calc/coil_inputs.h"

namespace nelto {

// The readings a result is computed from, in the stored order of CoilInputs (the reserved value
// is no reading).
enum class Reading : std::uint8_t { F, C, A, Qc, NewF, NewC, OldN, Di, L };
inline constexpr int kReadingCount = 9;

// A relative tolerance is typed in percent of the value, an absolute one in the value's unit.
enum class ToleranceKind : std::uint8_t { Relative, Absolute };

// What a reading is: its name as the calc command spells it, its unit, its kind of tolerance
// and the tolerance it has until the user sets one.
struct ReadingInfo {
    Reading reading;
    std::string_view name;
    std::string_view unit;
    ToleranceKind kind;
    float defaultTolerance;
};

// In the order of Reading.
inline constexpr std::array<ReadingInfo, kReadingCount> kReadings{{
    {Reading::F, "f", "MHz", ToleranceKind::Relative, 0.01f},
    {Reading::C, "C", "pF", ToleranceKind::Relative, 1},
    {Reading::A, "A", "dB", ToleranceKind::Absolute, 0.1f},
    {Reading::Qc, "Qc", "", ToleranceKind::Relative, 0},
    {Reading::NewF, "new_f", "MHz", ToleranceKind::Relative, 0.01f},
    {Reading::NewC, "new_C", "pF", ToleranceKind::Relative, 1},
    {Reading::OldN, "N", "", ToleranceKind::Absolute, 0},
    {Reading::Di, "Di", "mm", ToleranceKind::Absolute, 0},
    {Reading::L, "l", "mm", ToleranceKind::Absolute, 0},
}};

constexpr const ReadingInfo& infoOf(Reading reading) {
    return kReadings[static_cast<std::size_t>(reading)];
}

// The value of a reading in a set of inputs.
float valueOf(const CoilInputs& inputs, Reading reading);
float& valueOf(CoilInputs& inputs, Reading reading);

// The tolerances of the nine readings, as typed: 1 is 1 % for C, 0.1 is 0.1 dB for A. A
// tolerance of 0 makes the reading exact; a negative one counts as its size.
struct Tolerances {
    std::array<float, kReadingCount> values = defaults();

    float operator[](Reading r) const { return values[static_cast<std::size_t>(r)]; }
    float& operator[](Reading r) { return values[static_cast<std::size_t>(r)]; }

    // The tolerances a user starts with: f and new f 0.01 %, C and new C 1 %, A 0.1 dB, the
    // rest 0.
    static constexpr std::array<float, kReadingCount> defaults() {
        std::array<float, kReadingCount> d{};
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = kReadings[i].defaultTolerance;
        return d;
    }
    friend bool operator==(const Tolerances&, const Tolerances&) = default;
};

// The tolerances in the ten places of the settings file's order, the reserved place 0.
std::array<float, 10> toArray(const Tolerances& tolerances);
// The inverse: the reserved place is not read.
Tolerances tolerancesFromArray(const std::array<float, 10>& values);

// The two ends of a reading's tolerance: the value times 1 minus and plus the relative tolerance
// (typed in percent), or minus and plus the absolute one, each formed in double and stored as a
// 32-bit value as a typed value is; OutOfRange when an end leaves the float range.
struct ReadingEnds {
    CalcValue minus, plus;
    // False when both ends are the value itself: the reading needs no corners.
    bool spans(float value) const;
    // True when the range holds 0 and is not a point: at 0 the formulas divide by zero or put a
    // placeholder in.
    bool reachesZero() const;
};
ReadingEnds endsOf(float value, float tolerance, ToleranceKind kind);

}  // namespace nelto
