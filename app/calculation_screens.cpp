#include "app/calculation_screens.h"

#include <array>
#include <span>
#include <utility>

#include "app/main_screen.h"
#include "app/screen_map.h"

namespace nelto {
namespace {

using namespace screen_map;

// Writes a result line at its place; a result without a value shows as a marked field.
void showResult(MainScreen& screen, const TemplateLine& line, FieldValue value) {
    // The span covers the by-value parameter as a list of one, which lives until showLine returns.
    screen.showLine(line, std::span(&value, 1));
}

void showResult(MainScreen& screen, const TemplateLine& line, FieldValue first, FieldValue second) {
    const std::array values{first, second};
    screen.showLine(line, values);
}

// Removes the iterating notice as well, so a path that ends here needs no blanking of its own.
void showCylinderLines(MainScreen& screen, const CylinderResults& cylinder) {
    screen.blank(kIteratingNoticeBlanking);
    showResult(screen, kCylinderNLine, cylinder.turns, cylinder.increment);
    showResult(screen, kCylinderLengthLine, cylinder.length);
}

// An iteration that ended without a solution: its notice and the cylinder results go.
void endWithoutCylinder(MainScreen& screen) {
    screen.blank(kIteratingNoticeBlanking);
    for (const TemplateLine& line : kCylinderLines) screen.eraseLine(line);
}

// Keys that do nothing but stop the iteration; any other key acts once it has stopped it.
bool onlyStops(const KeyPress& key) {
    return key == " " || key == "\r" || key == "\x1b";
}

}  // namespace

bool runMeasurementCalculation(MainScreen& screen, CoilInputs& inputs,
                               MeasurementResults& results) {
    screen.blank(kMeasurementPromptBlanking);
    screen.blank(kRsRowBlanking);
    const MeasurementCalculation calculation = calculateMeasurement(inputs);
    // The caller's inputs become those the calculation used, and the modification has to start
    // from them.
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
    if (calculation.outcome == ModificationOutcome::Skipped) {
        // Results of other values must not stand beside the values that are skipped.
        for (const TemplateLine& line : kModificationResultLines) screen.eraseLine(line);
        return calculation.outcome;
    }
    for (const Blanking& blanking : kModificationBlankings) screen.blank(blanking);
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
            screen.write(kIteratingNotice);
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
    KeyEvent event = screen.console().pollKeyEvent();
    if (!event.key.empty()) {
        endWithoutCylinder(screen);
        if (onlyStops(event.key)) return PassOutcome::KeyPressed;
        screen.console().unreadKey(std::move(event));
        return PassOutcome::KeyWaiting;
    }
    const IterationStep step = stepIteration(results.iteration);
    results.iteration = step.state;
    switch (step.outcome) {
        case IterationOutcome::Continue:
            return PassOutcome::Continue;
        case IterationOutcome::Converged:
            return PassOutcome::Converged;
        case IterationOutcome::Diverged:
            endWithoutCylinder(screen);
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
    // All the lines are drawn by now; false only tells the caller that at least one of the three
    // has no value.
    return c.turns && c.increment && c.length;
}

}  // namespace nelto
