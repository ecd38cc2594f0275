// The calc command's report as lines of text.

#include <algorithm>

#include "app/calc_report.h"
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

// "name = number unit", the field and the notes of one line.
std::string textLine(const ReportLine& line) {
    std::string text = std::string(line.name) + " = ";
    text += line.value ? numberText(*line.value) : std::string("fault");
    if (line.value && !line.unit.empty()) text += " " + std::string(line.unit);
    if (line.field) {
        text.resize(std::max(text.size(), kFieldColumn), ' ');
        text += "  field \"" + *line.field + "\"";
    }
    if (line.placeholder) text += "  (placeholder for 0)";
    if (!line.value) text += "  (" + line.fault + ")";
    return text + "\n";
}

}  // namespace

std::string textReport(const CalcResult& result, const CalcReport& report) {
    const CoilEvaluation& e = result.coil;
    std::string out;
    const auto add = [&out](const std::vector<ReportLine>& lines) {
        for (const ReportLine& line : lines) out += textLine(line);
    };
    add(report.inputs);
    add(report.measurement);
    out += "modification = " + modificationText(e.modification) + "\n";
    add(report.modification);
    if (e.iteration != IterationEnd::NotRun) {
        out += "iteration = " + iterationText(e) + "\n";
        out += "passes = " + std::to_string(e.passes) + "\n";
    }
    add(report.cylinder);
    add(report.self);
    return out;
}

}  // namespace nelto
