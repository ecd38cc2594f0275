#include "calc/notch_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace nelto {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kFaradsPerPicofarad = 1e-12;
constexpr double kDbPerNeper = 20 / std::numbers::ln10;  // 10 log10 of a power, per ln
constexpr double kPowerDb = 10 / std::numbers::ln10;
// The notch's bottom "within 3 dB": half the power.
constexpr double kInNotchDb = 3;
constexpr int kMostIterations = 200;

// The three unknowns: ln f0, ln R and the line's level.
using Params = std::array<double, 3>;

// The terms of the model at one frequency. Both fixtures give the same form,
// |S21|^2 = (a^2 + b^2) / ((a + c)^2 + b^2): for the shunt fixture a = 2 R, b = 2 X, c = Z0; for
// the series fixture a = 2 Z0 / R, b = 2 Z0 B, c = 1 (B the trap's susceptance).
class Model {
  public:
    Model(const NotchCircuit& circuit, double resonanceHz, double r)
        : series_(circuit.fixture.kind == FixtureKind::Series),
          z0_(circuit.fixture.z0),
          farads_(circuit.capacitancePf * kFaradsPerPicofarad),
          w0_(kTwoPi * resonanceHz) {
        a_ = series_ ? 2 * z0_ / r : 2 * r;
        c_ = series_ ? 1 : z0_;
        // b = k (w^2 - w0^2) / w.
        k_ = series_ ? 2 * z0_ * farads_ : 2 / (w0_ * w0_ * farads_);
    }

    double a() const { return a_; }
    double c() const { return c_; }
    double b(double w) const { return k_ * (w * w - w0_ * w0_) / w; }
    // d a / d ln R and d b / d ln f0.
    double aPerLnR() const { return series_ ? -a_ : a_; }
    double bPerLnF(double w) const { return series_ ? -2 * k_ * w0_ * w0_ / w : -2 * k_ * w; }
    // The level relative to the line at w, dB.
    double db(double w) const {
        const double bw = b(w);
        return kPowerDb * std::log((a_ * a_ + bw * bw) / ((a_ + c_) * (a_ + c_) + bw * bw));
    }
    double depthDb() const { return kDbPerNeper * std::log((a_ + c_) / a_); }
    // The width in w between the points 3 dB above the bottom, where the notch is deeper.
    std::optional<double> widthW() const {
        const double bottom = a_ * a_ / ((a_ + c_) * (a_ + c_));
        const double half = 1 - 2 * bottom;
        if (!(half > 0)) return std::nullopt;
        // |b| = a / sqrt(1 - 2 m) there, and w+ - w- is that |b| over k.
        return a_ / std::sqrt(half) / k_;
    }

  private:
    bool series_;
    double z0_, farads_, w0_;
    double a_ = 0, c_ = 0, k_ = 0;
};

Model modelOf(const NotchCircuit& circuit, const Params& p) {
    return Model(circuit, std::exp(p[0]), std::exp(p[1]));
}

// The sum of squared residuals and, with the Jacobian, the normal equations J^T J and J^T r.
struct Sums {
    double cost = 0;
    std::array<double, 9> jtj{};
    std::array<double, 3> jtr{};
};

Sums sumsOf(std::span<const NotchSample> samples, const NotchCircuit& circuit, const Params& p) {
    const Model model = modelOf(circuit, p);
    const double a = model.a(), c = model.c();
    const double aPerLnR = model.aPerLnR();
    Sums s;
    for (const NotchSample& sample : samples) {
        const double w = kTwoPi * sample.hz;
        const double b = model.b(w);
        const double d = a * a + b * b;
        const double e = (a + c) * (a + c) + b * b;
        const double residual = p[2] + kPowerDb * std::log(d / e) - sample.db;
        const double perA = kPowerDb * (2 * a / d - 2 * (a + c) / e);
        const double perB = kPowerDb * 2 * b * (1 / d - 1 / e);
        const std::array<double, 3> j{perB * model.bPerLnF(w), perA * aPerLnR, 1};
        s.cost += residual * residual;
        for (std::size_t row = 0; row < 3; ++row) {
            s.jtr[row] += j[row] * residual;
            for (std::size_t col = 0; col < 3; ++col) s.jtj[row * 3 + col] += j[row] * j[col];
        }
    }
    return s;
}

// Solves the damped normal equations (J^T J + lambda diag(J^T J)) x = -J^T r by Cholesky; nothing
// when the matrix is not positive definite.
std::optional<Params> dampedStep(const Sums& s, double lambda) {
    std::array<double, 9> m = s.jtj;
    for (std::size_t i = 0; i < 3; ++i) m[i * 3 + i] *= 1 + lambda;
    std::array<double, 9> l{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double sum = m[i * 3 + j];
            for (std::size_t k = 0; k < j; ++k) sum -= l[i * 3 + k] * l[j * 3 + k];
            if (i == j) {
                if (!(sum > 0)) return std::nullopt;
                l[i * 3 + i] = std::sqrt(sum);
            } else {
                l[i * 3 + j] = sum / l[j * 3 + j];
            }
        }
    }
    Params y{}, x{};
    for (std::size_t i = 0; i < 3; ++i) {
        double sum = -s.jtr[i];
        for (std::size_t k = 0; k < i; ++k) sum -= l[i * 3 + k] * y[k];
        y[i] = sum / l[i * 3 + i];
    }
    for (std::size_t i = 3; i-- > 0;) {
        double sum = y[i];
        for (std::size_t k = i + 1; k < 3; ++k) sum -= l[k * 3 + i] * x[k];
        x[i] = sum / l[i * 3 + i];
    }
    return x;
}

// No step takes the resonance more than 10 % or R more than a factor e^2 at once, so that a
// wild step cannot throw the iteration out of the notch.
Params limited(Params step) {
    step[0] = std::clamp(step[0], -0.1, 0.1);
    step[1] = std::clamp(step[1], -2.0, 2.0);
    return step;
}

// The resistance of a notch's depth in a fixture.
double resistanceOfDepth(const Fixture& fixture, double depthDb) {
    const double ratio = std::pow(10.0, depthDb / 20) - 1;
    return fixture.kind == FixtureKind::Series ? 2 * fixture.z0 * ratio : fixture.z0 / 2 / ratio;
}

// At most about `most` of the samples, evenly spread, the deepest among them.
constexpr std::size_t kStartSamples = 2048;
std::vector<NotchSample> thinned(std::span<const NotchSample> samples, std::size_t most) {
    const std::size_t stride = std::max<std::size_t>(1, samples.size() / most);
    const auto low =
        std::min_element(samples.begin(), samples.end(),
                         [](const NotchSample& x, const NotchSample& y) { return x.db < y.db; });
    std::vector<NotchSample> few;
    for (std::size_t i = static_cast<std::size_t>(low - samples.begin()) % stride;
         i < samples.size(); i += stride) {
        few.push_back(samples[i]);
    }
    return few;
}

// The start: the line's level is the highest sample's, R that of the deepest sample's depth, and
// the resonance the best of a few frequencies around the deepest sample.
Params startOf(std::span<const NotchSample> samples, const NotchCircuit& circuit) {
    const auto [low, high] =
        std::minmax_element(samples.begin(), samples.end(),
                            [](const NotchSample& x, const NotchSample& y) { return x.db < y.db; });
    const double depth = std::max(high->db - low->db, 0.1);
    const std::size_t k = static_cast<std::size_t>(low - samples.begin());
    const double from = samples[k == 0 ? 0 : k - 1].hz;
    const double to = samples[std::min(k + 1, samples.size() - 1)].hz;
    Params best{std::log(low->hz), std::log(resistanceOfDepth(circuit.fixture, depth)), high->db};
    // The tries look at every n-th sample only: a start needs no more than the notch's shape.
    const std::vector<NotchSample> few = thinned(samples, kStartSamples);
    double bestCost = sumsOf(few, circuit, best).cost;
    constexpr int kTries = 16;
    for (int i = 0; i <= kTries; ++i) {
        Params p = best;
        p[0] = std::log(from + (to - from) * i / kTries);
        const double cost = sumsOf(few, circuit, p).cost;
        if (cost < bestCost) {
            bestCost = cost;
            best = p;
        }
    }
    return best;
}

struct Iteration {
    Params p;
    double cost;
    int iterations;
    bool settled;
};

Iteration iterate(std::span<const NotchSample> samples, const NotchCircuit& circuit, Params p) {
    Sums s = sumsOf(samples, circuit, p);
    double lambda = 1e-3;
    for (int i = 1; i <= kMostIterations; ++i) {
        const std::optional<Params> step = dampedStep(s, lambda);
        if (!step) {
            lambda *= 10;
            if (lambda > 1e16) return {p, s.cost, i, true};
            continue;
        }
        const Params d = limited(*step);
        const Params q{p[0] + d[0], p[1] + d[1], p[2] + d[2]};
        const Sums t = sumsOf(samples, circuit, q);
        if (!(t.cost < s.cost)) {
            lambda *= 10;
            // No step lowers the cost any more: the minimum, to the arithmetic's precision.
            if (lambda > 1e16) return {p, s.cost, i, true};
            continue;
        }
        const double gain = s.cost - t.cost;
        p = q;
        s = t;
        lambda = std::max(lambda / 10, 1e-12);
        const bool small = std::fabs(d[0]) < 1e-13 && std::fabs(d[1]) < 1e-10;
        if (small || gain <= 1e-10 * s.cost) return {p, s.cost, i, true};
    }
    return {p, s.cost, kMostIterations, false};
}

std::int64_t samplesWithin(std::span<const double> levels, double bottom) {
    return std::count_if(levels.begin(), levels.end(),
                         [bottom](double db) { return db <= bottom + kInNotchDb; });
}

}  // namespace

std::string_view notchFitFaultMessage(NotchFitFault fault) {
    switch (fault) {
        case NotchFitFault::None:
            return "";
        case NotchFitFault::TooFewSamples:
            return "too few samples for a fit";
        case NotchFitFault::NotPositive:
            return "no circuit of positive C, L and R fits the sweep";
        case NotchFitFault::NotConverged:
            return "the fit did not settle";
    }
    return "";
}

bool underSampled(const NotchFit& fit) {
    return fit.inNotch < kFewestInNotch;
}

bool poorFit(const NotchFit& fit) {
    return fit.residualDb > std::min(fit.depthDb / 10, kPoorFitDb);
}

bool largeOffset(const NotchFit& fit) {
    return fit.offsetDb && std::fabs(*fit.offsetDb) > kLargeOffsetDb;
}

double notchModelDb(const NotchCircuit& circuit, double resonanceHz, double r, double hz) {
    return Model(circuit, resonanceHz, r).db(kTwoPi * hz);
}

double notchDepthDb(const Fixture& fixture, double r) {
    return Model({fixture, 1}, 1, r).depthDb();
}

NotchFitResult fitNotch(std::span<const NotchSample> samples, const NotchCircuit& circuit) {
    if (samples.size() < kFewestFitSamples) return {NotchFitFault::TooFewSamples, {}};
    if (!(circuit.capacitancePf > 0) || !(circuit.fixture.z0 > 0)) {
        return {NotchFitFault::NotPositive, {}};
    }
    const Iteration it = iterate(samples, circuit, startOf(samples, circuit));
    if (!it.settled || !std::isfinite(it.cost)) return {NotchFitFault::NotConverged, {}};
    NotchFit fit;
    fit.hz = std::exp(it.p[0]);
    fit.r = std::exp(it.p[1]);
    const double w0 = kTwoPi * fit.hz;
    fit.nh = 1e9 / (w0 * w0 * circuit.capacitancePf * kFaradsPerPicofarad);
    const Model model(circuit, fit.hz, fit.r);
    fit.depthDb = model.depthDb();
    fit.offsetDb = it.p[2];
    fit.residualDb = std::sqrt(it.cost / static_cast<double>(samples.size()));
    fit.samples = static_cast<std::int64_t>(samples.size());
    const double bottom = it.p[2] - fit.depthDb;
    fit.inNotch = std::count_if(samples.begin(), samples.end(), [bottom](const NotchSample& s) {
        return s.db <= bottom + kInNotchDb;
    });
    if (const std::optional<double> width = model.widthW()) fit.widthHz = *width / kTwoPi;
    fit.iterations = it.iterations;
    return {NotchFitFault::None, fit};
}

std::complex<double> impedanceOfReflection(std::complex<double> s11, double referenceOhm) {
    const std::complex<double> below = 1.0 - s11;
    if (below == 0.0) return {std::numeric_limits<double>::infinity(), 0};
    return referenceOhm * (1.0 + s11) / below;
}

double shuntLevelDb(std::complex<double> z, double z0) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return 0;
    return kPowerDb * std::log(std::norm(2.0 * z) / std::norm(2.0 * z + z0));
}

namespace {

// The weighted least squares of the impedance: R the weighted mean of Re Z, L from
// Im Z + 1 / (w C) = w L. A sample's weight is |dS11 / dZ|^2 = |2 Z0 / (Z + Z0)^2|^2, so that
// every sample counts by the reflection it was measured as.
struct ImpedanceLine {
    double r = 0;
    double henries = 0;
};

ImpedanceLine impedanceLine(std::span<const ImpedanceSample> samples, double farads,
                            double referenceOhm) {
    double weights = 0, resistance = 0, wl = 0, ww = 0;
    for (const ImpedanceSample& s : samples) {
        if (!std::isfinite(s.z.real()) || !std::isfinite(s.z.imag())) continue;
        const double w = kTwoPi * s.hz;
        const double weight =
            std::norm(2 * referenceOhm / ((s.z + referenceOhm) * (s.z + referenceOhm)));
        weights += weight;
        resistance += weight * s.z.real();
        wl += weight * w * (s.z.imag() + 1 / (w * farads));
        ww += weight * w * w;
    }
    if (!(weights > 0) || !(ww > 0)) return {};
    return {resistance / weights, wl / ww};
}

}  // namespace

NotchFitResult fitImpedance(std::span<const ImpedanceSample> samples, const NotchCircuit& circuit,
                            double referenceOhm) {
    if (samples.size() < kFewestFitSamples) return {NotchFitFault::TooFewSamples, {}};
    const double farads = circuit.capacitancePf * kFaradsPerPicofarad;
    if (!(farads > 0) || !(referenceOhm > 0) || !(circuit.fixture.z0 > 0)) {
        return {NotchFitFault::NotPositive, {}};
    }
    const ImpedanceLine line = impedanceLine(samples, farads, referenceOhm);
    if (!(line.r > 0) || !(line.henries > 0)) return {NotchFitFault::NotPositive, {}};
    NotchFit fit;
    fit.r = line.r;
    fit.nh = line.henries * 1e9;
    fit.hz = 1 / (kTwoPi * std::sqrt(line.henries * farads));
    const NotchCircuit shunt{{FixtureKind::Shunt, circuit.fixture.z0}, circuit.capacitancePf};
    const Model model(shunt, fit.hz, fit.r);
    fit.depthDb = model.depthDb();
    std::vector<double> levels;
    levels.reserve(samples.size());
    double squares = 0;
    for (const ImpedanceSample& s : samples) {
        const double level = shuntLevelDb(s.z, circuit.fixture.z0);
        const double miss = level - model.db(kTwoPi * s.hz);
        squares += miss * miss;
        levels.push_back(level);
    }
    fit.residualDb = std::sqrt(squares / static_cast<double>(samples.size()));
    fit.samples = static_cast<std::int64_t>(samples.size());
    fit.inNotch = samplesWithin(levels, -fit.depthDb);
    if (const std::optional<double> width = model.widthW()) fit.widthHz = *width / kTwoPi;
    return {NotchFitFault::None, fit};
}

}  // namespace nelto
