/*
 * Derives a coil's self-capacitance, inductance and self-resonance from two notch readings. The
 * readings are checked first, and a fault there ends the calculation before any division. The
 * self-capacitance is computed next, because the other two results use its stored value together
 * with the first notch alone.
 */
#include "calc/self_capacitance.h"

#include "calc/formula.h"

namespace nelto {
namespace {

using namespace formula;

// (f2^2 C2 - f1^2 C1) / (f1^2 - f2^2): the capacitance that makes both notches one inductance.
Exact selfCapacitance(double f1, double c1, double f2, double c2) {
    // Readings of 10 MHz with 100 pF and 5 MHz with 475 pF give (11875 - 10000) / (100 - 25) = 25
    // pF.
    return divide(square(f2) * c2 - square(f1) * c1, square(f1) - square(f2));
}

// The inductance that resonates with C + Cs at f, in nH.
Exact inductance(double f, double c, double cs) {
    return resonantInductance(f, c + cs);
}

// f sqrt((C + Cs) / Cs): where Cs alone resonates with the coil.
Exact selfResonance(double f, double c, double cs) {
    const Exact ratio = divide(c + cs, cs);
    if (!ratio) return ratio;
    const Exact root = squareRoot(*ratio);
    if (!root) return root;
    return f * *root;
}

NotchFault readingFault(Notch first, Notch second) {
    // Negated so that a NaN, which is not above 0 either, is refused too.
    if (!(first.f > 0 && first.c > 0 && second.f > 0 && second.c > 0)) {
        return NotchFault::NotPositive;
    }
    if (first.f == second.f) return NotchFault::EqualFrequencies;
    // Equal capacitances C would give Cs = -C at whatever frequencies, so without this test they
    // would be reported as Inconsistent.
    if (first.c == second.c) return NotchFault::EqualCapacitances;
    return NotchFault::None;
}

}  // namespace

std::string_view notchFaultMessage(NotchFault fault) {
    switch (fault) {
        case NotchFault::None:
            return "";
        case NotchFault::NotPositive:
            return "both notches need a frequency and a capacitance above 0";
        case NotchFault::EqualFrequencies:
            return "the two notches are at the same frequency";
        case NotchFault::EqualCapacitances:
            return "the two notches were measured with the same capacitance";
        case NotchFault::Inconsistent:
            return "inconsistent readings: they give a negative self-capacitance";
    }
    return "";
}

bool SelfCapacitance::faulted() const {
    return fault != NotchFault::None || !(cs && l && fSelf);
}

SelfCapacitance calculateSelfCapacitance(Notch first, Notch second) {
    SelfCapacitance r;
    r.fault = readingFault(first, second);
    if (r.fault != NotchFault::None) return r;
    const Exact cs = selfCapacitance(first.f, first.c, second.f, second.c);
    // Exactly 0 passes, and so does a Cs without a value, which then shows as empty results.
    if (cs && *cs < 0) {
        r.fault = NotchFault::Inconsistent;
        return r;
    }
    r.cs = store(cs);
    r.l = evaluate(inductance, first.f, first.c, r.cs);
    r.fSelf = evaluate(selfResonance, first.f, first.c, r.cs);
    return r;
}

}  // namespace nelto
