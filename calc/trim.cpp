#include "calc/trim.h"

#include <cmath>

#include "calc/formula.h"
#include "calc/modification.h"

namespace nelto {
namespace {

using namespace formula;

// The most rows a table has: half turns over the widest range of four whole turns, and whole
// turns over it. Bounds the rows of a turns number so large that its neighbours round to it.
constexpr int kMostHalfTurnRows = 7;
constexpr int kMostWholeTurnRows = 4;

bool modified(const CoilEvaluation& coil) {
    return coil.modification == ModificationStatus::Calculated ||
           coil.modification == ModificationStatus::Faulted;
}

// The turns of the rows: from the whole turn below n minus one to the whole turn above n plus
// one, in steps of `step`; only those above 0.
std::vector<float> rowTurns(float n, double step, int mostRows) {
    const double low = std::floor(n) - 1;
    const double high = std::ceil(n) + 1;
    const int rows = std::min(static_cast<int>((high - low) / step) + 1, mostRows);
    std::vector<float> turns;
    for (int i = 0; i < rows; ++i) {
        const CalcValue value = store(low + i * step);
        if (value && *value > 0) turns.push_back(*value);
    }
    return turns;
}

// A row's resonance with the new C and its error against the target.
void compareWithTarget(TrimRow& row, float newC, const CalcValue& target) {
    row.frequency = evaluate(resonantFrequency, row.inductance, newC);
    row.error = evaluate([](double l, double lNew) { return divide(l - lNew, lNew); },
                         row.inductance, target);
}

// Marks the row whose error is least in size.
void markNearest(std::vector<TrimRow>& rows) {
    TrimRow* nearest = nullptr;
    for (TrimRow& row : rows) {
        if (row.error && (!nearest || std::fabs(*row.error) < std::fabs(*nearest->error))) {
            nearest = &row;
        }
    }
    if (nearest) nearest->nearest = true;
}

// A table's fault from what it is built on: the first of the values without one.
CalcFault missingFault(std::initializer_list<CalcValue> values) {
    for (const CalcValue& v : values) {
        if (!v) return v.fault();
    }
    return CalcFault::None;
}

}  // namespace

TrimTable toroidTrim(const CoilEvaluation& coil) {
    TrimTable table;
    if (!modified(coil)) return table;
    const ModificationResults& r = coil.results;
    table.fault = missingFault({r.toroidN, r.lNew, coil.measurement.l});
    if (table.fault != CalcFault::None) return table;
    for (const float turns : rowTurns(*r.toroidN, 0.5, kMostHalfTurnRows)) {
        TrimRow row;
        row.turns = turns;
        row.inductance = evaluate(
            [](double l, double n, double oldN) -> Exact {
                const Exact ratio = divide(n, oldN);
                if (!ratio) return ratio;
                return l * square(*ratio);
            },
            coil.measurement.l, turns, coil.used.oldN);
        compareWithTarget(row, coil.used.newC, r.lNew);
        table.rows.push_back(row);
    }
    markNearest(table.rows);
    return table;
}

CylinderTrim cylinderTrim(const CoilEvaluation& coil) {
    CylinderTrim trim;
    if (!modified(coil)) return trim;
    const ModificationResults& r = coil.results;
    trim.table.fault = missingFault({r.cylinder.turns, r.lNew});
    if (trim.table.fault != CalcFault::None) return trim;
    const IterationState& s = r.iteration;
    for (const float turns : rowTurns(*r.cylinder.turns, 1, kMostWholeTurnRows)) {
        TrimRow row;
        row.turns = turns;
        row.length = evaluate([](double p, double n) { return p * n; }, s.perTurn, turns);
        const CalcValue denominator = cylinderDenominator(s.di, row.length);
        row.inductance = denominator ? cylinderInductance(turns, s.di, s.k, *denominator)
                                     : CalcValue::faulted(CalcFault::FromFault);
        compareWithTarget(row, coil.used.newC, r.lNew);
        trim.table.rows.push_back(row);
    }
    markNearest(trim.table.rows);
    trim.nearestTurns = std::round(*r.cylinder.turns);
    trim.lengthAtNearest = cylinderLengthFor(trim.nearestTurns, s.di, s.k, s.lNew);
    return trim;
}

}  // namespace nelto
