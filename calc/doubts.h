#pragma once
// What to doubt: the readings and results that the formulas turn into figures although the
// figures cannot hold, each as a short line with its reason and the coil it is about.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/bands.h"
#include "calc/coil_evaluation.h"

namespace nelto {

enum class DoubtCode : std::uint8_t {
    RsNotPositive,      // Rs at or below 0: Qc or the notch depth cannot be right
    ShallowNotch,       // a notch under 6 dB defines R poorly
    NegativeInput,      // a negative reading has no meaning
    NearSelfResonance,  // f above 0.3 of the self-resonance: L reads high
    AtSelfResonance,    // f above 0.7 of the self-resonance: L is far off
    FewTurns,           // new turns under 8: the square rule and the coil formula are poor there
    LargeChange,        // a change of more than 30 % of the turns
    ShortCoil,          // a cylinder coil with l / Di under 0.4: the coil formula loses accuracy
    CrossesZero,        // a band that reaches or crosses 0
};

// The code as scripts read it: "rs-not-positive", "short-coil".
std::string_view doubtCodeName(DoubtCode code);

// The coil a doubt is about.
enum class DoubtCoil : std::uint8_t {
    Measured,  // the coil as measured
    Wanted,    // the coil to wind, toroid or cylinder alike (new f, new C, L new)
    Toroid,    // the coil to wind as a toroid
    Cylinder,  // the coil to wind as a cylinder coil
};

// As the doubt's text begins: "measured coil", "coil to wind", "toroid", "cylinder coil".
std::string_view doubtCoilName(DoubtCoil coil);

// A set of results, one bit each in the order of Result.
using ResultSet = std::uint16_t;
constexpr ResultSet resultBit(Result result) {
    return static_cast<ResultSet>(1U << static_cast<unsigned>(result));
}

struct Doubt {
    DoubtCode code;
    DoubtCoil coil;
    std::string text;  // one line: "measured coil: Rs = -0.06584 ohm is not above 0: ..."
    // The figure the text gives: Rs, A, the negative reading, f over the self-resonance, the
    // new turns, the change over the measured turns, l / Di, or the band's low end.
    double figure = 0;
    ResultSet notResults{};  // results it says are no results at all (Q and Rp for Rs <= 0)
    friend bool operator==(const Doubt&, const Doubt&) = default;
};

// The limits of the doubts.
inline constexpr double kShallowNotchDb = 6;
inline constexpr double kNearSelfResonance = 0.3;  // of the self-resonant frequency
inline constexpr double kAtSelfResonance = 0.7;
inline constexpr double kFewTurns = 8;
inline constexpr double kLargeChange = 0.3;  // of the measured turns
inline constexpr double kShortCoil = 0.4;    // l / Di

// How far L reads high at f = ratio times the self-resonance: the coil's own capacitance Cs
// adds to C, so the measured L is the coil's times 1 + Cs / C, which is 1 / (1 - ratio^2).
// Returns 1 / (1 - ratio^2) - 1 (0.1 for 10 %); no value at or above the self-resonance.
std::optional<double> selfResonanceError(double ratio);

// The doubts of an evaluation in the order of DoubtCode, a code once per reading or coil it is
// about. selfResonance: the coil's self-resonant frequency in MHz where known (from two notches,
// self_capacitance.h). The modification's readings and results count only where the
// modification was calculated.
std::vector<Doubt> doubtsOf(const CoilEvaluation& coil,
                            std::optional<float> selfResonance = std::nullopt);

// The same, and a crosses-zero doubt after them for every band that reaches or crosses 0.
std::vector<Doubt> doubtsOf(const Bands& bands, std::optional<float> selfResonance = std::nullopt);

// The results that some doubt says are no results.
ResultSet notResultsOf(const std::vector<Doubt>& doubts);

}  // namespace nelto
