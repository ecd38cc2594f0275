#include "app/calc_report.h"

#include <algorithm>

#include "app/calc_arguments.h"
#include "app/screen_map.h"
#include "console/format/field_template.h"
#include "console/format/field_text.h"

namespace nelto {
namespace {

// The text of field `index` of a screen line for the value, exactly as the screen writes it.
std::string fieldOf(const TemplateLine& line, std::size_t index, const CalcValue& value) {
    return fieldText(value, parseTemplate(line.fieldTemplate).at(index).shape);
}

ReportLine resultLine(std::string_view name, std::string_view unit, const CalcValue& value) {
    return {name, unit, value, std::string(faultMessage(value.fault())), std::nullopt, false};
}

ReportLine shownResult(std::string_view name, std::string_view unit, const CalcValue& value,
                       const TemplateLine& line, std::size_t index = 0) {
    ReportLine result = resultLine(name, unit, value);
    result.field = fieldOf(line, index, value);
    return result;
}

std::vector<ReportLine> inputLines(const CalcResult& result) {
    const CoilEvaluation& e = result.coil;
    std::vector<ReportLine> lines;
    for (const CalcInputName& input : kCalcInputs) {
        const float value = inputOf(e.used, input.value);
        const bool placeholder = inputOf(e.given, input.value) == 0 && value != 0;
        lines.push_back(
            {input.name, input.unit, value, {}, fieldOf(input.line, 0, value), placeholder});
    }
    if (result.secondNotch) {
        lines.push_back({kSecondFrequencyName, "MHz", result.secondNotch->f, {}, {}, false});
        lines.push_back({kSecondCapacitanceName, "pF", result.secondNotch->c, {}, {}, false});
    }
    return lines;
}

std::vector<ReportLine> measurementLines(const MeasurementResults& m) {
    using namespace screen_map;
    return {
        shownResult("L", "nH", m.l, kLLine),
        shownResult("Q", "", m.q, kQLine),
        shownResult("X", "ohm", m.x, kXLine),
        shownResult("Rs", "ohm", m.rs, kRsLine),
        shownResult("Rp", "kohm", m.rp, kRpLine),
        resultLine("R_total", "ohm", m.rTotal),
        resultLine("Rc", "ohm", m.rc),
    };
}

std::vector<ReportLine> modificationLines(const ModificationResults& r) {
    using namespace screen_map;
    return {
        shownResult("L_new", "nH", r.lNew, kLNewLine),
        shownResult("toroid_N", "", r.toroidN, kToroidLine, 0),
        shownResult("toroid_dN", "", r.toroidIncrement, kToroidLine, 1),
        shownResult("k", "", r.k, kKLine),
    };
}

std::vector<ReportLine> cylinderLines(const CylinderResults& c) {
    using namespace screen_map;
    return {
        shownResult("cyl_N", "", c.turns, kCylinderNLine, 0),
        shownResult("cyl_dN", "", c.increment, kCylinderNLine, 1),
        shownResult("new_l", "mm", c.length, kCylinderLengthLine),
    };
}

std::vector<ReportLine> selfLines(const SelfCapacitance& s) {
    std::vector<ReportLine> lines;
    for (ReportLine line : {resultLine("Cs", "pF", s.cs), resultLine("L0", "nH", s.l),
                            resultLine("f_sr", "MHz", s.fSelf)}) {
        if (s.fault != NotchFault::None) line.fault = notchFaultMessage(s.fault);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::vector<ReportLine> CalcReport::results() const {
    std::vector<ReportLine> all = measurement;
    for (const auto* group : {&modification, &cylinder, &self})
        all.insert(all.end(), group->begin(), group->end());
    return all;
}

CalcReport reportOf(const CalcResult& result) {
    const CoilEvaluation& e = result.coil;
    CalcReport out;
    out.inputs = inputLines(result);
    out.measurement = measurementLines(e.measurement);
    if (e.modification == ModificationStatus::Calculated ||
        e.modification == ModificationStatus::Faulted) {
        out.modification = modificationLines(e.results);
    }
    // The screen shows the cylinder lines marked after a faulted modification too.
    if (e.modification == ModificationStatus::Faulted || e.iteration == IterationEnd::Converged ||
        e.iteration == IterationEnd::Faulted) {
        out.cylinder = cylinderLines(e.results.cylinder);
    }
    if (result.self) out.self = selfLines(*result.self);
    for (std::size_t i = 0; i < result.sweeps.size(); ++i) {
        out.sweeps.push_back(sweepLines(result.sweeps[i], i));
    }
    return out;
}

bool anyFault(const CalcReport& report) {
    const std::vector<ReportLine> results = report.results();
    return std::any_of(results.begin(), results.end(),
                       [](const ReportLine& line) { return !line.value; });
}

std::string_view modificationWord(ModificationStatus status) {
    switch (status) {
        case ModificationStatus::NotAsked:
            return "not asked";
        case ModificationStatus::NotRun:
            return "not run";
        case ModificationStatus::Skipped:
            return "skipped";
        case ModificationStatus::Calculated:
            return "calculated";
        case ModificationStatus::Faulted:
            return "faulted";
    }
    return "";
}

std::string_view iterationWord(IterationEnd end) {
    switch (end) {
        case IterationEnd::NotRun:
        case IterationEnd::Stopped:
            return "not run";
        case IterationEnd::Converged:
            return "converged";
        case IterationEnd::Diverged:
            return "diverged";
        case IterationEnd::NotConverged:
            return "did not converge";
        case IterationEnd::Faulted:
            return "faulted";
    }
    return "";
}

}  // namespace nelto
