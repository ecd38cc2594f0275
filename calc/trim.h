#pragma once
// The turns to wind: tables of the turns around the computed N, each row with the inductance it
// gives, its resonance with the new capacitor and its error against L new, for the toroid (half
// turns) and the cylinder coil (whole turns at the same length per turn).

#include <vector>

#include "calc/calc_value.h"
#include "calc/coil_evaluation.h"

namespace nelto {

struct TrimRow {
    float turns = 0;
    CalcValue length;  // the cylinder coil's length at these turns, mm; NotCalculated for a toroid
    CalcValue inductance;  // nH
    CalcValue frequency;   // the resonance with the new C, MHz
    CalcValue error;       // (L - L new) / L new: 0.01 when 1 % above the target
    bool nearest = false;  // the row whose L is nearest L new
};

// Rows in rising turns; only rows of more than 0 turns. Without rows, fault says why (the turns
// number's own fault, NotCalculated where it was not calculated).
struct TrimTable {
    std::vector<TrimRow> rows;
    CalcFault fault = CalcFault::NotCalculated;
};

// The toroid's half turns from the whole turn below N minus one to the whole turn above N plus
// one (N = 24.65: 23, 23.5 ... 26), each with L = measured L (turns / old N)^2.
TrimTable toroidTrim(const CoilEvaluation& coil);

// The cylinder coil's whole turns over the same range (N = 24.65: 23 ... 26), each at the length
// per turn of the measured coil, its L from the scaled short-coil formula of the iteration; and
// the length that gives L new at the whole number of turns nearest N.
struct CylinderTrim {
    TrimTable table;
    float nearestTurns = 0;     // N rounded half away from zero, when the table has rows
    CalcValue lengthAtNearest;  // mm; below 0 when no length gives L new at those turns
};
CylinderTrim cylinderTrim(const CoilEvaluation& coil);

}  // namespace nelto
