#pragma once
// How far each result holds: its band over the corners of the tolerance box, and the share each
// reading's tolerance has in it.
//
// The box is formed around the readings as the results were calculated from them (the
// placeholders in, as the screen shows them after a calculation). A corner puts every reading
// that spans a range at its minus or its plus end (tolerances.h) and is evaluated by
// evaluateCoil, so that each corner runs exactly the arithmetic, the placeholders, the guard and
// the iteration of the result itself. The band is the lowest and the highest value over the
// corners and the result itself (the iteration stops within 0.5 %, so a corner's cylinder turns
// may lie a little beyond the result's; taking the result in keeps it inside its own band).
//
// A result's band spans only the readings it is computed from: L, Q, X, Rs and Rp the
// measurement's four (f, C, A, Qc), evaluated without the modification; the modification's
// results f and C (through the measured L) and its own five, with A and Qc as they are. The
// box of n readings has 2^n corners, at most 16 for the measurement and 128 for the
// modification, each with its iteration.
//
// The corners bound a result wherever it changes monotonically with each reading across the box,
// which holds for every result here but Rp near Q = 1 (X^2 / Rs + Rs is least at Rs = X). Where
// the box holds a point at which a formula divides by zero, no corner sees it, so that is looked
// for first: a reading whose tolerance reaches 0 (f, C, A, Qc, new f, new C, N and Di are
// divisors or put a placeholder in at 0), and for Q and Rp an Rs that reaches 0.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/calc_value.h"
#include "calc/coil_evaluation.h"
#include "calc/tolerances.h"

namespace nelto {

// The results that have a band.
enum class Result : std::uint8_t { L, Q, X, Rs, Rp, LNew, ToroidN, K, CylinderN, NewL };
inline constexpr int kResultCount = 10;

// A set of readings, one bit each in the order of Reading.
using ReadingSet = std::uint16_t;
constexpr ReadingSet readingBit(Reading reading) {
    return static_cast<ReadingSet>(1U << static_cast<unsigned>(reading));
}
constexpr bool holds(ReadingSet set, Reading reading) {
    return (set & readingBit(reading)) != 0;
}

// What a result is: its name as the calc command's lines name it, its unit, and the readings it
// is computed from.
struct ResultInfo {
    Result result;
    std::string_view name;
    std::string_view unit;
    ReadingSet readings;
};

namespace band_detail {
inline constexpr ReadingSet kMeasured = readingBit(Reading::F) | readingBit(Reading::C);
inline constexpr ReadingSet kMeasurement =
    kMeasured | readingBit(Reading::A) | readingBit(Reading::Qc);
inline constexpr ReadingSet kTarget = readingBit(Reading::NewF) | readingBit(Reading::NewC);
inline constexpr ReadingSet kCoil =
    readingBit(Reading::OldN) | readingBit(Reading::Di) | readingBit(Reading::L);
inline constexpr ReadingSet kModification = kMeasured | kTarget | kCoil;
}  // namespace band_detail

// In the order of Result.
inline constexpr std::array<ResultInfo, kResultCount> kResults{{
    {Result::L, "L", "nH", band_detail::kMeasured},
    {Result::Q, "Q", "", band_detail::kMeasurement},
    {Result::X, "X", "ohm", band_detail::kMeasured},
    {Result::Rs, "Rs", "ohm", band_detail::kMeasurement},
    {Result::Rp, "Rp", "kohm", band_detail::kMeasurement},
    {Result::LNew, "L_new", "nH", band_detail::kTarget},
    {Result::ToroidN, "toroid_N", "",
     band_detail::kMeasured | band_detail::kTarget | readingBit(Reading::OldN)},
    {Result::K, "k", "", band_detail::kMeasured | band_detail::kCoil},
    {Result::CylinderN, "cyl_N", "", band_detail::kModification},
    {Result::NewL, "new_l", "mm", band_detail::kModification},
}};

constexpr const ResultInfo& infoOf(Result result) {
    return kResults[static_cast<std::size_t>(result)];
}

// The result in an evaluation: its value, or why it has none (NotCalculated where its part of
// the calculation did not run or the iteration did not converge).
CalcValue resultOf(const CoilEvaluation& coil, Result result);

// Why a band or a share cannot be given.
enum class BandFaultKind : std::uint8_t {
    None,
    NoResult,       // the result itself has no value: calc or iteration says why
    Corner,         // a corner gave no value: calc or iteration says why
    ReachesZero,    // reading's tolerance reaches 0, where a formula divides by it
    RsReachesZero,  // Rs reaches 0 inside the tolerances: Q and Rp have no bound there
    ZeroResult,     // a share of a result that is 0: it has no relative change
    Stopped,        // the evaluation was asked to stop first
};

struct BandFault {
    BandFaultKind kind = BandFaultKind::None;
    CalcFault calc = CalcFault::None;               // NoResult, Corner: the calculation's fault
    IterationEnd iteration = IterationEnd::NotRun;  // Diverged, NotConverged: how it ended
    Reading reading = Reading::F;                   // ReachesZero: which reading
    friend bool operator==(const BandFault&, const BandFault&) = default;
};

// The fault in words, as a user reads it: "A reaches 0 inside its tolerance".
std::string bandFaultMessage(const BandFault& fault);

// The lowest and highest value of a result over the box, or the fault that leaves it without.
struct Band {
    float low = 0, high = 0;   // when the band has a value
    bool crossesZero = false;  // low <= 0 <= high and low < high: the result may change sign
    BandFault fault;
    CoilInputs faultCorner;  // Corner: the first corner that gave no value

    bool has_value() const { return fault.kind == BandFaultKind::None; }
};

// How far a result moves either way for one reading's tolerance alone (the others at their
// values): half its band for that reading, relative to the result, 0.01 for +-1 %. 0, without
// corners, for a reading that spans no range or that the result is not computed from.
struct Share {
    float relative = 0;
    BandFault fault;

    bool has_value() const { return fault.kind == BandFaultKind::None; }
};

// Every band and share of a coil.
struct Bands {
    CoilEvaluation coil;  // at the readings themselves
    std::array<Band, kResultCount> bands;
    std::array<std::array<Share, kReadingCount>, kResultCount> shares;
    std::int64_t evaluations = 0;  // coil evaluations it took, the readings' own one included
    bool stopped = false;          // options.stop ended it; the bands not yet done say Stopped

    const Band& band(Result result) const { return bands[static_cast<std::size_t>(result)]; }
    const Share& share(Result result, Reading reading) const {
        return shares[static_cast<std::size_t>(result)][static_cast<std::size_t>(reading)];
    }
};

// Evaluates the coil, then every band and share. options as for evaluateCoil: without the
// modification its results have no band (NoResult); the pass limit and stop hold for each
// corner. Pure but for options.stop; never throws.
Bands bandsOf(const CoilInputs& given, const Tolerances& tolerances,
              const EvaluationOptions& options = {});

}  // namespace nelto
