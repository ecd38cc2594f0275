#pragma once
// The measurement calculation: the coil's inductance and losses from a series-resonance notch.
//
// The coil and a known capacitor form a series circuit across a 50 ohm line; at resonance the
// circuit is a pure resistance R total, and the notch depth A gives it. The capacitor's
// reactance at f is the coil's; the capacitor's own loss is X / Qc, the rest of R total is the
// coil's series loss Rs.
//
// Use (the measurement stage): call calculateMeasurement with the stored inputs, store the
// returned inputs back (zero values are replaced by placeholders, and the replaced values are
// shown, used by the modification and kept), keep the results, and show each shown result as
// its value, or as a marked field when it is empty. A faulted measurement does not go on to
// the modification calculation.

#include "calc/coil_inputs.h"
#include "calc/fixture.h"

namespace nelto {

// What one measurement calculation gives. Every result is a CalcValue: empty when it could not
// be computed (for example R total for a notch depth of 1E-30 dB, whose power of ten is exactly
// 1), and then everything computed from it is empty while the other results keep their values.
struct MeasurementResults {
    CalcValue l;       // inductance in nH; also the measured L of the modification
    CalcValue rTotal;  // resistance of the series circuit at resonance, ohm (not shown)
    CalcValue x;       // the capacitor's reactance at f, ohm
    CalcValue rc;      // the capacitor's loss resistance, ohm (not shown)
    CalcValue rs;      // the coil's series loss resistance, ohm
    CalcValue q;       // the coil's quality factor
    CalcValue rp;      // the coil's equivalent parallel resistance, kohm

    // True when any result is empty: the calculation's outcome is then Faulted.
    bool faulted() const;
    friend bool operator==(const MeasurementResults&, const MeasurementResults&) = default;
};

// The inputs as the calculation used them, and its results.
struct MeasurementCalculation {
    CoilInputs inputs;  // the given inputs with A, C, f and Qc placeholders put in
    MeasurementResults results;
};

// Replaces a zero A, C or f by kZeroPlaceholder and a zero Qc by 10000, then computes L, R total,
// X, Rc, Rs, Q and Rp. Pure; never throws.
//
// In the shunt fixture (the default, on a 50 ohm line) R total = 25 / (10^(A/20) - 1), and more
// generally (Z0 / 2) / (10^(A/20) - 1); Rc = X / Qc, Rs = R total - Rc, Q = X / Rs,
// Rp = (X^2 / Rs + Rs) / 1000. In the series fixture the circuit is a trap whose parallel
// resistance is R total = 2 Z0 (10^(A/20) - 1); the capacitor's loss is the parallel resistance
// Rc = X Qc, the coil's own parallel resistance is R total Rc / (Rc - R total), shown as Rp in
// kohm, Q = Rp / X and Rs = X^2 / Rp.
MeasurementCalculation calculateMeasurement(const CoilInputs& inputs, const Fixture& fixture = {});

}  // namespace nelto
