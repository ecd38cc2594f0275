#include "calc/measurement.h"

#include <cmath>

#include "calc/formula.h"

namespace nelto {
namespace {

using namespace formula;

// Replaces each zero input, in this order, by the value it is calculated with.
CoilInputs withPlaceholders(CoilInputs in) {
    if (in.a == 0) in.a = kZeroPlaceholder;
    if (in.c == 0) in.c = kZeroPlaceholder;
    if (in.f == 0) in.f = kZeroPlaceholder;
    if (in.qc == 0) in.qc = 10000;
    return in;
}

// The shunt fixture: Z0 / 2 (the line seen from the circuit: 25 ohm on a 50 ohm line) over the
// voltage ratio of the notch, less one.
Exact shuntResistance(double a, double z0) {
    return divide(z0 / 2, std::pow(10.0, a / 20) - 1);
}

// The series fixture: the trap's parallel resistance, 2 Z0 times the voltage ratio less one.
double seriesResistance(double a, double z0) {
    return 2 * z0 * (std::pow(10.0, a / 20) - 1);
}

// The capacitor's reactance at f, in ohm.
Exact reactance(double c, double f) {
    return divide(1e6, c * f * kPiWide * 2);
}

// The series loss Rs as a parallel resistance in kohm: (X^2 / Rs + Rs) / 1000.
Exact parallelResistance(double x, double rs) {
    const Exact ratio = divide(square(x), rs);
    if (!ratio) return ratio;
    return (*ratio + rs) / 1000;
}

// The losses of a trap: the coil's parallel resistance (kohm) once the capacitor's parallel loss
// X Qc is taken out of R total, its Q and its series loss.
void seriesLosses(MeasurementResults& r, float qc) {
    r.rc = evaluate([](double x, double q) { return x * q; }, r.x, qc);
    r.rp = evaluate(
        [](double total, double rc) -> Exact {
            const Exact coil = divide(total * rc, rc - total);
            if (!coil) return coil;
            return *coil / 1000;
        },
        r.rTotal, r.rc);
    r.q = evaluate([](double rp, double x) { return divide(rp * 1000, x); }, r.rp, r.x);
    r.rs = evaluate([](double x, double rp) { return divide(square(x), rp * 1000); }, r.x, r.rp);
}

}  // namespace

bool MeasurementResults::faulted() const {
    return !(l && rTotal && x && rc && rs && q && rp);
}

MeasurementCalculation calculateMeasurement(const CoilInputs& inputs, const Fixture& fixture) {
    const CoilInputs in = withPlaceholders(inputs);
    MeasurementResults r;
    r.l = evaluate(resonantInductance, in.f, in.c);
    r.x = evaluate(reactance, in.c, in.f);
    if (fixture.kind == FixtureKind::Series) {
        r.rTotal = evaluate(seriesResistance, in.a, fixture.z0);
        seriesLosses(r, in.qc);
        return {in, r};
    }
    r.rTotal = evaluate(shuntResistance, in.a, fixture.z0);
    r.rc = evaluate(divide, r.x, in.qc);
    r.rs = evaluate([](double total, double rc) { return total - rc; }, r.rTotal, r.rc);
    r.q = evaluate(divide, r.x, r.rs);
    r.rp = evaluate(parallelResistance, r.x, r.rs);
    return {in, r};
}

}  // namespace nelto
