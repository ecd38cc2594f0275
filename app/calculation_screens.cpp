#include "app/calculation_screens.h"

#include <array>
#include <span>

#include "app/main_screen.h"
#include "app/screen_map.h"

namespace nelto {
namespace {

using namespace screen_map;

// Whether the lines of a calculation are written now or only formatted ahead for it.
enum class LineUse { Show, Prepare };

void resultLine(MainScreen& screen, LineUse use, const TemplateLine& line,
                std::span<const FieldValue> values) {
    if (use == LineUse::Show) {
        screen.showLine(line, values);
    } else {
        screen.prepareLine(line, values);
    }
}

// A result line at its place; a result without a value shows as a marked field.
void resultLine(MainScreen& screen, LineUse use, const TemplateLine& line, FieldValue value) {
    resultLine(screen, use, line, std::span(&value, 1));
}

void resultLine(MainScreen& screen, LineUse use, const TemplateLine& line, FieldValue first,
                FieldValue second) {
    const std::array values{first, second};
    resultLine(screen, use, line, values);
}

void valueLine(MainScreen& screen, LineUse use, const CoilInputs& inputs, InputValue value) {
    if (use == LineUse::Show) {
        screen.drawValueLine(inputs, value);
    } else {
        screen.prepareValueLine(inputs, value);
    }
}

// The lines of a measurement: the Qc line with its placeholder and the five results.
void measurementLines(MainScreen& screen, LineUse use, const CoilInputs& inputs,
                      const MeasurementResults& results) {
    valueLine(screen, use, inputs, InputValue::Qc);
    resultLine(screen, use, kLLine, results.l);
    resultLine(screen, use, kQLine, results.q);
    resultLine(screen, use, kXLine, results.x);
    resultLine(screen, use, kRsLine, results.rs);
    resultLine(screen, use, kRpLine, results.rp);
}

// The lines of a modification that is not skipped: old N and Di with their placeholders, L new,
// the toroid line and k.
void modificationLines(MainScreen& screen, LineUse use, const CoilInputs& inputs,
                       const ModificationResults& results) {
    valueLine(screen, use, inputs, InputValue::OldN);
    valueLine(screen, use, inputs, InputValue::Di);
    resultLine(screen, use, kLNewLine, results.lNew);
    resultLine(screen, use, kToroidLine, results.toroidN, results.toroidIncrement);
    resultLine(screen, use, kKLine, results.k);
}

void showCylinderLines(MainScreen& screen, const CylinderResults& cylinder) {
    screen.blank(kIteratingNoticeBlanking);
    resultLine(screen, LineUse::Show, kCylinderNLine, cylinder.turns, cylinder.increment);
    resultLine(screen, LineUse::Show, kCylinderLengthLine, cylinder.length);
}

}  // namespace

bool runMeasurementCalculation(MainScreen& screen, CoilInputs& inputs,
                               MeasurementResults& results) {
    screen.blank(kMeasurementPromptBlanking);
    screen.blank(kRsRowBlanking);
    const MeasurementCalculation calculation = calculateMeasurement(inputs);
    inputs = calculation.inputs;
    results = calculation.results;
    measurementLines(screen, LineUse::Show, inputs, results);
    return !results.faulted();
}

void prepareMeasurementCalculation(MainScreen& screen, const CoilInputs& inputs) {
    const MeasurementCalculation calculation = calculateMeasurement(inputs);
    measurementLines(screen, LineUse::Prepare, calculation.inputs, calculation.results);
}

ModificationOutcome runModificationCalculation(MainScreen& screen, CoilInputs& inputs,
                                               const MeasurementResults& measurement,
                                               ModificationResults& results) {
    const ModificationCalculation calculation = calculateModification(inputs, measurement.l);
    if (calculation.outcome == ModificationOutcome::Skipped) return calculation.outcome;
    for (const Blanking& blanking : kModificationBlankings) screen.blank(blanking);
    inputs = calculation.inputs;
    results = calculation.results;
    modificationLines(screen, LineUse::Show, inputs, results);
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

void prepareModificationCalculation(MainScreen& screen, const CoilInputs& inputs,
                                    const MeasurementResults& measurement) {
    const ModificationCalculation calculation = calculateModification(inputs, measurement.l);
    if (calculation.outcome == ModificationOutcome::Skipped) return;
    modificationLines(screen, LineUse::Prepare, calculation.inputs, calculation.results);
}

PassOutcome runIterationPass(MainScreen& screen, ModificationResults& results) {
    if (!screen.console().pollKey().empty()) {
        screen.blank(kIteratingNoticeBlanking);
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
            screen.blank(kIteratingNoticeBlanking);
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
