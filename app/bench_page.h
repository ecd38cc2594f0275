#pragma once
// The bench page, which F2 opens from either half of the main screen: how far each figure holds
// for the tolerances of the readings, what to doubt, and the turns to wind around the computed
// turns. Two views of one page, the figures and the turns; its keys set the tolerances.

#include <string>
#include <vector>

#include "calc/bands.h"
#include "calc/coil_inputs.h"
#include "calc/doubts.h"
#include "calc/tolerances.h"
#include "calc/trim.h"
#include "console/screen/console.h"

namespace nelto {

// Everything the page shows, for the readings as the main screen holds them.
struct BenchFigures {
    Tolerances tolerances;
    Bands bands;  // its coil is the evaluation at the readings
    std::vector<Doubt> doubts;
    TrimTable toroid;
    CylinderTrim cylinder;
};

// The figures of the readings. modification: the right half shows results, so that its bands,
// doubts and turns are worked out too. stop is asked between bursts of work (a key was typed).
BenchFigures benchFigures(const CoilInputs& inputs, bool modification, const Tolerances& tolerances,
                          const std::function<bool()>& stop = {});

enum class BenchView { Figures, Turns };

// One text of the page at its place, in its palette entry.
struct PageText {
    int row;
    int column;
    int colour;
    std::string text;
    friend bool operator==(const PageText&, const PageText&) = default;
};

// The texts of a view: title band, headings, fixed fields, key bar. Pure.
std::vector<PageText> benchTexts(BenchView view, const BenchFigures& figures);

// Shows the page until Esc or F2, on a screen of its own in the main screen's palette; its keys
// set the tolerances, which the figures then follow. The caller puts the main screen back.
void showBenchPage(Console& console, const CoilInputs& inputs, bool modification,
                   Tolerances& tolerances);

}  // namespace nelto
