// The lines of a column file as analysers export a trace: header lines of text first (the last
// of them that names a frequency unit gives the frequency column's unit), lines beginning with
// "#" or "!" as comments anywhere, and then one line per sample: the frequency and the level in
// dB, separated by a semicolon, a tab, a comma or blanks (the first sample's line tells which;
// fields may be quoted). Where a semicolon or a tab separates them, a "," may stand for the
// decimal point.

#include "sweep/sweep_lines.h"

namespace nelto {
namespace {

using namespace sweep_text;

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first frequency unit among the words of a header line: "Frequency [MHz]" gives MHz.
std::optional<FrequencyUnit> unitOfHeader(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isLetter(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && isLetter(text[i])) ++i;
        if (const std::optional<FrequencyUnit> unit =
                frequencyUnitNamed(text.substr(start, i - start))) {
            return unit;
        }
    }
    return std::nullopt;
}

void noteHeader(SweepDecoder::State& s, std::string_view text) {
    if (const std::optional<FrequencyUnit> unit = unitOfHeader(text)) {
        s.headerUnit = unit;
        s.headerUnitLine = s.line;
    }
}

char separatorOf(std::string_view text) {
    for (char separator : {';', '\t', ','}) {
        if (text.find(separator) != std::string_view::npos) return separator;
    }
    return ' ';
}

bool decimalCommaWith(char separator) {
    return separator == ';' || separator == '\t';
}

// A field without the blanks around it and without the quotes a spreadsheet may put there.
std::string_view unquoted(std::string_view field) {
    field = trimmed(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = trimmed(field.substr(1, field.size() - 2));
    }
    return field;
}

// The fields of a line, at most `most` of them kept; returns how many there are, a last empty
// field (a separator at the end of the line) not counted.
std::size_t splitFields(std::string_view text, char separator, std::string_view* fields,
                        std::size_t most) {
    std::size_t count = 0;
    if (separator == ' ') {
        std::size_t from = 0;
        for (std::string_view word = nextWord(text, from); !word.empty();
             word = nextWord(text, from), ++count) {
            if (count < most) fields[count] = unquoted(word);
        }
        return count;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        const std::string_view field = unquoted(text.substr(start, end - start));
        if (end == std::string_view::npos && field.empty() && count > 0) return count;
        if (count < most) fields[count] = field;
        ++count;
        if (end == std::string_view::npos) return count;
        start = end + 1;
    }
}

bool startsWithNumber(std::string_view text, char separator) {
    std::string_view first;
    splitFields(text, separator, &first, 1);
    double value = 0;
    return readNumber(first, value, decimalCommaWith(separator)) == NumberRead::Ok;
}

// The unit of the frequency column, fixed at the first sample: the header's, or --sweep-unit's,
// or Hz. Returns the message when both give one and they differ.
std::string fixUnit(SweepDecoder::State& s) {
    const std::optional<FrequencyUnit> given = s.options.unit;
    if (s.headerUnit && given && *given != *s.headerUnit) {
        return "the header (line " + std::to_string(s.headerUnitLine) + ") gives " +
               std::string(frequencyUnitName(*s.headerUnit)) + ", --sweep-unit " +
               std::string(frequencyUnitName(*given));
    }
    s.layout.unit = s.headerUnit ? *s.headerUnit : given.value_or(FrequencyUnit::Hz);
    return {};
}

}  // namespace

LineOutcome columnLine(SweepDecoder::State& s, std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return {};
    if (text.front() == '#' || text.front() == '!') {
        if (s.samples == 0) noteHeader(s, text);
        return {};
    }
    if (s.separator == 0) {
        const char separator = separatorOf(text);
        if (!startsWithNumber(text, separator)) {
            noteHeader(s, text);
            return {};
        }
        s.separator = separator;
        std::string message = fixUnit(s);
        if (!message.empty()) return LineOutcome::failed(std::move(message));
    }
    std::string_view fields[2];
    const std::size_t count = splitFields(text, s.separator, fields, 2);
    if (count != 2) {
        return LineOutcome::failed(counted(static_cast<std::int64_t>(count), "column", "columns") +
                                   " where a sweep has 2 (frequency, level in dB)");
    }
    double numbers[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const NumberRead read = readNumber(fields[i], numbers[i], decimalCommaWith(s.separator));
        if (read != NumberRead::Ok) return LineOutcome::failed(numberMessage(fields[i], read));
    }
    SweepSample sample{0, numbers[1], 0};
    std::string message = takeFrequency(s, numbers[0], sample);
    if (!message.empty()) return LineOutcome::failed(std::move(message));
    return LineOutcome::of(sample);
}

}  // namespace nelto
