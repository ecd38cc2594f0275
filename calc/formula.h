#pragma once
// The arithmetic rules of the coil formulas; used only inside calc/.
//
// Every formula line is evaluated in double from float operands (inputs, stored results and
// the program's float constants) and rounded to float only where its named result is stored.
// A zero divisor, a negative square root or a stored value beyond the float range leaves the
// result empty with that fault, and every result computed from an empty one is empty as well
// (FromFault).

#include <cmath>

#include "calc/calc_value.h"
#include "calc/coil_inputs.h"

namespace nelto::formula {

// A formula's value before it is stored; empty after a zero divisor or a negative root.
using Exact = Calculated<double>;

// pi as the formulas see it: the stored float, widened.
inline constexpr double kPiWide = kPi;

// The smallest magnitude that rounds to an infinite float: FLT_MAX plus half its last unit.
inline constexpr double kFloatOverflow = 0x1.ffffffp+127;

// Rounds a value to float the way a named result is stored; empty when it leaves the range.
inline CalcValue store(double value) {
    if (!(std::fabs(value) < kFloatOverflow)) return CalcValue::faulted(CalcFault::OutOfRange);
    return static_cast<float>(value);
}
inline CalcValue store(const Exact& value) {
    return value ? store(*value) : CalcValue::faulted(value.fault());
}

// A square, positive for negative values too.
inline double square(double v) {
    return v * v;
}

// A quotient, tested for an exactly zero divisor first.
inline Exact divide(double numerator, double divisor) {
    if (divisor == 0.0) return Exact::faulted(CalcFault::ZeroDivisor);
    return numerator / divisor;
}

// A square root, tested for an argument below zero first.
inline Exact squareRoot(double v) {
    if (v < 0.0) return Exact::faulted(CalcFault::NegativeRoot);
    return std::sqrt(v);
}

// The inductance that resonates with C at f: 1 / (4 pi^2 f^2 C) in nH for f in MHz and C in pF,
// the product formed as ((f^2 pi^2) C) 4.
inline Exact resonantInductance(double f, double c) {
    return divide(1e9, square(f) * square(kPiWide) * c * 4);
}

// The inverse: the frequency in MHz at which an inductance in nH resonates with C in pF,
// sqrt(10^9 / (L C pi^2 4)); empty for a zero product, or a negative one under the root.
inline Exact resonantFrequency(double l, double c) {
    const Exact squared = divide(1e9, l * c * kPiWide * kPiWide * 4);
    if (!squared) return squared;
    return squareRoot(*squared);
}

// Whether an operand has a value, and the value widened to double.
inline bool present(float) {
    return true;
}
inline bool present(const CalcValue& v) {
    return v.has_value();
}
inline double widened(float v) {
    return v;
}
inline double widened(const CalcValue& v) {
    return *v;
}

// Evaluates one formula line on its operands widened to double and stores the result; empty
// when an operand is empty (FromFault) or the line faults (its fault). The line returns a double
// or an Exact.
template <typename Line, typename... Operands>
CalcValue evaluate(Line line, const Operands&... operands) {
    if (!(present(operands) && ...)) return CalcValue::faulted(CalcFault::FromFault);
    return store(Exact{line(widened(operands)...)});
}

}  // namespace nelto::formula
