#pragma once
// Sweep files made from the circuit of a measurement, written out here from first principles
// (complex impedances, nothing of the program's own arithmetic): the shunt fixture's series
// circuit and the series fixture's trap as S21, the series circuit's own S11, a coil with its
// own capacitance, and fixed-seed noise on the level. Each file is written as an analyser would
// write it: Touchstone 1 or 2 in any unit and format, or two columns with a header.

#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace nelto::testing {

using Complex = std::complex<double>;

// The circuit that makes a sweep: a coil of L (with Cs across it) and loss R, the capacitor C.
struct SweepCircuit {
    double henries = 2672.8e-9;
    double farads = 47e-12;
    double ohms = 2.7778;   // the shunt fixture's series R, or the trap's parallel R
    double selfFarads = 0;  // the coil's own capacitance, across L alone
    double z0 = 50;         // the fixture's line
    bool series = false;    // the series fixture (a trap in the line)

    // Where the reactance of the series circuit crosses zero: w^2 L (C + Cs) = 1.
    double resonanceHz() const {
        return 1 / (2 * std::numbers::pi * std::sqrt(henries * (farads + selfFarads)));
    }
    // The impedance of the coil alone: jwL, with Cs across it.
    Complex coil(double hz) const {
        const double w = 2 * std::numbers::pi * hz;
        const Complex l(0, w * henries);
        if (selfFarads == 0) return l;
        return l / (1.0 + l * Complex(0, w * selfFarads));
    }
    Complex capacitor(double hz) const {
        return Complex(0, -1 / (2 * std::numbers::pi * hz * farads));
    }
    // The shunt fixture's series circuit: R + coil + capacitor.
    Complex seriesCircuit(double hz) const { return ohms + coil(hz) + capacitor(hz); }
    // The trap: R, the coil and C in parallel.
    Complex trap(double hz) const {
        return 1.0 / (1.0 / ohms + 1.0 / coil(hz) + 1.0 / capacitor(hz));
    }
    // S21 of the fixture, and S11 at its input.
    Complex s21(double hz) const {
        if (series) return 2 * z0 / (2 * z0 + trap(hz));
        const Complex z = seriesCircuit(hz);
        return 2.0 * z / (2.0 * z + z0);
    }
    Complex s11(double hz) const {
        if (series) return trap(hz) / (trap(hz) + 2 * z0);
        const Complex z = seriesCircuit(hz);
        return -z0 / (2.0 * z + z0);
    }
    // S11 of the series circuit itself on an analyser's port of reference z0 (a one-port file).
    Complex ownS11(double hz) const {
        const Complex z = seriesCircuit(hz);
        return (z - z0) / (z + z0);
    }
    // The notch's depth: -20 log10 |S21| at resonance.
    double depthDb() const { return -20 * std::log10(std::abs(s21(resonanceHz()))); }
};

// One sample of a sweep: the parameter the file carries for each frequency.
struct SweepPoint {
    double hz;
    Complex s11, s21;
};

// The sweep from `from` to `to` Hz in steps of `step`, with noise of `noiseDb` (standard
// deviation, dB) on the magnitudes and the matching phase noise, from a fixed seed.
inline std::vector<SweepPoint> sweepOf(const SweepCircuit& circuit, double from, double to,
                                       double step, double noiseDb = 0, unsigned seed = 27) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, noiseDb > 0 ? noiseDb : 1);
    const auto noisy = [&](Complex s) {
        if (noiseDb <= 0) return s;
        const double db = noise(random);
        const double radians = noise(random) * std::log(10.0) / 20;
        return s * std::polar(std::pow(10.0, db / 20), radians);
    };
    std::vector<SweepPoint> points;
    const long count = std::lround((to - from) / step);
    for (long i = 0; i <= count; ++i) {
        const double hz = from + static_cast<double>(i) * step;
        points.push_back({hz, noisy(circuit.s11(hz)), noisy(circuit.s21(hz))});
    }
    return points;
}

// A one-port sweep of the series circuit itself: the s11 of each point is its own S11.
inline std::vector<SweepPoint> ownReflectionOf(const SweepCircuit& circuit, double from, double to,
                                               double step, double noiseDb = 0) {
    std::vector<SweepPoint> points = sweepOf(circuit, from, to, step, noiseDb);
    std::mt19937 random(91);
    std::normal_distribution<double> noise(0, noiseDb > 0 ? noiseDb : 1);
    for (SweepPoint& p : points) {
        p.s11 = circuit.ownS11(p.hz);
        if (noiseDb > 0) {
            p.s11 *=
                std::polar(std::pow(10.0, noise(random) / 20), noise(random) * std::log(10.0) / 20);
        }
    }
    return points;
}

inline std::string numberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

// A complex value as a Touchstone pair in a format: "DB", "MA" or "RI".
inline std::string pairText(Complex s, const std::string& format) {
    if (format == "RI") return numberText(s.real()) + " " + numberText(s.imag());
    const double degrees = std::arg(s) * 180 / std::numbers::pi;
    if (format == "DB") return numberText(20 * std::log10(std::abs(s))) + " " + numberText(degrees);
    return numberText(std::abs(s)) + " " + numberText(degrees);
}

// The unit of a name in any case: Hz, kHz, MHz or GHz.
inline double hertzPerUnit(std::string unit) {
    for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (unit == "khz") return 1e3;
    if (unit == "mhz") return 1e6;
    if (unit == "ghz") return 1e9;
    return 1;
}

// A version 1 Touchstone file of one or two ports; an empty option line leaves it out.
inline std::string touchstone1(const std::vector<SweepPoint>& points, int ports,
                               const std::string& unit, const std::string& format,
                               double reference = 50, bool optionLine = true) {
    std::string out = "! made from the circuit by the tests\n";
    if (optionLine) out += "# " + unit + " S " + format + " R " + numberText(reference) + "\n";
    const double per = hertzPerUnit(optionLine ? unit : "GHz");
    for (const SweepPoint& p : points) {
        out += numberText(p.hz / per) + " " + pairText(p.s11, format);
        if (ports == 2) {
            out += " " + pairText(p.s21, format) + " " + pairText(p.s21, format) + " " +
                   pairText(p.s11, format);
        }
        out += "\n";
    }
    return out;
}

// A version 2 Touchstone file of two ports in the order 12_21 (S12 before S21).
inline std::string touchstone2(const std::vector<SweepPoint>& points, const std::string& unit,
                               const std::string& format, double reference = 50) {
    std::string out = "[Version] 2.0\n# " + unit + " S " + format + " R 50\n";
    out += "[Number of Ports] 2\n[Two-Port Data Order] 12_21\n";
    out += "[Number of Frequencies] " + std::to_string(points.size()) + "\n";
    out += "[Reference] " + numberText(reference) + " " + numberText(reference) + "\n";
    out += "[Network Data]\n";
    const double per = hertzPerUnit(unit);
    for (const SweepPoint& p : points) {
        // S12 is written as 1, no notch at all, so that a reader that took it for S21 would
        // find none.
        out += numberText(p.hz / per) + " " + pairText(p.s11, format) + " " +
               pairText(Complex(1, 0), format) + " " + pairText(p.s21, format) + " " +
               pairText(p.s11, format) + "\n";
    }
    return out + "[End]\n";
}

// Two columns: a header naming the unit, then frequency and level in dB, with the separator
// and, for a ';' or tab, the decimal comma.
inline std::string columns(const std::vector<SweepPoint>& points, const std::string& unit,
                           char separator, bool decimalComma = false) {
    const std::string gap = separator == ' ' ? "  " : std::string(1, separator);
    std::string out = "Frequency (" + unit + ")" + gap + "Level (dB)\n";
    const double per = hertzPerUnit(unit);
    for (const SweepPoint& p : points) {
        std::string line =
            numberText(p.hz / per) + gap + numberText(20 * std::log10(std::abs(p.s21)));
        if (decimalComma) {
            for (char& c : line) c = c == '.' ? ',' : c;
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace nelto::testing
