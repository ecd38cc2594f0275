#include "app/calculation_screens.h"

#include <array>
#include <string>
#include <string_view>

#include "app/main_screen.h"
#include "app/screen_lines.h"
#include "console/format/field_template.h"

namespace nelto {
namespace {

// A result line: where it stands and its template.
using ResultLine = TemplateLine;
using namespace screen_lines;

constexpr std::string_view kIteratingNotice = " Iterating ..";

void blank(Console& console, int row, int column, std::size_t width) {
    console.moveCursor(row, column);
    console.writeLine(std::string(width, ' '));
}

// Writes a result line at its place; a result without a value shows as a marked field.
void showResult(Console& console, const ResultLine& line, CalcValue value) {
    console.moveCursor(line.row, line.column);
    renderTemplate(console, line.fieldTemplate, value);
}

void showResult(Console& console, const ResultLine& line, CalcValue first, CalcValue second) {
    console.moveCursor(line.row, line.column);
    renderTemplate(console, line.fieldTemplate, first, second);
}

void showCylinderLines(Console& console, const CylinderResults& cylinder) {
    blank(console, 22, 46, 13);
    showResult(console, kCylinderNLine, cylinder.turns, cylinder.increment);
    showResult(console, kCylinderLengthLine, cylinder.length);
}

}  // namespace

bool runMeasurementCalculation(Console& console, CoilInputs& inputs, MeasurementResults& results) {
    blank(console, 12, 5, 30);
    blank(console, 21, 5, 75);
    const MeasurementCalculation calculation = calculateMeasurement(inputs);
    inputs = calculation.inputs;
    results = calculation.results;
    drawValueLine(console, inputs, InputValue::Qc);
    showResult(console, kLLine, results.l);
    showResult(console, kQLine, results.q);
    showResult(console, kXLine, results.x);
    showResult(console, kRsLine, results.rs);
    showResult(console, kRpLine, results.rp);
    return !results.faulted();
}

ModificationOutcome runModificationCalculation(Console& console, CoilInputs& inputs,
                                               const MeasurementResults& measurement,
                                               ModificationResults& results) {
    const ModificationCalculation calculation = calculateModification(inputs, measurement.l);
    if (calculation.outcome == ModificationOutcome::Skipped) return calculation.outcome;
    blank(console, 14, 5, 40);
    blank(console, 22, 40, 35);
    inputs = calculation.inputs;
    results = calculation.results;
    drawValueLine(console, inputs, InputValue::OldN);
    drawValueLine(console, inputs, InputValue::Di);
    showResult(console, kLNewLine, results.lNew);
    showResult(console, kToroidLine, results.toroidN, results.toroidIncrement);
    showResult(console, kKLine, results.k);
    // No iteration can follow a fault: the cylinder results of this calculation have no value,
    // and those of an earlier one must not stand beside it as if they were its own.
    if (calculation.outcome == ModificationOutcome::Faulted) {
        showCylinderLines(console, results.cylinder);
    }
    return calculation.outcome;
}

PassOutcome runIterationPass(Console& console, ModificationResults& results) {
    console.moveCursor(22, 46);
    console.writeLine(kIteratingNotice);
    if (!console.pollKey().empty()) return PassOutcome::KeyPressed;
    const IterationStep step = stepIteration(results.iteration);
    results.iteration = step.state;
    switch (step.outcome) {
        case IterationOutcome::Continue:
            return PassOutcome::Continue;
        case IterationOutcome::Converged:
            return PassOutcome::Converged;
        case IterationOutcome::Diverged:
            return PassOutcome::Diverged;
        case IterationOutcome::Faulted:
            break;
    }
    results.cylinder = CylinderResults{};
    showCylinderLines(console, results.cylinder);
    return PassOutcome::Faulted;
}

bool showCylinderResults(Console& console, ModificationResults& results) {
    results.cylinder = cylinderResults(results.iteration);
    showCylinderLines(console, results.cylinder);
    const CylinderResults& c = results.cylinder;
    return c.turns && c.increment && c.length;
}

}  // namespace nelto
