#pragma once
// The coil's own capacitance from two notches measured with two series capacitors.
//
// The measurement takes the coil's self-capacitance Cs as negligible. It is not: Cs lies in
// parallel with the coil, and seen from the series capacitor the coil resonates as if Cs were
// added to C. At each notch 1 / f^2 = 4 pi^2 L (C + Cs), so two notches f1 with C1 and f2 with
// C2 on the same coil give both unknowns:
//
//   Cs   = (f2^2 C2 - f1^2 C1) / (f1^2 - f2^2)                  pF
//   L    = 10^9 / (4 pi^2 f1^2 (C1 + Cs))                        nH, Cs taken out
//   f_sr = f1 sqrt((C1 + Cs) / Cs)  =  1 / (2 pi sqrt(L Cs))     MHz, the self-resonance
//
// with f in MHz and C in pF, pi the program's 3.1416 as in the measurement, each result rounded
// to 32 bits when stored and used so by the next line.

#include <string_view>

#include "calc/calc_value.h"

namespace nelto {

// One notch of the series circuit: its frequency in MHz and the series capacitance in pF.
struct Notch {
    float f = 0;
    float c = 0;
};

// Readings from which no self-capacitance follows.
enum class NotchFault {
    None,
    NotPositive,        // a frequency or a capacitance is 0 or negative
    EqualFrequencies,   // both notches at one frequency: no second equation
    EqualCapacitances,  // one capacitance for both notches: no second equation
    Inconsistent,       // the readings give a negative self-capacitance
};

// The fault in words, as a user reads it; empty for None.
std::string_view notchFaultMessage(NotchFault fault);

// What two notches give. After a NotchFault no result is calculated; otherwise each result has
// a value or its own calculation fault (a self-capacitance of exactly 0 leaves the
// self-resonance without a value: a divisor of exactly zero).
struct SelfCapacitance {
    NotchFault fault = NotchFault::None;
    CalcValue cs;     // the coil's self-capacitance, pF
    CalcValue l;      // the coil's inductance with Cs taken out, nH
    CalcValue fSelf;  // the coil's self-resonant frequency, MHz

    // True when the readings faulted or a result has no value.
    bool faulted() const;
    friend bool operator==(const SelfCapacitance&, const SelfCapacitance&) = default;
};

// Cs, L and the self-resonance from two notches of the same coil. Pure; never throws.
SelfCapacitance calculateSelfCapacitance(Notch first, Notch second);

}  // namespace nelto
