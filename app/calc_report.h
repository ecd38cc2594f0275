#pragma once
// What `nelto calc` reports: the inputs as used and every result, as lines of text or as one
// JSON object.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc_sweep.h"
#include "calc/bands.h"
#include "calc/coil_evaluation.h"
#include "calc/doubts.h"
#include "calc/fixture.h"
#include "calc/self_capacitance.h"
#include "calc/tolerances.h"
#include "calc/trim.h"

namespace nelto {

// The settings file as the command read it.
struct SettingsRead {
    std::string file;                  // as named
    int count = 0;                     // how many values it gave
    std::optional<std::string> fault;  // what stopped the reading before the tenth value
};

// A doubt about what was calculated, which does not stop the command: a code for scripts, what
// it is about ("sweep", "sweep2", ...) and what it means in words. Every kind of doubt joins the
// one list.
struct ReportWarning {
    std::string code;
    std::string source;
    std::string message;
};

// Everything a run of the command calculated.
struct CalcResult {
    SettingsRead settings;
    CoilEvaluation coil;
    std::optional<Notch> secondNotch;
    std::optional<SelfCapacitance> self;  // with a second notch
    Fixture fixture;                      // what the notch was measured in
    bool fixtureGiven = false;            // fixture=, Z0= or a sweep's reference other than 50
    std::vector<SweepReading> sweeps;     // the notch's sweep, then the second notch's
    std::vector<ReportWarning> warnings;
    bool microhenries = false;  // the text lines give inductances in uH

    Tolerances tolerances;     // of the readings, as the bands took them
    Bands bands;               // of every result; bands.coil is coil
    ResultSet notResults = 0;  // results that a doubt says are no results (Q, Rp for Rs <= 0)
    TrimTable toroidTrim;      // the turns to wind, where the modification was calculated
    CylinderTrim cylinderTrim;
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
    std::vector<ReportLine> modification;         // when the modification was calculated
    std::vector<ReportLine> cylinder;             // when the iteration converged or faulted
    std::vector<ReportLine> self;                 // when a second notch was given
    std::vector<std::vector<ReportLine>> sweeps;  // the figures of each sweep's fit

    // Every result line, in that order.
    std::vector<ReportLine> results() const;
};

CalcReport reportOf(const CalcResult& result);

// True when a result of the report has no value: the command's status is then 3.
bool anyFault(const CalcReport& report);

// The state of the modification and of the iteration, as one word each ("skipped", "converged").
std::string_view modificationWord(ModificationStatus status);
std::string_view iterationWord(IterationEnd end);

// The sweeps' part of the report (calc_sweep_report.cpp): "sweep" for the first, "sweep2" for
// the second; a reading's figures as report lines; the lines of the text that a sweep and the
// warnings add to it.
std::string_view sweepName(std::size_t index);
std::vector<ReportLine> sweepLines(const SweepReading& reading, std::size_t index);
std::string sweepText(const SweepReading& reading, const std::vector<ReportLine>& lines,
                      std::size_t index, bool microhenries);
std::string warningText(const std::vector<ReportWarning>& warnings);
// The doubts of the sweeps as warnings.
std::vector<ReportWarning> sweepWarnings(const std::vector<SweepReading>& sweeps);

// The bands' part of the report (calc_bands_report.cpp): the doubts as warnings (their source
// the coil they are about); the band and shares a result's text line ends with (nothing for a
// result without a band); the tolerances and the turns to wind as text lines.
std::vector<ReportWarning> doubtWarnings(const std::vector<Doubt>& doubts);
std::string bandText(const CalcResult& result, const ReportLine& line);
std::string toleranceText(const Tolerances& tolerances);
std::string trimText(const CalcResult& result);
// The same in the JSON object: "tolerances", "bands", "shares" and "trim".
class JsonWriter;
void jsonBands(JsonWriter& json, const CalcResult& result, const CalcReport& report);
// The doubt that a result is no result ("rs-not-positive"), or nothing.
std::optional<std::string_view> resultDoubt(const CalcResult& result, std::string_view name);

// "name = number unit", the field and the notes of one line; inductances in uH when asked.
std::string textLine(const ReportLine& line, bool microhenries = false);

// The report as lines of "NAME = NUMBER UNIT", the field and notes.
std::string textReport(const CalcResult& result, const CalcReport& report);

// The report as one JSON object.
std::string jsonReport(const CalcResult& result, const CalcReport& report);

}  // namespace nelto
