// The calc command's report as lines of text.

#include <algorithm>

#include "app/calc_arguments.h"
#include "app/calc_report.h"
#include "app/option_scan.h"
#include "console/format/number_text.h"

namespace nelto {
namespace {

// Where the field column starts in a text line.
constexpr std::size_t kFieldColumn = 24;

// The word, and why where the word does not say it.
std::string modificationText(ModificationStatus status) {
    std::string text(modificationWord(status));
    switch (status) {
        case ModificationStatus::NotAsked:
            return text + " (new_f, new_C, N, Di and l are 0; --all calculates it anyway)";
        case ModificationStatus::NotRun:
            return text + " (the measurement faulted)";
        case ModificationStatus::Skipped:
            return text + " (f, C, new_f or new_C holds the zero placeholder .000001)";
        case ModificationStatus::Calculated:
        case ModificationStatus::Faulted:
            break;
    }
    return text;
}

std::string iterationText(const CoilEvaluation& e) {
    std::string text(iterationWord(e.iteration));
    if (e.iteration == IterationEnd::Diverged) text += " (the coil length went negative)";
    if (e.iteration == IterationEnd::Faulted) {
        text += " (" + std::string(faultMessage(e.iterationFault)) + ")";
    }
    return text;
}

// The fixture, where it is not the shunt fixture on a 50 ohm line.
std::string fixtureText(const CalcResult& result) {
    if (!result.fixtureGiven) return {};
    return "fixture = " + std::string(fixtureName(result.fixture.kind)) + "  (Z0 " +
           numberText(result.fixture.z0) + " ohm)\n";
}

// Where an input came from when a sweep gave it.
std::string originNote(const CalcResult& result, std::string_view name) {
    const std::size_t sweep = name == kSecondFrequencyName ? 1 : 0;
    const bool fromSweep = name == "f" || name == "A" || name == kSecondFrequencyName;
    if (!fromSweep || result.sweeps.size() <= sweep) return {};
    return "  (from " + printable(result.sweeps[sweep].file) + ")";
}

}  // namespace

std::string textLine(const ReportLine& line, bool microhenries) {
    const bool converted = microhenries && line.unit == "nH" && line.value;
    const CalcValue value = converted ? CalcValue(*line.value / 1000) : line.value;
    std::string text = std::string(line.name) + " = ";
    text += value ? numberText(*value) : std::string("fault");
    if (value && !line.unit.empty()) text += " " + std::string(converted ? "uH" : line.unit);
    if (line.field) {
        text.resize(std::max(text.size(), kFieldColumn), ' ');
        text += "  field \"" + *line.field + "\"";
    }
    if (line.placeholder) text += "  (placeholder for 0)";
    if (!line.value) text += "  (" + line.fault + ")";
    return text + "\n";
}

std::string textReport(const CalcResult& result, const CalcReport& report) {
    const CoilEvaluation& e = result.coil;
    std::string out = fixtureText(result);
    for (std::size_t i = 0; i < report.sweeps.size(); ++i) {
        out += sweepText(result.sweeps[i], report.sweeps[i], i, result.microhenries);
    }
    const auto add = [&out, &result](const std::vector<ReportLine>& lines) {
        for (const ReportLine& line : lines) {
            std::string text = textLine(line, result.microhenries);
            text.insert(text.size() - 1, originNote(result, line.name) + bandText(result, line));
            out += text;
        }
    };
    add(report.inputs);
    out += toleranceText(result.tolerances);
    add(report.measurement);
    out += "modification = " + modificationText(e.modification) + "\n";
    add(report.modification);
    if (e.iteration != IterationEnd::NotRun) {
        out += "iteration = " + iterationText(e) + "\n";
        out += "passes = " + std::to_string(e.passes) + "\n";
    }
    add(report.cylinder);
    out += trimText(result);
    add(report.self);
    return out + warningText(result.warnings);
}

}  // namespace nelto
