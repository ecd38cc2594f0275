// The calc command's report as one JSON object.

#include <optional>

#include "app/calc_report.h"
#include "app/json_writer.h"
#include "console/format/number_text.h"

namespace nelto {
namespace {

void jsonLine(JsonWriter& json, const ReportLine& line, bool input,
              std::optional<std::string_view> doubt = std::nullopt) {
    json.key(line.name).open('{', true);
    json.key("text");
    line.value ? json.string(numberText(*line.value)) : json.literal("null");
    json.key("value");
    line.value ? json.number(*line.value) : json.literal("null");
    json.key("unit").string(line.unit);
    if (line.field) json.key("field").string(*line.field);
    if (input) json.key("placeholder").literal(line.placeholder ? "true" : "false");
    if (!line.value) json.key("fault").string(line.fault);
    if (doubt) json.key("doubt").string(*doubt);
    json.close();
}

void jsonMembers(JsonWriter& json, std::string_view name, const std::vector<ReportLine>& lines,
                 bool input, const CalcResult* result = nullptr) {
    json.key(name).open('{');
    for (const ReportLine& line : lines) {
        jsonLine(json, line, input, result ? resultDoubt(*result, line.name) : std::nullopt);
    }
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

void jsonFixture(JsonWriter& json, const Fixture& fixture) {
    json.key("fixture").open('{', true);
    json.key("kind").string(fixtureName(fixture.kind));
    json.key("z0").number(fixture.z0);
    json.close();
}

// A sweep's fit; its frequency in MHz, its inductance in nH, as the units member says.
void jsonSweep(JsonWriter& json, const SweepReading& reading, std::size_t index) {
    const NotchFit& fit = reading.fit;
    json.key(sweepName(index)).open('{');
    json.key("file").string(reading.file);
    json.key("format").string(sweepFormatName(reading.layout.format));
    json.key("parameter").string(sweepParameter(reading.layout));
    json.key("options").string(sweepOptions(reading.layout));
    json.key("option_line").literal(reading.layout.optionLine ? "true" : "false");
    json.key("samples").literal(std::to_string(reading.samples));
    json.key("in_notch").literal(std::to_string(fit.inNotch));
    json.key("fitted").literal(std::to_string(fit.samples));
    json.key("iterations").literal(std::to_string(fit.iterations));
    json.key("f").number(static_cast<float>(fit.hz / 1e6));
    json.key("A").number(static_cast<float>(fit.depthDb));
    json.key("L").number(static_cast<float>(fit.nh));
    json.key("R").number(static_cast<float>(fit.r));
    json.key("offset_db");
    fit.offsetDb ? json.number(static_cast<float>(*fit.offsetDb)) : json.literal("null");
    json.key("residual_db").number(static_cast<float>(fit.residualDb));
    json.key("units").open('{', true);
    json.key("f").string("MHz");
    json.key("A").string("dB");
    json.key("L").string("nH");
    json.key("R").string("ohm");
    json.close();
    jsonFixture(json, reading.fixture);
    json.close();
}

void jsonWarnings(JsonWriter& json, const std::vector<ReportWarning>& warnings) {
    json.key("warnings").open('[');
    for (const ReportWarning& w : warnings) {
        json.open('{', true);
        json.key("code").string(w.code);
        json.key("source").string(w.source);
        json.key("text").string(w.message);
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
    jsonFixture(json, result.fixture);
    for (std::size_t i = 0; i < result.sweeps.size(); ++i) jsonSweep(json, result.sweeps[i], i);
    jsonMembers(json, "inputs", report.inputs, true);
    jsonMembers(json, "results", results, false, &result);
    jsonFaults(json, results);
    json.key("modification").string(modificationWord(e.modification));
    json.key("iteration").string(iterationWord(e.iteration));
    json.key("passes").literal(std::to_string(e.passes));
    json.key("converged").literal(e.iteration == IterationEnd::Converged ? "true" : "false");
    jsonBands(json, result, report);
    jsonWarnings(json, result.warnings);
    json.close();
    return json.text();
}

}  // namespace nelto
