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

constexpr ScreenPlace kNoticePlace{22, 46};
constexpr std::string_view kIteratingNotice = " Iterating ..";

void blank(Console& console, int row, int column, std::size_t width) {
    console.moveCursor(row, column);
    console.writeLine(std::string(width, ' '));
}

void blankNotice(Console& console) {
    blank(console, kNoticePlace.row, kNoticePlace.column, kIteratingNotice.size());
}

// Writes a result line at its place; a result without a value shows as a marked field.
void showResult(MainScreen& screen, const ResultLine& line, FieldValue value) {
    screen.showLine(line.place, line.fieldTemplate, std::span(&value, 1));
}

void showResult(MainScreen& screen, const ResultLine& line, FieldValue first, FieldValue second) {
    const std::array values{first, second};
    screen.showLine(line.place, line.fieldTemplate, values);
}

void showCylinderLines(MainScreen& screen, const CylinderResults& cylinder) {
    blankNotice(screen.console());
    showResult(screen, kCylinderNLine, cylinder.turns, cylinder.increment);
    showResult(screen, kCylinderLengthLine, cylinder.length);
}

}  // namespace

bool runMeasurementCalculation(MainScreen& screen, CoilInputs& inputs,
                               MeasurementResults& results) {
    Console& console = screen.console();
    blank(console, 12, 5, 30);
    blank(console, 21, 5, 75);
    const MeasurementCalculation calculation = calculateMeasurement(inputs);
    inputs = calculation.inputs;
    results = calculation.results;
    screen.drawValueLine(inputs, InputValue::Qc);
    showResult(screen, kLLine, results.l);
    showResult(screen, kQLine, results.q);
    showResult(screen, kXLine, results.x);
    showResult(screen, kRsLine, results.rs);
    showResult(screen, kRpLine, results.rp);
    return !results.faulted();
}

ModificationOutcome runModificationCalculation(MainScreen& screen, CoilInputs& inputs,
                                               const MeasurementResults& measurement,
                                               ModificationResults& results) {
    const ModificationCalculation calculation = calculateModification(inputs, measurement.l);
    if (calculation.outcome == ModificationOutcome::Skipped) return calculation.outcome;
    Console& console = screen.console();
    blank(console, 14, 5, 40);
    blank(console, 22, 40, 35);
    inputs = calculation.inputs;
    results = calculation.results;
    screen.drawValueLine(inputs, InputValue::OldN);
    screen.drawValueLine(inputs, InputValue::Di);
    showResult(screen, kLNewLine, results.lNew);
    showResult(screen, kToroidLine, results.toroidN, results.toroidIncrement);
    showResult(screen, kKLine, results.k);
    switch (calculation.outcome) {
        case ModificationOutcome::Ready:
            // Written once for the whole iteration: every pass would write the same cells.
            console.moveCursor(kNoticePlace.row, kNoticePlace.column);
            console.writeLine(kIteratingNotice);
            break;
        case ModificationOutcome::Faulted:
            // No iteration can follow a fault: the cylinder results of this calculation have no
            // value, and those of an earlier one must not stand beside it as if they were its own.
            showCylinderLines(screen, results.cylinder);
            break;
        case ModificationOutcome::Skipped:
            break;
    }
    return calculation.outcome;
}

PassOutcome runIterationPass(MainScreen& screen, ModificationResults& results) {
    Console& console = screen.console();
    if (!console.pollKey().empty()) {
        blankNotice(console);
        return PassOutcome::KeyPressed;
    }
    const IterationStep step = stepIteration(results.iteration);
    results.iteration = step.state;
    switch (step.outcome) {
        case IterationOutcome::Continue:
            return PassOutcome::Continue;
        case IterationOutcome::Converged:
            return PassOutcome::Converged;
        case IterationOutcome::Diverged:
            blankNotice(console);
            return PassOutcome::Diverged;
        case IterationOutcome::Faulted:
            break;
    }
    results.cylinder = CylinderResults{};
    showCylinderLines(screen, results.cylinder);
    return PassOutcome::Faulted;
}

bool showCylinderResults(MainScreen& screen, ModificationResults& results) {
    results.cylinder = cylinderResults(results.iteration);
    showCylinderLines(screen, results.cylinder);
    const CylinderResults& c = results.cylinder;
    return c.turns && c.increment && c.length;
}

}  // namespace nelto
