#include "sweep/sweep_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "sweep/sweep_lines.h"

namespace nelto {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowered(x) == lowered(y);
           });
}

bool endsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           sameWord(name.substr(name.size() - suffix.size()), suffix);
}

}  // namespace

std::string_view sweepFormatName(SweepFormat format) {
    switch (format) {
        case SweepFormat::Touchstone1:
            return "touchstone-1";
        case SweepFormat::Touchstone2:
            return "touchstone-2";
        case SweepFormat::Columns:
            return "columns";
    }
    return "";
}

std::string_view frequencyUnitName(FrequencyUnit unit) {
    switch (unit) {
        case FrequencyUnit::Hz:
            return "Hz";
        case FrequencyUnit::kHz:
            return "kHz";
        case FrequencyUnit::MHz:
            return "MHz";
        case FrequencyUnit::GHz:
            return "GHz";
    }
    return "";
}

double hertzPer(FrequencyUnit unit) {
    switch (unit) {
        case FrequencyUnit::Hz:
            return 1;
        case FrequencyUnit::kHz:
            return 1e3;
        case FrequencyUnit::MHz:
            return 1e6;
        case FrequencyUnit::GHz:
            return 1e9;
    }
    return 1;
}

std::optional<FrequencyUnit> frequencyUnitNamed(std::string_view name) {
    for (FrequencyUnit unit :
         {FrequencyUnit::Hz, FrequencyUnit::kHz, FrequencyUnit::MHz, FrequencyUnit::GHz}) {
        if (sameWord(name, frequencyUnitName(unit))) return unit;
    }
    return std::nullopt;
}

std::string_view valueFormatName(ValueFormat format) {
    switch (format) {
        case ValueFormat::DecibelAngle:
            return "DB";
        case ValueFormat::MagnitudeAngle:
            return "MA";
        case ValueFormat::RealImaginary:
            return "RI";
    }
    return "";
}

SweepOptions sweepOptionsFor(std::string_view fileName) {
    SweepOptions options;
    if (endsWith(fileName, ".s1p")) options = {true, 1, std::nullopt};
    if (endsWith(fileName, ".s2p")) options = {true, 2, std::nullopt};
    if (endsWith(fileName, ".ts")) options = {true, 0, std::nullopt};
    return options;
}

double levelDbOf(const SweepSample& sample, ValueFormat format) {
    switch (format) {
        case ValueFormat::DecibelAngle:
            return sample.first;
        case ValueFormat::MagnitudeAngle:
            return 20 * std::log10(sample.first);
        case ValueFormat::RealImaginary:
            return 10 * std::log10(sample.first * sample.first + sample.second * sample.second);
    }
    return 0;
}

std::complex<double> complexOf(const SweepSample& sample, ValueFormat format) {
    constexpr double kRadiansPerDegree = std::numbers::pi / 180;
    switch (format) {
        case ValueFormat::DecibelAngle:
            return std::polar(std::pow(10.0, sample.first / 20), sample.second * kRadiansPerDegree);
        case ValueFormat::MagnitudeAngle:
            return std::polar(sample.first, sample.second * kRadiansPerDegree);
        case ValueFormat::RealImaginary:
            return {sample.first, sample.second};
    }
    return {};
}

namespace sweep_text {

NumberRead readNumber(std::string_view text, double& value, bool decimalComma) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no "+", and would take "inf" and "nan": a sweep file holds neither.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first == '-' || *first == '+') return NumberRead::NotANumber;
    }
    char copy[64];
    if (decimalComma && std::memchr(first, ',', static_cast<std::size_t>(last - first))) {
        const std::size_t size = static_cast<std::size_t>(last - first);
        if (size > sizeof copy) return NumberRead::NotANumber;
        std::replace_copy(first, last, copy, ',', '.');
        first = copy;
        last = copy + size;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) return NumberRead::OutOfRange;
    if (error != std::errc() || end != last || !std::isfinite(value)) return NumberRead::NotANumber;
    return NumberRead::Ok;
}

std::size_t numberLength(std::string_view text, std::size_t from) {
    std::size_t i = from;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return 0;
    }
    return i == text.size() || isBlank(text[i]) ? i - from : 0;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kShown)) + "...\"";
}

std::string numberMessage(std::string_view text, NumberRead read) {
    if (read == NumberRead::OutOfRange) return quoted(text) + " is beyond the range of a number";
    return quoted(text) + " is not a number";
}

std::string counted(std::int64_t n, std::string_view singular, std::string_view plural) {
    return std::to_string(n) + " " + std::string(n == 1 ? singular : plural);
}

std::string takeFrequency(SweepDecoder::State& state, double inUnit, SweepSample& sample) {
    const double hz = inUnit * hertzPer(state.layout.unit);
    const bool positive = hz > 0 && std::isfinite(hz);
    if (positive && (state.samples == 0 || hz > state.lastHz)) {
        sample.hz = hz;
        state.lastHz = hz;
        state.lastInUnit = inUnit;
        return {};
    }
    const auto text = [&state](double value) {
        char out[64];
        std::snprintf(out, sizeof out, "%.10g %s", value,
                      std::string(frequencyUnitName(state.layout.unit)).c_str());
        return std::string(out);
    };
    if (!positive) return "a frequency of " + text(inUnit) + ": the frequencies must be above 0";
    if (hz == state.lastHz) return text(inUnit) + " twice: the frequencies must rise";
    return text(inUnit) + " after " + text(state.lastInUnit) + ": the frequencies must rise";
}

}  // namespace sweep_text

SweepDecoder::SweepDecoder(const SweepOptions& options) : state_(std::make_unique<State>()) {
    state_->options = options;
    SweepLayout& layout = state_->layout;
    if (options.touchstone) {
        layout.format = SweepFormat::Touchstone1;
        layout.ports = options.ports;
        layout.unit = options.unit.value_or(FrequencyUnit::GHz);
        layout.values = ValueFormat::MagnitudeAngle;
        state_->portsGiven = options.ports != 0;
    } else {
        layout.unit = options.unit.value_or(FrequencyUnit::Hz);
    }
}

SweepDecoder::SweepDecoder(const Resume& resume) : state_(std::make_unique<State>(*resume.state)) {}

SweepDecoder::SweepDecoder(const SweepDecoder& other)
    : state_(std::make_unique<State>(*other.state_)),
      partial_(other.partial_),
      error_(other.error_),
      ended_(other.ended_) {}

SweepDecoder& SweepDecoder::operator=(const SweepDecoder& other) {
    if (this != &other) {
        *state_ = *other.state_;
        partial_ = other.partial_;
        error_ = other.error_;
        ended_ = other.ended_;
    }
    return *this;
}

SweepDecoder::~SweepDecoder() = default;

const SweepLayout& SweepDecoder::layout() const {
    return state_->layout;
}

std::int64_t SweepDecoder::samples() const {
    return state_->samples;
}

std::int64_t SweepDecoder::line() const {
    return state_->line;
}

SweepDecoder::Resume SweepDecoder::resumePoint() const {
    return {state_->offset, std::make_shared<const State>(*state_)};
}

bool SweepDecoder::fail(std::int64_t line, std::string message) {
    error_ = SweepError{line, std::move(message)};
    ended_ = true;
    return false;
}

bool SweepDecoder::takeLine(std::string_view line, const Sink& sink) {
    State& s = *state_;
    ++s.line;
    s.offset += line.size();
    if (line.size() > kMaxSweepLine) {
        return fail(s.line, "a line of more than " + std::to_string(kMaxSweepLine) + " bytes");
    }
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (s.line == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    const LineOutcome outcome =
        s.options.touchstone ? touchstoneLine(s, line) : columnLine(s, line);
    switch (outcome.kind) {
        case LineOutcome::Nothing:
            return true;
        case LineOutcome::Error:
            return fail(s.line, outcome.message);
        case LineOutcome::Sample:
            ++s.samples;
            if (sink && !sink(outcome.sample)) {
                ended_ = true;
                return false;
            }
            return true;
    }
    return true;
}

bool SweepDecoder::feed(std::string_view bytes, const Sink& sink) {
    if (ended_) return false;
    while (!bytes.empty()) {
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        if (found == nullptr) {
            if (partial_.size() + bytes.size() > kMaxSweepLine) {
                return fail(state_->line + 1,
                            "a line of more than " + std::to_string(kMaxSweepLine) + " bytes");
            }
            partial_.append(bytes);
            return true;
        }
        const std::size_t end =
            static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
        bool going;
        if (partial_.empty()) {
            going = takeLine(bytes.substr(0, end), sink);
        } else {
            partial_.append(bytes.substr(0, end));
            going = takeLine(partial_, sink);
            partial_.clear();
        }
        if (!going) return false;
        bytes.remove_prefix(end);
    }
    return true;
}

bool SweepDecoder::finish(const Sink& sink) {
    if (ended_) return !error_;
    if (!partial_.empty()) {
        const std::string last = std::move(partial_);
        partial_.clear();
        if (!takeLine(last, sink)) return !error_;
    }
    ended_ = true;
    const State& s = *state_;
    if (s.options.touchstone) {
        if (const std::optional<SweepError> error = touchstoneEnd(s)) {
            return fail(error->line, error->message);
        }
    }
    if (s.samples == 0) {
        return fail(0, s.options.touchstone ? "no frequencies: the file holds no network data"
                                            : "no samples: not one line of a frequency and its "
                                              "level");
    }
    return true;
}

DecodedSweep decodeSweep(std::string_view bytes, const SweepOptions& options) {
    DecodedSweep decoded;
    SweepDecoder decoder(options);
    const SweepDecoder::Sink keep = [&decoded](const SweepSample& sample) {
        decoded.samples.push_back(sample);
        return true;
    };
    if (decoder.feed(bytes, keep)) decoder.finish(keep);
    decoded.layout = decoder.layout();
    decoded.error = decoder.error();
    if (decoded.error) decoded.samples.clear();
    return decoded;
}

}  // namespace nelto
