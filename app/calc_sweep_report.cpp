// The sweeps and the warnings in the calc command's report.

#include "app/calc_report.h"
#include "app/option_scan.h"
#include "console/format/number_text.h"

namespace nelto {
namespace {

// The names of a sweep's figures, for the first sweep and the second.
struct SweepLineNames {
    std::string_view f, a, l, r, offset, residual, inNotch;
};
constexpr SweepLineNames kSweepLineNames[] = {
    {"sweep_f", "sweep_A", "sweep_L", "sweep_R", "sweep_offset", "sweep_residual",
     "sweep_in_notch"},
    {"sweep2_f", "sweep2_A", "sweep2_L", "sweep2_R", "sweep2_offset", "sweep2_residual",
     "sweep2_in_notch"},
};

ReportLine figureLine(std::string_view name, std::string_view unit, double value) {
    return {name, unit, static_cast<float>(value), {}, std::nullopt, false};
}

}  // namespace

std::string_view sweepName(std::size_t index) {
    return index == 0 ? "sweep" : "sweep2";
}

std::vector<ReportLine> sweepLines(const SweepReading& reading, std::size_t index) {
    const SweepLineNames& n = kSweepLineNames[index];
    const NotchFit& fit = reading.fit;
    std::vector<ReportLine> lines{
        figureLine(n.f, "MHz", fit.hz / 1e6),
        figureLine(n.a, "dB", fit.depthDb),
        figureLine(n.l, "nH", fit.nh),
        figureLine(n.r, "ohm", fit.r),
    };
    if (fit.offsetDb) lines.push_back(figureLine(n.offset, "dB", *fit.offsetDb));
    lines.push_back(figureLine(n.residual, "dB", fit.residualDb));
    lines.push_back(figureLine(n.inNotch, "", static_cast<double>(fit.inNotch)));
    return lines;
}

std::string sweepText(const SweepReading& reading, const std::vector<ReportLine>& lines,
                      std::size_t index, bool microhenries) {
    const SweepLayout& layout = reading.layout;
    std::string out = std::string(sweepName(index)) + " = " + printable(reading.file) + "  (" +
                      std::string(sweepFormatName(layout.format)) + ", " +
                      std::string(sweepParameter(layout)) + ", " + sweepOptions(layout) + ", " +
                      std::to_string(reading.samples) + " samples)\n";
    for (const ReportLine& line : lines) out += textLine(line, microhenries);
    return out;
}

std::vector<ReportWarning> sweepWarnings(const std::vector<SweepReading>& sweeps) {
    std::vector<ReportWarning> warnings;
    for (std::size_t i = 0; i < sweeps.size(); ++i) {
        for (const SweepDoubt& doubt : sweepDoubts(sweeps[i])) {
            warnings.push_back({doubt.code, std::string(sweepName(i)),
                                printable(sweeps[i].file) + ": " + doubt.message});
        }
    }
    return warnings;
}

std::string warningText(const std::vector<ReportWarning>& warnings) {
    std::string out;
    for (const ReportWarning& w : warnings) out += "warning = " + w.code + ": " + w.message + "\n";
    return out;
}

}  // namespace nelto
