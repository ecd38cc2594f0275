#pragma once
// The ten stored input values and the constants every coil formula shares.

#include <array>

#include "calc/calc_value.h"

namespace nelto {

// The ten values the program keeps between runs, in their stored order. Frequencies in MHz,
// capacitances in pF, lengths and diameters in mm.
struct CoilInputs {
    float f = 0;         // notch frequency of the measurement
    float c = 0;         // series capacitance of the measurement
    float a = 0;         // notch depth in dB
    float qc = 0;        // the series capacitor's own quality factor
    float newF = 0;      // frequency the modified coil is to resonate at
    float newC = 0;      // capacitance the modified coil is to resonate with
    float oldN = 0;      // turns of the coil as measured
    float reserved = 0;  // not used by any calculation, only kept in the settings file
    float di = 0;        // coil-former diameter
    float l = 0;         // coil length (0: a flat spiral)
    friend bool operator==(const CoilInputs&, const CoilInputs&) = default;
};

// The values in their stored order, for the settings file.
std::array<float, 10> toArray(const CoilInputs& inputs);
// The inverse of toArray.
CoilInputs fromArray(const std::array<float, 10>& values);

// Takes the place of a zero frequency, capacitance or notch depth so that it never reaches a
// division; the modification calculation is skipped while one of them holds it.
inline constexpr float kZeroPlaceholder = 0.000001f;

// The program's value of pi: the float nearest 3.1416, not the full-precision constant.
inline constexpr float kPi = 3.1416f;

}  // namespace nelto
