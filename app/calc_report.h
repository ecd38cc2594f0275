#pragma once
// What `nelto calc` reports: the inputs as used and every result, as lines of text or as one
// JSON object.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/coil_evaluation.h"
#include "calc/self_capacitance.h"

namespace nelto {

// The settings file as the command read it.
struct SettingsRead {
    std::string file;                  // as named
    int count = 0;                     // how many values it gave
    std::optional<std::string> fault;  // what stopped the reading before the tenth value
};

// Everything a run of the command calculated.
struct CalcResult {
    SettingsRead settings;
    CoilEvaluation coil;
    std::optional<Notch> secondNotch;
    std::optional<SelfCapacitance> self;  // with a second notch
};

// One line of the report: an input or a result.
struct ReportLine {
    std::string_view name;
    std::string_view unit;
    CalcValue value;
    std::string fault;                 // why there is no value
    std::optional<std::string> field;  // the field as the screen shows it
    bool placeholder = false;          // an input that stands for a zero
};

// The lines in groups, in the order the screen calculates them.
struct CalcReport {
    std::vector<ReportLine> inputs;
    std::vector<ReportLine> measurement;
    std::vector<ReportLine> modification;  // when the modification was calculated
    std::vector<ReportLine> cylinder;      // when the iteration converged or faulted
    std::vector<ReportLine> self;          // when a second notch was given

    // Every result line, in that order.
    std::vector<ReportLine> results() const;
};

CalcReport reportOf(const CalcResult& result);

// True when a result of the report has no value: the command's status is then 3.
bool anyFault(const CalcReport& report);

// The state of the modification and of the iteration, as one word each ("skipped", "converged").
std::string_view modificationWord(ModificationStatus status);
std::string_view iterationWord(IterationEnd end);

// The report as lines of "NAME = NUMBER UNIT", the field and notes.
std::string textReport(const CalcResult& result, const CalcReport& report);

// The report as one JSON object.
std::string jsonReport(const CalcResult& result, const CalcReport& report);

}  // namespace nelto
