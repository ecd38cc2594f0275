#include "app/calc_sweep.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "calc/notch_region.h"
#include "sweep/sweep_file.h"

namespace nelto {
namespace {

std::string figure(double value, int digits = 4) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::string errorText(const std::string& file, const SweepError& error) {
    if (error.line == 0) return file + ": " + error.message;
    return file + ":" + std::to_string(error.line) + ": " + error.message;
}

// How the file's samples become what the survey and the fit take: the level in dB (a one-port's
// is the level the shunt fixture would show for its impedance) and the fit's samples.
struct Conversion {
    bool onePort = false;
    ValueFormat values = ValueFormat::DecibelAngle;
    double reference = kLineImpedance;  // what a one-port's S11 is measured against
    double z0 = kLineImpedance;         // the fixture's line

    std::complex<double> impedance(const SweepSample& s) const {
        return impedanceOfReflection(complexOf(s, values), reference);
    }
    double level(const SweepSample& s) const {
        return onePort ? shuntLevelDb(impedance(s), z0) : levelDbOf(s, values);
    }
    NotchSample notchSample(const SweepSample& s) const { return {s.hz, level(s)}; }
    ImpedanceSample impedanceSample(const SweepSample& s) const { return {s.hz, impedance(s)}; }
};

// The conversion for a file's layout, or the message why the request does not fit the file.
std::string conversionOf(const SweepLayout& layout, const SweepRequest& request,
                         Conversion& conversion) {
    conversion.onePort = layout.ports == 1;
    conversion.values = layout.values;
    conversion.reference = layout.reference[0];
    if (conversion.onePort && request.fixture == FixtureKind::Series) {
        return "a one-port file holds the series circuit's own S11: fixture=series does not "
               "apply to it";
    }
    const bool touchstone = layout.format != SweepFormat::Columns;
    if (request.z0) {
        conversion.z0 = *request.z0;
    } else if (touchstone) {
        if (layout.ports == 2 && layout.reference[0] != layout.reference[1]) {
            return "its ports have references of " + figure(layout.reference[0]) + " and " +
                   figure(layout.reference[1]) + " ohm: give the fixture's Z0=";
        }
        conversion.z0 = layout.reference[0];
    }
    return {};
}

// What the first look found.
struct FirstLook {
    SweepSurvey survey;
    std::vector<SweepDecoder::Resume> resumes;  // before each block after the first
    SweepLayout layout;
    Conversion conversion;
    std::string error;
};

FirstLook firstLook(SweepFile& file, const SweepOptions& options, const SweepRequest& request) {
    FirstLook look;
    SweepDecoder decoder(options);
    SweepSurveyor surveyor;
    bool converting = false;
    const SweepDecoder::Sink survey = [&](const SweepSample& sample) {
        if (!std::exchange(converting, true)) {
            look.error = conversionOf(decoder.layout(), request, look.conversion);
            if (!look.error.empty()) {
                look.error = request.file + ": " + look.error;
                return false;
            }
        }
        const double level = look.conversion.level(sample);
        if (!std::isfinite(level)) {
            look.error = errorText(request.file, {decoder.line(), "S11 gives no level"});
            return false;
        }
        surveyor.take(level);
        if (decoder.samples() % kSurveyBlock == 0) look.resumes.push_back(decoder.resumePoint());
        return true;
    };
    const bool read = file.read(decoder, survey);
    if (look.error.empty() && decoder.error())
        look.error = errorText(request.file, *decoder.error());
    if (look.error.empty() && !read) look.error = request.file + ": " + file.failure();
    look.survey = surveyor.survey();
    look.layout = decoder.layout();
    return look;
}

// The second look: the notch's samples as the fit takes them, or nothing when the file no
// longer reads as it did.
template <typename Sample, typename Make>
std::optional<std::vector<Sample>> secondLook(SweepFile& file, const FirstLook& look,
                                              const SweepOptions& options, Make make) {
    const std::size_t block =
        static_cast<std::size_t>(look.survey.secondLookStart() / kSurveyBlock);
    SweepDecoder decoder =
        block == 0 ? SweepDecoder(options) : SweepDecoder(look.resumes[block - 1]);
    const std::uint64_t offset = block == 0 ? 0 : look.resumes[block - 1].offset;
    NotchRegion<Sample> region(look.survey);
    file.read(
        decoder,
        [&](const SweepSample& s) { return region.take(make(s), look.conversion.level(s)); },
        offset);
    if (decoder.error() || !region.sawDeepest()) return std::nullopt;
    return std::move(region).samples();
}

NotchFitResult fitOf(SweepFile& file, const FirstLook& look, const SweepOptions& options,
                     const NotchCircuit& circuit, bool& changed) {
    const Conversion& c = look.conversion;
    if (c.onePort) {
        const auto samples = secondLook<ImpedanceSample>(
            file, look, options, [&c](const SweepSample& s) { return c.impedanceSample(s); });
        changed = !samples;
        return samples ? fitImpedance(*samples, circuit, c.reference) : NotchFitResult{};
    }
    const auto samples = secondLook<NotchSample>(
        file, look, options, [&c](const SweepSample& s) { return c.notchSample(s); });
    changed = !samples;
    return samples ? fitNotch(*samples, circuit) : NotchFitResult{};
}

}  // namespace

SweepOutcome readSweep(const SweepRequest& request, const std::filesystem::path& directory) {
    SweepFile file = SweepFile::open(directory / std::filesystem::path(request.file));
    if (!file.failure().empty()) return {std::nullopt, request.file + ": " + file.failure()};
    SweepOptions options = sweepOptionsFor(request.file);
    options.unit = request.unit;
    const FirstLook look = firstLook(file, options, request);
    if (!look.error.empty()) return {std::nullopt, look.error};
    const SweepSurvey& survey = look.survey;
    if (!survey.hasNotch()) {
        return {std::nullopt, request.file + ": no notch: the deepest sample is " +
                                  figure(survey.highestDb - survey.deepestDb, 3) +
                                  " dB below the highest, not more than " + figure(kShoulderDb) +
                                  " dB"};
    }
    SweepReading reading;
    reading.file = request.file;
    reading.layout = look.layout;
    reading.samples = survey.samples;
    reading.fixture = {look.conversion.onePort ? FixtureKind::Shunt : request.fixture,
                       static_cast<float>(look.conversion.z0)};
    reading.deepestAtEdge = survey.deepestAtEdge();
    bool changed = false;
    const NotchFitResult result =
        fitOf(file, look, options, {reading.fixture, request.capacitancePf}, changed);
    if (changed) return {std::nullopt, request.file + ": changed while it was read"};
    if (result.fault != NotchFitFault::None) {
        return {std::nullopt,
                request.file + ": " + std::string(notchFitFaultMessage(result.fault))};
    }
    reading.fit = result.fit;
    return {std::move(reading), {}};
}

std::vector<SweepDoubt> sweepDoubts(const SweepReading& reading) {
    const NotchFit& fit = reading.fit;
    const std::string at = " around " + figure(fit.hz / 1e6, 6) + " MHz";
    std::vector<SweepDoubt> doubts;
    if (underSampled(fit)) {
        std::string message = "only " + std::to_string(fit.inNotch) +
                              (fit.inNotch == 1 ? " sample lies" : " samples lie") +
                              " within 3 dB of the notch's bottom, where " +
                              std::to_string(kFewestInNotch) +
                              " make its depth sure: the notch is sharp for the sweep's steps; "
                              "sweep again" +
                              at;
        if (fit.widthHz)
            message += " in steps of at most " + figure(*fit.widthHz / 5e3, 3) + " kHz";
        doubts.push_back({"under-sampled", message});
    }
    if (reading.deepestAtEdge) {
        doubts.push_back({"notch-at-edge",
                          "the deepest sample is at an end of the sweep: the "
                          "notch may lie beyond it; sweep wider" +
                              at});
    }
    if (poorFit(fit)) {
        doubts.push_back(
            {"poor-fit", "the fit leaves " + figure(fit.residualDb, 3) + " dB RMS (more than " +
                             figure(std::min(fit.depthDb / 10, kPoorFitDb), 3) +
                             " dB, a tenth of the notch or 1 dB): the sweep is not this "
                             "circuit's notch; check the fixture, C, Z0 and the calibration"});
    }
    if (reading.layout.format != SweepFormat::Columns && largeOffset(fit)) {
        doubts.push_back({"large-offset", "the line without the circuit is at " +
                                              figure(*fit.offsetDb, 3) +
                                              " dB, not 0 dB: is the analyser calibrated at the "
                                              "fixture's ends?"});
    }
    return doubts;
}

std::string_view sweepParameter(const SweepLayout& layout) {
    if (layout.format == SweepFormat::Columns) return "level";
    return layout.ports == 1 ? "S11" : "S21";
}

std::string sweepOptions(const SweepLayout& layout) {
    const std::string unit(frequencyUnitName(layout.unit));
    if (layout.format == SweepFormat::Columns) return unit + " dB";
    return unit + " S " + std::string(valueFormatName(layout.values)) + " R " +
           figure(layout.reference[0], 6);
}

}  // namespace nelto
