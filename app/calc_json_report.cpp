// The calc command's report as one JSON object.

#include "app/calc_report.h"
#include "app/json_writer.h"
#include "console/format/number_text.h"

namespace nelto {
namespace {

void jsonLine(JsonWriter& json, const ReportLine& line, bool input) {
    json.key(line.name).open('{', true);
    json.key("text");
    line.value ? json.string(numberText(*line.value)) : json.literal("null");
    json.key("value");
    line.value ? json.number(*line.value) : json.literal("null");
    json.key("unit").string(line.unit);
    if (line.field) json.key("field").string(*line.field);
    if (input) json.key("placeholder").literal(line.placeholder ? "true" : "false");
    if (!line.value) json.key("fault").string(line.fault);
    json.close();
}

void jsonMembers(JsonWriter& json, std::string_view name, const std::vector<ReportLine>& lines,
                 bool input) {
    json.key(name).open('{');
    for (const ReportLine& line : lines) jsonLine(json, line, input);
    json.close();
}

void jsonSettings(JsonWriter& json, const SettingsRead& settings) {
    json.key("settings").open('{', true);
    json.key("file").string(settings.file);
    json.key("values_read").literal(std::to_string(settings.count));
    json.key("fault");
    settings.fault ? json.string(*settings.fault) : json.literal("null");
    json.close();
}

void jsonFaults(JsonWriter& json, const std::vector<ReportLine>& results) {
    json.key("faults").open('[');
    for (const ReportLine& line : results) {
        if (line.value) continue;
        json.open('{', true);
        json.key("result").string(line.name);
        json.key("fault").string(line.fault);
        json.close();
    }
    json.close();
}

}  // namespace

std::string jsonReport(const CalcResult& result, const CalcReport& report) {
    const CoilEvaluation& e = result.coil;
    const std::vector<ReportLine> results = report.results();
    JsonWriter json;
    json.open('{');
    jsonSettings(json, result.settings);
    jsonMembers(json, "inputs", report.inputs, true);
    jsonMembers(json, "results", results, false);
    jsonFaults(json, results);
    json.key("modification").string(modificationWord(e.modification));
    json.key("iteration").string(iterationWord(e.iteration));
    json.key("passes").literal(std::to_string(e.passes));
    json.key("converged").literal(e.iteration == IterationEnd::Converged ? "true" : "false");
    json.close();
    return json.text();
}

}  // namespace nelto
