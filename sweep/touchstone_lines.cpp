// The lines of a Touchstone file: comments after "!", the option line "# <unit> <parameter>
// <format> R <n>" (each field optional, defaults GHz S MA R 50; only the first option line
// counts), the keywords of version 2, and one line per frequency: the frequency and the pairs
// of the parameters, S11 alone for one port, S11 S21 S12 S22 for two (version 2's
// [Two-Port Data Order] 12_21 puts S12 before S21).

#include <array>
#include <charconv>
#include <utility>

#include "sweep/sweep_lines.h"

namespace nelto {
namespace {

using namespace sweep_text;

std::string uppercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// A whole number and nothing else around it.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    text = trimmed(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view parameterName(const SweepDecoder::State& s) {
    return s.layout.ports == 1 ? "S11" : "S21";
}

// One field of the option line.
std::string optionField(SweepDecoder::State& s, std::string_view word, std::string_view line,
                        std::size_t& from, std::array<bool, 3>& seen) {
    const std::string field = uppercase(word);
    if (const std::optional<FrequencyUnit> unit = frequencyUnitNamed(word)) {
        if (std::exchange(seen[0], true)) return "two frequency units in the option line";
        if (s.options.unit && *s.options.unit != *unit) {
            return "the option line gives " + std::string(frequencyUnitName(*unit)) +
                   ", --sweep-unit " + std::string(frequencyUnitName(*s.options.unit));
        }
        s.layout.unit = *unit;
        s.unitGiven = true;
    } else if (field == "S" || field == "Y" || field == "Z" || field == "H" || field == "G") {
        if (std::exchange(seen[1], true)) return "two parameters in the option line";
        if (field != "S") return field + " parameters: only S parameters are read";
    } else if (field == "DB" || field == "MA" || field == "RI") {
        if (std::exchange(seen[2], true)) return "two formats in the option line";
        s.layout.values = field == "DB"   ? ValueFormat::DecibelAngle
                          : field == "MA" ? ValueFormat::MagnitudeAngle
                                          : ValueFormat::RealImaginary;
    } else if (field == "R") {
        const std::string_view value = nextWord(line, from);
        double ohms = 0;
        if (value.empty()) return "R without its resistance in the option line";
        if (readNumber(value, ohms) != NumberRead::Ok || !(ohms > 0)) {
            return "R " + quoted(value) + " in the option line: a resistance above 0 is needed";
        }
        s.layout.reference = {ohms, ohms};
    } else {
        return quoted(word) + " in the option line is no unit, parameter, format or R";
    }
    return {};
}

LineOutcome optionLine(SweepDecoder::State& s, std::string_view text) {
    if (s.samples > 0 || s.phase != SweepPhase::Header) {
        return LineOutcome::failed("an option line after the network data began");
    }
    if (s.layout.optionLine) return {};  // only the first counts
    s.layout.optionLine = true;
    std::array<bool, 3> seen{};
    std::size_t from = 1;
    for (std::string_view word = nextWord(text, from); !word.empty(); word = nextWord(text, from)) {
        std::string message = optionField(s, word, text, from, seen);
        if (!message.empty()) return LineOutcome::failed(std::move(message));
    }
    return {};
}

// The values of [Reference], on its own line or on the lines after it.
LineOutcome referenceValues(SweepDecoder::State& s, std::string_view text) {
    std::size_t from = 0;
    for (std::string_view word = nextWord(text, from); !word.empty(); word = nextWord(text, from)) {
        double ohms = 0;
        if (s.referencesPending == 0)
            return LineOutcome::failed("more [Reference] values than ports");
        if (readNumber(word, ohms) != NumberRead::Ok || !(ohms > 0)) {
            return LineOutcome::failed("[Reference] " + quoted(word) +
                                       ": a resistance above 0 is needed");
        }
        s.layout.reference[static_cast<std::size_t>(s.referencesRead++)] = ohms;
        --s.referencesPending;
    }
    return {};
}

std::string networkDataStart(SweepDecoder::State& s) {
    if (!s.portsGiven) return "[Network Data] before [Number of Ports]";
    if (!s.layout.declaredFrequencies) return "[Network Data] before [Number of Frequencies]";
    if (s.layout.ports == 2 && !s.orderGiven) {
        return "[Network Data] of two ports before [Two-Port Data Order]";
    }
    if (s.referencesPending > 0) return "[Reference] has fewer values than ports";
    s.phase = SweepPhase::Data;
    return {};
}

std::string portCount(SweepDecoder::State& s, std::string_view rest) {
    const std::optional<std::int64_t> ports = wholeNumber(rest);
    if (!ports || *ports < 1) return "[Number of Ports] " + quoted(rest) + " is no number of ports";
    if (*ports > 2)
        return "[Number of Ports] " + std::to_string(*ports) +
               ": only one- and two-port files are read";
    if (s.options.ports != 0 && s.options.ports != *ports) {
        return "[Number of Ports] " + std::to_string(*ports) + " in a file named for " +
               counted(s.options.ports, "port", "ports");
    }
    s.layout.ports = static_cast<int>(*ports);
    s.portsGiven = true;
    return {};
}

// A keyword that only the header before [Network Data] may hold; its message, or "".
std::string headerKeyword(SweepDecoder::State& s, const std::string& name, std::string_view written,
                          std::string_view rest) {
    if (s.phase != SweepPhase::Header) return "[" + std::string(written) + "] after [Network Data]";
    if (name == "NUMBER OF PORTS") return portCount(s, rest);
    if (name == "TWO-PORT DATA ORDER") {
        const std::string order = uppercase(trimmed(rest));
        if (order != "12_21" && order != "21_12") {
            return "[Two-Port Data Order] " + quoted(rest) + ": it is 12_21 or 21_12";
        }
        s.parameterPair = order == "12_21" ? 2 : 1;
        s.orderGiven = true;
        return {};
    }
    if (name == "NUMBER OF FREQUENCIES") {
        const std::optional<std::int64_t> count = wholeNumber(rest);
        if (!count || *count < 1) return "[Number of Frequencies] " + quoted(rest) + " is no count";
        s.layout.declaredFrequencies = *count;
        return {};
    }
    if (name == "REFERENCE") {
        if (!s.portsGiven) return "[Reference] before [Number of Ports]";
        s.referencesPending = s.layout.ports;
        s.referencesRead = 0;
        const LineOutcome values = referenceValues(s, rest);
        return values.kind == LineOutcome::Error ? values.message : std::string();
    }
    if (name == "MATRIX FORMAT") {
        const std::string format = uppercase(trimmed(rest));
        if (format == "FULL" || ((format == "LOWER" || format == "UPPER") && s.layout.ports == 1)) {
            return {};
        }
        return "[Matrix Format] " + quoted(rest) + ": only Full two-port data is read";
    }
    if (name == "NUMBER OF NOISE FREQUENCIES") return {};
    if (name == "MIXED-MODE ORDER") return "[Mixed-Mode Order]: mixed-mode data is not read";
    if (name == "NETWORK DATA") return networkDataStart(s);
    return "unknown keyword [" + std::string(written) + "]";
}

LineOutcome keywordLine(SweepDecoder::State& s, std::string_view text) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return LineOutcome::failed("a keyword without its \"]\"");
    if (s.referencesPending > 0)
        return LineOutcome::failed("[Reference] has fewer values than ports");
    const std::string_view written = trimmed(text.substr(1, close - 1));
    const std::string name = uppercase(written);
    const std::string_view rest = trimmed(text.substr(close + 1));
    if (name == "VERSION") {
        if (s.keywords || s.samples > 0) return LineOutcome::failed("[Version] after the start");
        if (!rest.starts_with("2")) {
            return LineOutcome::failed("[Version] " + quoted(rest) + ": only version 2 is read");
        }
        s.keywords = true;
        s.layout.format = SweepFormat::Touchstone2;
        return {};
    }
    if (!s.keywords) {
        return LineOutcome::failed("[" + std::string(written) +
                                   "] without [Version] 2.0 before it");
    }
    std::string message;
    if (name == "BEGIN INFORMATION") {
        s.beforeInformation = s.phase;
        s.phase = SweepPhase::Information;
    } else if (name == "NOISE DATA") {
        if (s.phase != SweepPhase::Data) message = "[Noise Data] before [Network Data]";
        s.phase = SweepPhase::Noise;
    } else if (name == "END") {
        s.phase = SweepPhase::Ended;
    } else {
        message = headerKeyword(s, name, written, rest);
    }
    return message.empty() ? LineOutcome{} : LineOutcome::failed(std::move(message));
}

// The numbers a line of one frequency holds: the frequency and a pair per parameter.
constexpr std::size_t kMostNumbers = 1 + 2 * 4;

// The parameter's pair checked: a magnitude is not negative, and S21 needs a level in dB.
std::string checkedPair(const SweepDecoder::State& s, const SweepSample& sample) {
    const ValueFormat format = s.layout.values;
    if (format == ValueFormat::MagnitudeAngle && sample.first < 0) {
        return std::string(parameterName(s)) + " has a negative magnitude";
    }
    const bool zero =
        (format == ValueFormat::MagnitudeAngle && sample.first == 0) ||
        (format == ValueFormat::RealImaginary && sample.first == 0 && sample.second == 0);
    if (zero && s.layout.ports == 2) return "S21 is 0: it has no level in dB";
    return {};
}

LineOutcome dataLine(SweepDecoder::State& s, std::string_view text) {
    if (s.keywords && s.phase != SweepPhase::Data) {
        return LineOutcome::failed("numbers before [Network Data]");
    }
    if (s.layout.ports == 0) {
        return LineOutcome::failed("the number of ports is not known: name the file .s1p or .s2p");
    }
    s.phase = SweepPhase::Data;
    const std::size_t needed = s.layout.ports == 1 ? 3 : kMostNumbers;
    std::array<double, kMostNumbers> numbers{};
    std::size_t count = 0;
    std::size_t from = 0;
    const std::size_t pair = s.layout.ports == 1 ? 0 : static_cast<std::size_t>(s.parameterPair);
    while (true) {
        while (from < text.size() && isBlank(text[from])) ++from;
        if (from == text.size()) break;
        if (count >= needed) {  // too many: only counted
            nextWord(text, from);
            ++count;
            continue;
        }
        // Only the frequency and the parameter's pair are worked out; the others must be numbers.
        const bool used = count == 0 || count == 1 + 2 * pair || count == 2 + 2 * pair;
        const std::size_t length = used ? 0 : numberLength(text, from);
        if (length > 0) {
            from += length;
            ++count;
            continue;
        }
        const std::string_view word = nextWord(text, from);
        const NumberRead read = readNumber(word, numbers[count++]);
        if (read != NumberRead::Ok) return LineOutcome::failed(numberMessage(word, read));
    }
    if (count != needed) {
        return LineOutcome::failed(counted(static_cast<std::int64_t>(count), "number", "numbers") +
                                   " where " + std::string(parameterName(s)) + " needs " +
                                   std::to_string(needed));
    }
    if (s.layout.declaredFrequencies && s.samples >= *s.layout.declaredFrequencies) {
        return LineOutcome::failed("more frequencies than [Number of Frequencies] " +
                                   std::to_string(*s.layout.declaredFrequencies));
    }
    SweepSample sample{0, numbers[1 + 2 * pair], numbers[2 + 2 * pair]};
    std::string message = checkedPair(s, sample);
    if (message.empty()) message = takeFrequency(s, numbers[0], sample);
    if (!message.empty()) return LineOutcome::failed(std::move(message));
    return LineOutcome::of(sample);
}

}  // namespace

LineOutcome touchstoneLine(SweepDecoder::State& s, std::string_view text) {
    text = trimmed(text.substr(0, text.find('!')));
    if (text.empty() || s.phase == SweepPhase::Ended) return {};
    const bool keyword = text.front() == '[';
    if (s.phase == SweepPhase::Information) {
        if (keyword && uppercase(text).starts_with("[END INFORMATION]")) {
            s.phase = s.beforeInformation;
        }
        return {};
    }
    if (s.phase == SweepPhase::Noise) {
        if (keyword && uppercase(trimmed(text)) == "[END]") s.phase = SweepPhase::Ended;
        return {};
    }
    if (keyword) return keywordLine(s, text);
    if (text.front() == '#') return optionLine(s, text);
    if (s.referencesPending > 0) return referenceValues(s, text);
    return dataLine(s, text);
}

std::optional<SweepError> touchstoneEnd(const SweepDecoder::State& s) {
    if (s.referencesPending > 0)
        return SweepError{s.line, "[Reference] has fewer values than ports"};
    if (!s.keywords) return std::nullopt;
    if (s.phase == SweepPhase::Header && s.samples == 0) {
        return SweepError{0, "no [Network Data] in a version 2 file"};
    }
    if (s.phase != SweepPhase::Ended) {
        return SweepError{s.line, "the file ends before [End]: it may be cut short"};
    }
    if (s.layout.declaredFrequencies && s.samples != *s.layout.declaredFrequencies) {
        return SweepError{0, counted(s.samples, "frequency", "frequencies") +
                                 " where [Number of Frequencies] says " +
                                 std::to_string(*s.layout.declaredFrequencies)};
    }
    return std::nullopt;
}

}  // namespace nelto
