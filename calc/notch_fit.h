#pragma once
// The notch of a sweep, fitted with the model of its measurement.
//
// The model: the circuit with the typed series capacitance C and the fit's inductance L and
// resistance R, in its fixture on a line of impedance Z0. The shunt fixture's series circuit
// Z = R + j (w L - 1 / (w C)) across the line gives |S21| = |2 Z / (2 Z + Z0)|; the series
// fixture's trap, 1 / Z = 1 / R + j (w C - 1 / (w L)) in the line, gives |S21| = |2 Z0 / (2 Z0 +
// Z)|. The fit minimises the squares of the level's residuals in dB, with the level of the line
// without the circuit as a free offset, over the resonance f0 = 1 / (2 pi sqrt(L C)) (so L),
// R and the offset: a damped Gauss-Newton (Levenberg-Marquardt) on ln f0, ln R and the offset,
// whose normal equations are a 3 x 3 system.
//
// A one-port sweep holds the circuit's own impedance (S11 of the series circuit): R and L follow
// from Z near the resonance by weighted linear least squares, Re Z = R and
// Im Z + 1 / (w C) = w L, each sample weighted by how much of S11 its impedance stands for.

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "calc/fixture.h"

namespace nelto {

// A sample of a notch: the frequency, Hz, and the level, dB.
struct NotchSample {
    double hz = 0;
    double db = 0;
};

// A sample of a one-port sweep: the frequency, Hz, and the series circuit's impedance, ohm.
struct ImpedanceSample {
    double hz = 0;
    std::complex<double> z;
};

// What the fit knows of the circuit: its fixture and the series capacitance, pF.
struct NotchCircuit {
    Fixture fixture;
    double capacitancePf = 0;
};

// What a fit found.
struct NotchFit {
    double hz = 0;       // the resonance, the notch's bottom, Hz
    double r = 0;        // the fixture's R total at resonance, ohm
    double nh = 0;       // the inductance that resonates there with C, nH
    double depthDb = 0;  // A: the depth of the fitted notch below the line (for a one-port:
                         // the depth the shunt fixture would show)
    std::optional<double> offsetDb;  // the line's level; none for a one-port, which has no line
    double residualDb = 0;           // the root of the mean square residual, dB
    std::int64_t samples = 0;        // how many samples the fit took
    std::int64_t inNotch = 0;        // of them, how many lie within 3 dB of the fitted bottom
    std::optional<double> widthHz;   // the width of the notch 3 dB above its bottom, where it
                                     // is deeper than 3 dB
    int iterations = 0;
};

enum class NotchFitFault {
    None,
    TooFewSamples,  // fewer samples than kFewestFitSamples
    NotPositive,    // C is not above 0, or the fit gives no positive R or L
    NotConverged,   // the iteration did not settle
};

// The fault in words; empty for None.
std::string_view notchFitFaultMessage(NotchFitFault fault);

// The fewest samples a fit takes: one more than its three unknowns.
inline constexpr std::size_t kFewestFitSamples = 4;

struct NotchFitResult {
    NotchFitFault fault = NotchFitFault::None;
    NotchFit fit;  // when fault is None
};

// The doubts about a fit, each a plain rule:
// - fewer than kFewestInNotch samples within 3 dB of the bottom: a sharp notch swept coarsely,
//   so that its depth rests on few samples;
// - a residual above a tenth of the depth or above kPoorFitDb: the sweep is not the notch of
//   this circuit in this fixture (another fixture, another C or Z0, an uncalibrated sweep);
// - a line's level more than kLargeOffsetDb away from 0 dB, for a sweep that should be
//   calibrated (a Touchstone S21).
inline constexpr std::int64_t kFewestInNotch = 5;
inline constexpr double kPoorFitDb = 1;
inline constexpr double kLargeOffsetDb = 1;
bool underSampled(const NotchFit& fit);
bool poorFit(const NotchFit& fit);
bool largeOffset(const NotchFit& fit);

// The model's level relative to the line, dB (0 or below), at hz for a resonance and R total.
double notchModelDb(const NotchCircuit& circuit, double resonanceHz, double r, double hz);
// The depth of the notch of a resistance R total in a fixture, dB: for the shunt fixture
// 20 log10((2 R + Z0) / (2 R)), for the series fixture 20 log10((2 Z0 + R) / (2 Z0)).
double notchDepthDb(const Fixture& fixture, double r);

// Fits the notch to samples of the level in rising frequency. Pure; never throws.
NotchFitResult fitNotch(std::span<const NotchSample> samples, const NotchCircuit& circuit);

// The impedance that a reflection S11 against a reference resistance stands for:
// Z0 (1 + S11) / (1 - S11); infinite for S11 = 1.
std::complex<double> impedanceOfReflection(std::complex<double> s11, double referenceOhm);
// The level, dB, the shunt fixture on a line of z0 shows for a circuit of impedance z:
// 20 log10 |2 z / (2 z + z0)|; 0 for an infinite one.
double shuntLevelDb(std::complex<double> z, double z0);

// Fits R and L to the impedance of a series circuit near its resonance, measured against the
// reference resistance of the analyser's port; the depth and the residual are those the shunt
// fixture on the circuit's line would show. Pure; never throws.
NotchFitResult fitImpedance(std::span<const ImpedanceSample> samples, const NotchCircuit& circuit,
                            double referenceOhm);

}  // namespace nelto
