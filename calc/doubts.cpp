#include "calc/doubts.h"

#include <cmath>
#include <cstdio>

namespace nelto {
namespace {

// A figure as a doubt's text gives it: four significant digits.
std::string figureText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// "C = -47 pF": a name, its value and its unit.
std::string named(std::string_view name, double value, std::string_view unit) {
    std::string text = std::string(name) + " = " + figureText(value);
    if (!unit.empty()) text += " " + std::string(unit);
    return text;
}

void add(std::vector<Doubt>& out, DoubtCode code, DoubtCoil coil, const std::string& text,
         double figure, ResultSet notResults = 0) {
    out.push_back({code, coil, std::string(doubtCoilName(coil)) + ": " + text, figure, notResults});
}

bool modified(const CoilEvaluation& coil) {
    return coil.modification == ModificationStatus::Calculated ||
           coil.modification == ModificationStatus::Faulted;
}

void rsNotPositive(std::vector<Doubt>& out, const MeasurementResults& m) {
    if (!(m.rs && *m.rs <= 0)) return;
    add(out, DoubtCode::RsNotPositive, DoubtCoil::Measured,
        named("Rs", *m.rs, "ohm") +
            " is not above 0: the capacitor's Qc or the notch depth cannot be right, so Q and "
            "Rp are no results",
        *m.rs, resultBit(Result::Q) | resultBit(Result::Rp));
}

void shallowNotch(std::vector<Doubt>& out, float a) {
    if (!(a >= 0 && a < kShallowNotchDb)) return;
    add(out, DoubtCode::ShallowNotch, DoubtCoil::Measured,
        "a notch of " + figureText(a) + " dB, under 6 dB, defines R poorly", a);
}

void negativeInputs(std::vector<Doubt>& out, const CoilEvaluation& coil) {
    for (const ReadingInfo& reading : kReadings) {
        const bool measurement = holds(band_detail::kMeasurement, reading.reading);
        if (!measurement && !modified(coil)) continue;
        const float value = valueOf(coil.given, reading.reading);
        if (!(value < 0)) continue;
        const bool wanted = reading.reading == Reading::NewF || reading.reading == Reading::NewC;
        add(out, DoubtCode::NegativeInput, wanted ? DoubtCoil::Wanted : DoubtCoil::Measured,
            named(reading.name, value, reading.unit) + " is negative, which has no meaning", value);
    }
}

void selfResonance(std::vector<Doubt>& out, float f, std::optional<float> fSelf) {
    if (!(fSelf && *fSelf > 0 && f > 0)) return;
    const double ratio = static_cast<double>(f) / *fSelf;
    if (!(ratio > kNearSelfResonance)) return;
    const bool at = ratio > kAtSelfResonance;
    std::string text =
        "f is " + figureText(ratio) + " of its self-resonance at " + figureText(*fSelf) + " MHz";
    if (const std::optional<double> error = selfResonanceError(ratio)) {
        text += ": L reads about " + figureText(*error * 100) + " % high";
        if (at) text += "; measure far below the self-resonance, or take L from two notches";
    } else {
        text += ": the notch is not the coil's series resonance";
    }
    add(out, at ? DoubtCode::AtSelfResonance : DoubtCode::NearSelfResonance, DoubtCoil::Measured,
        text, ratio);
}

// The turns of the coil to wind as a toroid and as a cylinder coil, where they were calculated.
struct NewTurns {
    DoubtCoil coil;
    CalcValue turns, increment;
};

std::vector<NewTurns> newTurns(const CoilEvaluation& coil) {
    std::vector<NewTurns> turns;
    if (!modified(coil)) return turns;
    turns.push_back({DoubtCoil::Toroid, coil.results.toroidN, coil.results.toroidIncrement});
    if (coil.iteration == IterationEnd::Converged) {
        turns.push_back(
            {DoubtCoil::Cylinder, coil.results.cylinder.turns, coil.results.cylinder.increment});
    }
    return turns;
}

void fewTurns(std::vector<Doubt>& out, const CoilEvaluation& coil) {
    for (const NewTurns& t : newTurns(coil)) {
        if (!(t.turns && *t.turns < kFewTurns)) continue;
        const std::string_view rule =
            t.coil == DoubtCoil::Toroid ? "the square rule" : "the coil formula";
        add(out, DoubtCode::FewTurns, t.coil,
            figureText(*t.turns) + " turns, under 8: " + std::string(rule) +
                " is poor at few turns; wind them, then measure again",
            *t.turns);
    }
}

void largeChange(std::vector<Doubt>& out, const CoilEvaluation& coil) {
    const double measured = coil.used.oldN;
    for (const NewTurns& t : newTurns(coil)) {
        if (!(t.turns && t.increment && measured != 0)) continue;
        const double change = *t.increment / measured;
        if (!(std::fabs(change) > kLargeChange)) continue;
        add(out, DoubtCode::LargeChange, t.coil,
            figureText(*t.turns) + " turns change the " + figureText(measured) + " measured by " +
                figureText(change * 100) + " %, more than 30 %: measure again after winding",
            change);
    }
}

void shortCoil(std::vector<Doubt>& out, const CoilEvaluation& coil) {
    const double di = coil.used.di;
    if (!(modified(coil) && di > 0)) return;
    const auto check = [&](DoubtCoil which, std::string_view name, double length) {
        const double ratio = length / di;
        if (!(ratio < kShortCoil)) return;
        add(out, DoubtCode::ShortCoil, which,
            std::string(name) + " / Di = " + figureText(ratio) +
                ", under 0.4: the coil formula loses accuracy there",
            ratio);
    };
    check(DoubtCoil::Measured, "l", coil.used.l);
    const CalcValue& newLength = coil.results.cylinder.length;
    if (coil.iteration == IterationEnd::Converged && newLength) {
        check(DoubtCoil::Cylinder, "new l", *newLength);
    }
}

DoubtCoil coilOf(Result result) {
    switch (result) {
        case Result::LNew:
            return DoubtCoil::Wanted;
        case Result::ToroidN:
            return DoubtCoil::Toroid;
        case Result::CylinderN:
        case Result::NewL:
            return DoubtCoil::Cylinder;
        default:
            return DoubtCoil::Measured;
    }
}

void crossesZero(std::vector<Doubt>& out, const Bands& bands) {
    for (const ResultInfo& result : kResults) {
        const Band& band = bands.band(result.result);
        if (!band.crossesZero) continue;
        std::string text = std::string(result.name) + " reaches or crosses 0 within the " +
                           "tolerances (" + figureText(band.low) + " .. " + figureText(band.high);
        if (!result.unit.empty()) text += " " + std::string(result.unit);
        text += ")";
        if (result.result == Result::Rs) text += ": Q and Rp have no bound there";
        add(out, DoubtCode::CrossesZero, coilOf(result.result), text, band.low);
    }
}

}  // namespace

std::string_view doubtCodeName(DoubtCode code) {
    switch (code) {
        case DoubtCode::RsNotPositive:
            return "rs-not-positive";
        case DoubtCode::ShallowNotch:
            return "shallow-notch";
        case DoubtCode::NegativeInput:
            return "negative-input";
        case DoubtCode::NearSelfResonance:
            return "near-self-resonance";
        case DoubtCode::AtSelfResonance:
            return "at-self-resonance";
        case DoubtCode::FewTurns:
            return "few-turns";
        case DoubtCode::LargeChange:
            return "large-change";
        case DoubtCode::ShortCoil:
            return "short-coil";
        case DoubtCode::CrossesZero:
            return "crosses-zero";
    }
    return "";
}

std::string_view doubtCoilName(DoubtCoil coil) {
    switch (coil) {
        case DoubtCoil::Measured:
            return "measured coil";
        case DoubtCoil::Wanted:
            return "coil to wind";
        case DoubtCoil::Toroid:
            return "toroid";
        case DoubtCoil::Cylinder:
            return "cylinder coil";
    }
    return "";
}

std::optional<double> selfResonanceError(double ratio) {
    const double square = ratio * ratio;
    if (!(square < 1)) return std::nullopt;
    return 1 / (1 - square) - 1;
}

std::vector<Doubt> doubtsOf(const CoilEvaluation& coil, std::optional<float> fSelf) {
    std::vector<Doubt> out;
    rsNotPositive(out, coil.measurement);
    shallowNotch(out, coil.used.a);
    negativeInputs(out, coil);
    selfResonance(out, coil.used.f, fSelf);
    fewTurns(out, coil);
    largeChange(out, coil);
    shortCoil(out, coil);
    return out;
}

std::vector<Doubt> doubtsOf(const Bands& bands, std::optional<float> fSelf) {
    std::vector<Doubt> out = doubtsOf(bands.coil, fSelf);
    crossesZero(out, bands);
    return out;
}

ResultSet notResultsOf(const std::vector<Doubt>& doubts) {
    ResultSet set = 0;
    for (const Doubt& doubt : doubts) set |= doubt.notResults;
    return set;
}

}  // namespace nelto
