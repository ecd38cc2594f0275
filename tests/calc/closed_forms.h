#pragma once
// The coil's results in closed form, in double, as the notch method and the single-layer coil
// formula give them on paper, and their bands and shares by a plain loop over every corner of
// the tolerance box: the independent figures the bands are checked against. No code of calc/ is
// used but the types that carry the readings in.

#include <array>
#include <cmath>
#include <cstdint>

#include "calc/coil_inputs.h"
#include "calc/tolerances.h"

namespace calc_test {

// The program's pi (the notch method's published constant 3.1416), so that the figures differ
// from the program's by the rounding of its 32-bit values only.
inline constexpr double kPiOfTheMethod = 3.1416;

// The nine readings, in the order of nelto::Reading.
using ReadingValues = std::array<double, 9>;

inline ReadingValues readingValues(const nelto::CoilInputs& in) {
    return {in.f, in.c, in.a, in.qc, in.newF, in.newC, in.oldN, in.di, in.l};
}

// The ten banded results, in the order of nelto::Result.
using ResultValues = std::array<double, 10>;

// 1 / (4 pi^2 f^2 C) in nH for f in MHz and C in pF.
inline double resonantNanohenry(double f, double c) {
    return 1e9 / (4 * kPiOfTheMethod * kPiOfTheMethod * f * f * c);
}

// The single-layer coil's inductance in uH with d and l in inches: d^2 n^2 / (18 d + 40 l).
inline double shortCoilMicrohenry(double n, double dInches, double lInches) {
    return dInches * dInches * n * n / (18 * dInches + 40 * lInches);
}

// Every result at the readings r: L, Q, X, Rs, Rp of the notch; L new, the toroid's turns, k and
// the cylinder coil's turns and length, the last two solving the scaled formula for n exactly
// (the program iterates to within 0.5 % of L new).
inline ResultValues closedForms(const ReadingValues& r) {
    const double f = r[0], c = r[1], a = r[2], qc = r[3], newF = r[4], newC = r[5], n = r[6],
                 di = r[7], len = r[8];
    const double l = resonantNanohenry(f, c);
    const double rTotal = 25 / (std::pow(10.0, a / 20) - 1);
    const double x = 1e6 / (2 * kPiOfTheMethod * f * c);
    const double rs = rTotal - x / qc;
    const double lNew = resonantNanohenry(newF, newC);
    const double d = di / 25.4, perTurn = len / n / 25.4;
    // k: the measured L (uH) over the formula's L for the coil as measured.
    const double k = l / 1000 / shortCoilMicrohenry(n, d, len / 25.4);
    // k d^2 n^2 = L new (18 d + 40 p n), solved for n > 0.
    const double qa = k * d * d, qb = 40 * perTurn * lNew / 1000, qcoef = 18 * d * lNew / 1000;
    const double cylN = (qb + std::sqrt(qb * qb + 4 * qa * qcoef)) / (2 * qa);
    return {l,
            x / rs,
            x,
            rs,
            (x * x / rs + rs) / 1000,
            lNew,
            std::sqrt(lNew / l) * n,
            k,
            cylN,
            cylN * perTurn * 25.4};
}

// One end of a reading's tolerance, formed in double and stored as a float, as the tolerance
// is defined: v (1 -+ t / 100) for a relative one, v -+ t for an absolute one.
inline double endOf(double value, double tolerance, nelto::ToleranceKind kind, int sign) {
    const double end = kind == nelto::ToleranceKind::Relative ? value * (1 + sign * tolerance / 100)
                                                              : value + sign * tolerance;
    return static_cast<float>(end);
}

struct ClosedBands {
    ResultValues low, high;
};

// The lowest and highest closed-form value of each result over every corner of all nine
// readings (a reading without a tolerance stays at its value), and at the readings themselves.
inline ClosedBands closedBands(const nelto::CoilInputs& in, const nelto::Tolerances& t) {
    const ReadingValues values = readingValues(in);
    ClosedBands bands{closedForms(values), closedForms(values)};
    for (std::uint32_t mask = 0; mask < (1U << 9); ++mask) {
        ReadingValues corner = values;
        for (std::size_t i = 0; i < 9; ++i) {
            corner[i] =
                endOf(values[i], t.values[i], nelto::kReadings[i].kind, (mask >> i) & 1U ? 1 : -1);
        }
        const ResultValues r = closedForms(corner);
        for (std::size_t j = 0; j < r.size(); ++j) {
            bands.low[j] = std::min(bands.low[j], r[j]);
            bands.high[j] = std::max(bands.high[j], r[j]);
        }
    }
    return bands;
}

// Half the change of each result between the two ends of reading i's tolerance alone (and the
// result itself, between them), relative to the result.
inline ResultValues closedShares(const nelto::CoilInputs& in, const nelto::Tolerances& t,
                                 std::size_t i) {
    const ReadingValues values = readingValues(in);
    const ResultValues own = closedForms(values);
    ResultValues low = own, high = own, shares{};
    for (const int sign : {-1, 1}) {
        ReadingValues corner = values;
        corner[i] = endOf(values[i], t.values[i], nelto::kReadings[i].kind, sign);
        const ResultValues r = closedForms(corner);
        for (std::size_t j = 0; j < r.size(); ++j) {
            low[j] = std::min(low[j], r[j]);
            high[j] = std::max(high[j], r[j]);
        }
    }
    for (std::size_t j = 0; j < shares.size(); ++j) {
        shares[j] = (high[j] - low[j]) / 2 / std::fabs(own[j]);
    }
    return shares;
}

}  // namespace calc_test
