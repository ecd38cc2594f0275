// The calc command's report as one JSON object.

#include "app/calc_report.h"
#include "app/json_writer.h"
#include "console/format/number_text.h"

namespace nelto {
namespace {

void jsonLine(JsonWriter& json, const ReportLine& line, bool input) {
    json.key(line.name).beginObject(JsonWriter::Layout::Inline);
    json.key("text");
    line.value ? json.string(numberText(*line.value)) : json.null();
    json.key("value");
    line.value ? json.number(*line.value) : json.null();
    json.key("unit").string(line.unit);
    if (line.field) json.key("field").string(*line.field);
    if (input) json.key("placeholder").boolean(line.placeholder);
    if (!line.value) json.key("fault").string(line.fault);
    json.endObject();
}

void jsonMembers(JsonWriter& json, std::string_view name, const std::vector<ReportLine>& lines,
                 bool input) {
    json.key(name).beginObject();
    for (const ReportLine& line : lines) jsonLine(json, line, input);
    json.endObject();
}

void jsonSettings(JsonWriter& json, const SettingsRead& settings) {
    json.key("settings").beginObject(JsonWriter::Layout::Inline);
    json.key("file").string(settings.file);
    json.key("values_read").integer(settings.count);
    json.key("fault");
    settings.fault ? json.string(*settings.fault) : json.null();
    json.endObject();
}

void jsonFaults(JsonWriter& json, const std::vector<ReportLine>& results) {
    json.key("faults").beginArray();
    for (const ReportLine& line : results) {
        if (line.value) continue;
        json.beginObject(JsonWriter::Layout::Inline);
        json.key("result").string(line.name);
        json.key("fault").string(line.fault);
        json.endObject();
    }
    json.endArray();
}

}  // namespace

std::string jsonReport(const CalcResult& result, const CalcReport& report) {
    const CoilEvaluation& e = result.coil;
    const std::vector<ReportLine> results = report.results();
    JsonWriter json;
    json.beginObject();
    jsonSettings(json, result.settings);
    jsonMembers(json, "inputs", report.inputs, true);
    jsonMembers(json, "results", results, false);
    jsonFaults(json, results);
    json.key("modification").string(modificationWord(e.modification));
    json.key("iteration").string(iterationWord(e.iteration));
    json.key("passes").integer(e.passes);
    json.key("converged").boolean(e.iteration == IterationEnd::Converged);
    json.endObject();
    return json.text();
}

}  // namespace nelto
