#pragma once
// The decoder's state and the readers of one line of each kind of file; used only inside sweep/.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sweep/sweep_codec.h"

namespace nelto {

// Where a Touchstone file's reading stands.
enum class SweepPhase : std::uint8_t {
    Header,       // before the first frequency (version 2: before [Network Data])
    Data,         // frequencies
    Noise,        // version 2's [Noise Data]: not read, up to [End]
    Information,  // version 2's [Begin Information] block: not read
    Ended,        // after [End]: nothing more is read
};

// Everything the decoder knows after a line: a value, so that a resume point is a copy of it.
struct SweepDecoder::State {
    SweepOptions options;
    SweepLayout layout;
    SweepPhase phase = SweepPhase::Header;
    SweepPhase beforeInformation = SweepPhase::Header;
    std::int64_t line = 0;     // the number of the last line read
    std::uint64_t offset = 0;  // the bytes of the lines read so far
    std::int64_t samples = 0;
    double lastHz = 0;
    double lastInUnit = 0;  // the last frequency as the file wrote it, for messages

    // Touchstone.
    bool keywords = false;      // version 2: [Version] came first
    bool portsGiven = false;    // [Number of Ports] or the name said how many
    bool orderGiven = false;    // [Two-Port Data Order]
    int parameterPair = 1;      // which pair of a two-port line is S21: 1 (21_12), 2 (12_21)
    int referencesPending = 0;  // [Reference] values still to come on the next lines
    int referencesRead = 0;
    bool unitGiven = false;  // the option line named a unit

    // Columns.
    char separator = 0;  // 0 before the first sample; then ';', ',', '\t' or ' ' (blanks)
    std::optional<FrequencyUnit> headerUnit;
    std::int64_t headerUnitLine = 0;
};

// What one line gave: nothing, a sample or an error.
struct LineOutcome {
    enum Kind { Nothing, Sample, Error } kind = Nothing;
    SweepSample sample;
    std::string message;

    static LineOutcome failed(std::string message) { return {Error, {}, std::move(message)}; }
    static LineOutcome of(const SweepSample& sample) { return {Sample, sample, {}}; }
};

// A Touchstone line (the trailing CR and the file's byte-order mark already taken off).
LineOutcome touchstoneLine(SweepDecoder::State& state, std::string_view text);
// A column file's line.
LineOutcome columnLine(SweepDecoder::State& state, std::string_view text);
// What the end of the file finds wrong with a Touchstone file, with its line; or nothing.
std::optional<SweepError> touchstoneEnd(const SweepDecoder::State& state);

// The line helpers both readers share.
namespace sweep_text {

// Space and tab.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The next run of non-blank bytes at or after `from`, which moves past it; empty at the end.
inline std::string_view nextWord(std::string_view text, std::size_t& from) {
    while (from < text.size() && isBlank(text[from])) ++from;
    const std::size_t start = from;
    while (from < text.size() && !isBlank(text[from])) ++from;
    return text.substr(start, from - start);
}

enum class NumberRead { Ok, NotANumber, OutOfRange };
// A decimal number as C writes one (a sign, digits, a point, an exponent; a leading "+" too),
// finite, and nothing else; with decimalComma a "," stands for the point.
NumberRead readNumber(std::string_view text, double& value, bool decimalComma = false);
// The length of the number as readNumber reads one (but without working out its value, which
// may lie beyond the range) that starts at `from` and ends at a blank or the end of the text;
// 0 when there is none. For the numbers of a line that nothing uses.
std::size_t numberLength(std::string_view text, std::size_t from);
// The message for a text that did not read as a number: "\"abc\" is not a number".
std::string numberMessage(std::string_view text, NumberRead read);
// A text of the file quoted for a message, cut after 40 bytes.
std::string quoted(std::string_view text);
// "1 number", "3 numbers".
std::string counted(std::int64_t n, std::string_view singular, std::string_view plural);

// Checks a sample's frequency (as the file writes it, in the layout's unit) against the one
// before it and takes it: the message when it is not above 0 or does not rise, else "".
std::string takeFrequency(SweepDecoder::State& state, double inUnit, SweepSample& sample);

}  // namespace sweep_text
}  // namespace nelto
