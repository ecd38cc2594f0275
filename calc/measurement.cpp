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

// 25 ohm (the line seen from the circuit) over the voltage ratio of the notch, less one.
Exact totalResistance(double a) {
    return divide(25, std::pow(10.0, a / 20) - 1);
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

}  // namespace

bool MeasurementResults::faulted() const {
    return !(l && rTotal && x && rc && rs && q && rp);
}

MeasurementCalculation calculateMeasurement(const CoilInputs& inputs) {
    const CoilInputs in = withPlaceholders(inputs);
    MeasurementResults r;
    r.l = evaluate(resonantInductance, in.f, in.c);
    r.rTotal = evaluate(totalResistance, in.a);
    r.x = evaluate(reactance, in.c, in.f);
    r.rc = evaluate(divide, r.x, in.qc);
    r.rs = evaluate([](double total, double rc) { return total - rc; }, r.rTotal, r.rc);
    r.q = evaluate(divide, r.x, r.rs);
    r.rp = evaluate(parallelResistance, r.x, r.rs);
    return {in, r};
}

}  // namespace nelto
