#include "calc/bands.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "calc/formula.h"

namespace nelto {
namespace {

constexpr std::array kMeasurementResults{Result::L, Result::Q, Result::X, Result::Rs, Result::Rp};
constexpr std::array kModificationResults{Result::LNew, Result::ToroidN, Result::K,
                                          Result::CylinderN, Result::NewL};

// Results whose bands share one box: the readings that may enter it, and whether its corners
// run the modification after the measurement.
struct Group {
    std::span<const Result> results;
    ReadingSet readings;
    bool modification;
};

const std::array<Group, 2> kGroups{{
    {kMeasurementResults, band_detail::kMeasurement, false},
    {kModificationResults, band_detail::kModification, true},
}};

using Ends = std::array<ReadingEnds, kReadingCount>;
using BandArray = std::array<Band, kResultCount>;

std::size_t at(Result result) {
    return static_cast<std::size_t>(result);
}
std::size_t at(Reading reading) {
    return static_cast<std::size_t>(reading);
}

bool isCylinderResult(Result result) {
    return result == Result::CylinderN || result == Result::NewL;
}

bool stopAsked(const EvaluationOptions& options) {
    return options.stop && options.stop();
}

// Why a result of an evaluation has no value, as a fault of the given kind.
BandFault missing(const CoilEvaluation& e, Result result, BandFaultKind kind) {
    BandFault fault{kind, resultOf(e, result).fault()};
    const bool unfinished = e.iteration == IterationEnd::Diverged ||
                            e.iteration == IterationEnd::NotConverged ||
                            e.iteration == IterationEnd::Stopped;
    if (isCylinderResult(result) && unfinished) fault.iteration = e.iteration;
    return fault;
}

// The band before any corner: the result itself, or the fault that it has no value.
Band startBand(const CoilEvaluation& coil, Result result) {
    Band band;
    const CalcValue value = resultOf(coil, result);
    if (!value) {
        band.fault = missing(coil, result, BandFaultKind::NoResult);
        return band;
    }
    band.low = band.high = *value;
    return band;
}

// Takes one corner's value into the band; a corner without one faults the band.
void widen(Band& band, const CoilEvaluation& corner, Result result) {
    if (!band.has_value()) return;
    const CalcValue value = resultOf(corner, result);
    if (!value) {
        band.fault = missing(corner, result, BandFaultKind::Corner);
        band.faultCorner = corner.given;
        return;
    }
    band.low = std::min(band.low, *value);
    band.high = std::max(band.high, *value);
}

// The readings that are divisors or take a placeholder at 0; l = 0 is a flat spiral.
constexpr ReadingSet kZeroIsAPole = static_cast<ReadingSet>(
    (band_detail::kMeasurement | band_detail::kModification) & ~readingBit(Reading::L));

// True when a reading's ends cannot form corners: an end beyond the float range, or a range
// that reaches 0 where 0 is a pole.
bool refused(const ReadingEnds& end, Reading reading) {
    return !(end.minus && end.plus) || (holds(kZeroIsAPole, reading) && end.reachesZero());
}

// Faults each band that a reading of the box cannot form corners for.
void checkEnds(BandArray& bands, const Group& group, const Ends& ends, ReadingSet box) {
    for (const Result result : group.results) {
        Band& band = bands[at(result)];
        for (const ReadingInfo& reading : kReadings) {
            if (!band.has_value()) break;
            if (!holds(box & infoOf(result).readings, reading.reading)) continue;
            const ReadingEnds& end = ends[at(reading.reading)];
            if (!refused(end, reading.reading)) continue;
            if (!(end.minus && end.plus)) {
                const CalcFault fault = end.minus ? end.plus.fault() : end.minus.fault();
                band.fault = {BandFaultKind::Corner, fault};
            } else {
                band.fault = {BandFaultKind::ReachesZero, CalcFault::ZeroDivisor};
                band.fault.reading = reading.reading;
            }
        }
    }
}

bool anyOpen(const BandArray& bands, const Group& group) {
    return std::any_of(group.results.begin(), group.results.end(),
                       [&bands](Result r) { return bands[at(r)].has_value(); });
}

// The box's corners, evaluated one by one into the group's bands. False when stopped.
bool runCorners(BandArray& bands, std::int64_t& evaluations, const Group& group,
                const CoilEvaluation& coil, const Ends& ends, ReadingSet box,
                const EvaluationOptions& options) {
    // A reading whose ends checkEnds refused stays at its value: every band computed from it is
    // a fault already, and the others do not change with it.
    std::vector<Reading> readings;
    for (const ReadingInfo& reading : kReadings) {
        if (holds(box, reading.reading) && !refused(ends[at(reading.reading)], reading.reading)) {
            readings.push_back(reading.reading);
        }
    }
    if (readings.empty()) return true;  // the result itself is the only corner
    EvaluationOptions cornerOptions = options;
    cornerOptions.modification = group.modification;
    for (std::uint32_t mask = 0; mask < (std::uint32_t{1} << readings.size()); ++mask) {
        if (!anyOpen(bands, group)) return true;
        if (stopAsked(options)) return false;
        CoilInputs corner = coil.used;
        for (std::size_t j = 0; j < readings.size(); ++j) {
            const ReadingEnds& end = ends[at(readings[j])];
            valueOf(corner, readings[j]) = *((mask >> j) & 1U ? end.plus : end.minus);
        }
        const CoilEvaluation e = evaluateCoil(corner, cornerOptions);
        ++evaluations;
        if (e.iteration == IterationEnd::Stopped) return false;
        for (const Result result : group.results) widen(bands[at(result)], e, result);
    }
    return true;
}

// Q = X / Rs and Rp = (X^2 / Rs + Rs) / 1000 have no bound where Rs reaches 0 inside the box.
void boundByRs(BandArray& bands) {
    const Band& rs = bands[at(Result::Rs)];
    if (!(rs.has_value() && rs.low <= 0 && 0 <= rs.high)) return;
    for (const Result result : {Result::Q, Result::Rp}) {
        Band& band = bands[at(result)];
        if (band.has_value()) band.fault = {BandFaultKind::RsReachesZero, CalcFault::ZeroDivisor};
    }
}

// The group's bands over the box; false when stopped.
bool groupBands(BandArray& bands, std::int64_t& evaluations, const Group& group,
                const CoilEvaluation& coil, const Ends& ends, ReadingSet box,
                const EvaluationOptions& options) {
    for (const Result result : group.results) bands[at(result)] = startBand(coil, result);
    checkEnds(bands, group, ends, box);
    if (!runCorners(bands, evaluations, group, coil, ends, box, options)) return false;
    if (!group.modification) boundByRs(bands);
    for (const Result result : group.results) {
        Band& band = bands[at(result)];
        band.crossesZero =
            band.has_value() && band.low <= 0 && 0 <= band.high && band.low < band.high;
    }
    return true;
}

// The share of a reading from the result's band over that reading alone.
Share shareOf(const Band& band, const CalcValue& value) {
    if (!band.has_value()) return {0, band.fault};
    const double own = *value;
    // Half the band of the reading alone: how far the result moves either way, "C +-1.00 %".
    const double change = (double{band.high} - band.low) / 2;
    if (own == 0) return {0, {BandFaultKind::ZeroResult, CalcFault::ZeroDivisor}};
    const CalcValue relative = formula::store(change / std::fabs(own));
    if (!relative) return {0, {BandFaultKind::Corner, relative.fault()}};
    return {*relative, {}};
}

Ends endsAround(const CoilInputs& used, const Tolerances& tolerances) {
    Ends ends;
    for (const ReadingInfo& reading : kReadings) {
        ends[at(reading.reading)] =
            endsOf(valueOf(used, reading.reading), tolerances[reading.reading], reading.kind);
    }
    return ends;
}

// Every band and share said Stopped.
void markStopped(Bands& out) {
    out.stopped = true;
    const BandFault stopped{BandFaultKind::Stopped};
    for (Band& band : out.bands) band = Band{0, 0, false, stopped, {}};
    for (auto& row : out.shares) row.fill(Share{0, stopped});
}

// The bands and shares of one group into out; false when stopped.
bool groupBandsAndShares(Bands& out, const Group& group, const Ends& ends, ReadingSet spanning,
                         const EvaluationOptions& options) {
    if (!groupBands(out.bands, out.evaluations, group, out.coil, ends, spanning & group.readings,
                    options)) {
        return false;
    }
    for (const ReadingInfo& reading : kReadings) {
        if (!holds(spanning & group.readings, reading.reading)) continue;
        BandArray alone;
        if (!groupBands(alone, out.evaluations, group, out.coil, ends, readingBit(reading.reading),
                        options)) {
            return false;
        }
        for (const Result result : group.results) {
            if (!holds(infoOf(result).readings, reading.reading)) continue;
            out.shares[at(result)][at(reading.reading)] =
                shareOf(alone[at(result)], resultOf(out.coil, result));
        }
    }
    return true;
}

}  // namespace

CalcValue resultOf(const CoilEvaluation& e, Result result) {
    const bool modified = e.modification == ModificationStatus::Calculated ||
                          e.modification == ModificationStatus::Faulted;
    const CalcValue none = CalcValue::faulted(CalcFault::NotCalculated);
    switch (result) {
        case Result::L:
            return e.measurement.l;
        case Result::Q:
            return e.measurement.q;
        case Result::X:
            return e.measurement.x;
        case Result::Rs:
            return e.measurement.rs;
        case Result::Rp:
            return e.measurement.rp;
        case Result::LNew:
            return modified ? e.results.lNew : none;
        case Result::ToroidN:
            return modified ? e.results.toroidN : none;
        case Result::K:
            return modified ? e.results.k : none;
        case Result::CylinderN:
            return modified ? e.results.cylinder.turns : none;
        case Result::NewL:
            return modified ? e.results.cylinder.length : none;
    }
    return none;
}

std::string bandFaultMessage(const BandFault& fault) {
    std::string cause;
    switch (fault.iteration) {
        case IterationEnd::Diverged:
            cause = "the cylinder iteration diverged";
            break;
        case IterationEnd::NotConverged:
            cause = "the cylinder iteration did not converge within its passes";
            break;
        case IterationEnd::Stopped:
            cause = "the cylinder iteration was stopped";
            break;
        default:
            cause = faultMessage(fault.calc);
            break;
    }
    switch (fault.kind) {
        case BandFaultKind::None:
            return "";
        case BandFaultKind::NoResult:
            return cause;
        case BandFaultKind::Corner:
            return cause + " at a corner of the tolerances";
        case BandFaultKind::ReachesZero:
            return std::string(infoOf(fault.reading).name) + " reaches 0 inside its tolerance";
        case BandFaultKind::RsReachesZero:
            return "Rs reaches 0 inside the tolerances";
        case BandFaultKind::ZeroResult:
            return "the result is 0: it has no relative change";
        case BandFaultKind::Stopped:
            return "stopped before the bands were complete";
    }
    return "";
}

Bands bandsOf(const CoilInputs& given, const Tolerances& tolerances,
              const EvaluationOptions& options) {
    Bands out;
    out.coil = evaluateCoil(given, options);
    out.evaluations = 1;
    if (out.coil.iteration == IterationEnd::Stopped) {
        markStopped(out);
        return out;
    }
    const Ends ends = endsAround(out.coil.used, tolerances);
    ReadingSet spanning = 0;
    for (const ReadingInfo& reading : kReadings) {
        if (ends[at(reading.reading)].spans(valueOf(out.coil.used, reading.reading))) {
            spanning |= readingBit(reading.reading);
        }
    }
    // Where the iteration at the readings themselves found no cylinder coil, the cylinder results
    // have no band, and no corner needs an iteration: the others come before it.
    EvaluationOptions cornerOptions = options;
    if (out.coil.iteration != IterationEnd::Converged) cornerOptions.passLimit = 0;
    for (const Group& group : kGroups) {
        if (!groupBandsAndShares(out, group, ends, spanning, cornerOptions)) {
            markStopped(out);
            break;
        }
    }
    return out;
}

}  // namespace nelto
