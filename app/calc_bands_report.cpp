// How far the figures hold in the calc command's report: the tolerances, the band and shares of
// each result, the doubts as warnings, and the turns to wind, as text lines and in the JSON.

#include <optional>
#include <string>

#include "app/calc_report.h"
#include "app/json_writer.h"
#include "console/format/field_template.h"
#include "console/format/number_text.h"

namespace nelto {
namespace {

// The banded result of a report line's name, or nothing.
std::optional<Result> resultNamed(std::string_view name) {
    for (const ResultInfo& info : kResults) {
        if (info.name == name) return info.result;
    }
    return std::nullopt;
}

// A figure in the decimals of the screen's field for it ("2645.8" for L), or as the number text
// where the screen shows it in no field.
std::string figureLike(const ReportLine& line, float value) {
    if (!line.field) return numberText(value);
    const std::size_t point = line.field->find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : line.field->size() - point - 1;
    std::string shape = "########";
    if (decimals > 0) shape += "." + std::string(decimals, '#');
    return figureText(shape, value);
}

// The least share the lines show: one that rounds to 0.00 % tells nothing.
constexpr float kShownShare = 0.00005f;

// A relative figure as a percentage with two decimals: "1.00".
std::string percent(double relative) {
    return figureText("#####.##", static_cast<float>(relative * 100));
}

std::string toleranceOf(const ReadingInfo& reading, float tolerance) {
    std::string text = std::string(reading.name) + " " + numberText(tolerance);
    if (reading.kind == ToleranceKind::Relative) return text + " %";
    return reading.unit.empty() ? text : text + " " + std::string(reading.unit);
}

std::string trimRowText(std::string_view name, const TrimRow& row) {
    std::string text = std::string(name) + " = " + numberText(row.turns);
    if (row.length) text += "  l = " + numberText(*row.length) + " mm";
    text += "  L = " + (row.inductance ? numberText(*row.inductance) + " nH" : "fault");
    text += "  f = " + (row.frequency ? numberText(*row.frequency) + " MHz" : "fault");
    text += "  error = " + (row.error ? percent(*row.error) + " %" : "fault");
    return text + (row.nearest ? "  (nearest)\n" : "\n");
}

void jsonValue(JsonWriter& json, std::string_view key, const CalcValue& value) {
    json.key(key);
    value ? json.number(*value) : json.literal("null");
}

void jsonTrimRows(JsonWriter& json, const TrimTable& table) {
    json.open('[');
    for (const TrimRow& row : table.rows) {
        json.open('{', true);
        json.key("N").number(row.turns);
        if (row.length) jsonValue(json, "l", row.length);
        jsonValue(json, "L", row.inductance);
        jsonValue(json, "f", row.frequency);
        jsonValue(json, "error", row.error);
        json.key("nearest").literal(row.nearest ? "true" : "false");
        json.close();
    }
    json.close();
}

void jsonTolerances(JsonWriter& json, const Tolerances& tolerances) {
    json.key("tolerances").open('{');
    for (const ReadingInfo& reading : kReadings) {
        const float typed = tolerances[reading.reading];
        json.key(reading.name).open('{', true);
        if (reading.kind == ToleranceKind::Relative) {
            json.key("relative").number(static_cast<float>(double{typed} / 100));
        } else {
            json.key("absolute").number(typed);
        }
        json.close();
    }
    json.close();
}

void jsonBandsAndShares(JsonWriter& json, const CalcResult& result,
                        const std::vector<ReportLine>& results) {
    json.key("bands").open('{');
    for (const ReportLine& line : results) {
        const std::optional<Result> banded = resultNamed(line.name);
        if (!banded) continue;
        const Band& band = result.bands.band(*banded);
        json.key(line.name).open('{', true);
        if (band.has_value()) {
            json.key("low").number(band.low);
            json.key("high").number(band.high);
            if (band.crossesZero) json.key("crosses_zero").literal("true");
        } else {
            json.key("fault").string(bandFaultMessage(band.fault));
        }
        json.close();
    }
    json.close();
    json.key("shares").open('{');
    for (const ReportLine& line : results) {
        const std::optional<Result> banded = resultNamed(line.name);
        if (!banded) continue;
        // Every reading of the result's part of the calculation: the measurement's four, or the
        // modification's seven.
        const ReadingSet part = (infoOf(*banded).readings & ~band_detail::kMeasurement) == 0
                                    ? band_detail::kMeasurement
                                    : band_detail::kModification;
        json.key(line.name).open('{', true);
        for (const ReadingInfo& reading : kReadings) {
            if (!holds(part, reading.reading)) continue;
            const Share& share = result.bands.share(*banded, reading.reading);
            json.key(reading.name);
            share.has_value() ? json.number(share.relative) : json.literal("null");
        }
        json.close();
    }
    json.close();
}

void jsonTrim(JsonWriter& json, const CalcResult& result) {
    json.key("trim").open('{');
    json.key("toroid");
    jsonTrimRows(json, result.toroidTrim);
    json.key("cylinder");
    jsonTrimRows(json, result.cylinderTrim.table);
    json.key("cylinder_length_at_nearest_N").open('{', true);
    if (!result.cylinderTrim.table.rows.empty()) {
        json.key("N").number(result.cylinderTrim.nearestTurns);
        jsonValue(json, "l", result.cylinderTrim.lengthAtNearest);
    }
    json.close();
    json.close();
}

}  // namespace

std::vector<ReportWarning> doubtWarnings(const std::vector<Doubt>& doubts) {
    std::vector<ReportWarning> warnings;
    for (const Doubt& doubt : doubts) {
        warnings.push_back({std::string(doubtCodeName(doubt.code)),
                            std::string(doubtCoilName(doubt.coil)), doubt.text});
    }
    return warnings;
}

std::optional<std::string_view> resultDoubt(const CalcResult& result, std::string_view name) {
    const std::optional<Result> banded = resultNamed(name);
    if (!banded || (result.notResults & resultBit(*banded)) == 0) return std::nullopt;
    return doubtCodeName(DoubtCode::RsNotPositive);
}

std::string bandText(const CalcResult& result, const ReportLine& line) {
    const std::optional<Result> banded = resultNamed(line.name);
    if (!banded || !line.value) return {};
    std::string text;
    if (const std::optional<std::string_view> doubt = resultDoubt(result, line.name)) {
        text += "  (not a result: " + std::string(*doubt) + ")";
    }
    const Band& band = result.bands.band(*banded);
    if (!band.has_value()) return text + "  band: none (" + bandFaultMessage(band.fault) + ")";
    text += "  band " + figureLike(line, band.low) + " .. " + figureLike(line, band.high);
    if (band.crossesZero) text += " (crosses 0)";
    std::string shares;
    for (const ReadingInfo& reading : kReadings) {
        const Share& share = result.bands.share(*banded, reading.reading);
        if (!share.has_value() || share.relative < kShownShare) continue;
        shares += (shares.empty() ? "" : ", ") + std::string(reading.name) + " " +
                  percent(share.relative) + " %";
    }
    return shares.empty() ? text : text + "  shares " + shares;
}

std::string toleranceText(const Tolerances& tolerances) {
    std::string text = "tolerances =";
    for (const ReadingInfo& reading : kReadings) {
        text += (reading.reading == Reading::F ? " " : ", ") +
                toleranceOf(reading, tolerances[reading.reading]);
    }
    return text + "\n";
}

std::string trimText(const CalcResult& result) {
    std::string out;
    for (const TrimRow& row : result.toroidTrim.rows) out += trimRowText("toroid_trim", row);
    for (const TrimRow& row : result.cylinderTrim.table.rows) out += trimRowText("cyl_trim", row);
    const CylinderTrim& cylinder = result.cylinderTrim;
    if (!cylinder.table.rows.empty() && cylinder.lengthAtNearest) {
        out += "cyl_length_at_nearest_N = " + numberText(*cylinder.lengthAtNearest) + " mm  (" +
               numberText(cylinder.nearestTurns) + " turns)\n";
    }
    return out;
}

void jsonBands(JsonWriter& json, const CalcResult& result, const CalcReport& report) {
    jsonTolerances(json, result.tolerances);
    jsonBandsAndShares(json, result, report.results());
    jsonTrim(json, result);
}

}  // namespace nelto
