#pragma once
// A sweep file's bytes and the samples they hold, without any file system.
//
// Two kinds of file: Touchstone (version 1 with its option line, and the keywords of version 2),
// as vector network analysers save a sweep, and plain text of two columns (frequency, level in
// dB) with a header, as spectrum analysers with a tracking generator export one. The decoder
// takes the bytes in pieces of any size, so a large file is read in a few kilobytes, and hands
// each sample on as soon as its line is complete; a decoder made from a resume point goes on
// from the middle of the file exactly as the first one would have. Every fault of the file is
// an error with the number of its line; after it the decoder takes nothing more.

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nelto {

enum class SweepFormat { Touchstone1, Touchstone2, Columns };

// "touchstone-1", "touchstone-2", "columns".
std::string_view sweepFormatName(SweepFormat format);

enum class FrequencyUnit { Hz, kHz, MHz, GHz };

// "Hz", "kHz", "MHz", "GHz".
std::string_view frequencyUnitName(FrequencyUnit unit);
// 1, 1e3, 1e6, 1e9.
double hertzPer(FrequencyUnit unit);
// The unit of a name in any case ("mhz", "MHz"), or nothing.
std::optional<FrequencyUnit> frequencyUnitNamed(std::string_view name);

// How a Touchstone file writes a complex value: dB and angle, magnitude and angle (degrees),
// or real and imaginary part. A column file's level is DecibelAngle with the angle 0.
enum class ValueFormat { DecibelAngle, MagnitudeAngle, RealImaginary };

// "DB", "MA", "RI".
std::string_view valueFormatName(ValueFormat format);

// What the file's name says about it: .s1p and .s2p are Touchstone files of one and two ports,
// .ts a Touchstone file that names its ports itself; every other name is a column file.
struct SweepOptions {
    bool touchstone = false;
    int ports = 0;  // 1 or 2 from the name; 0: the file says ([Number of Ports])
    std::optional<FrequencyUnit> unit;  // for a file that names no unit of its own
};

// The options that a file's name gives (in any case: .S2P too), with no unit.
SweepOptions sweepOptionsFor(std::string_view fileName);

// What a file says about itself; complete once the first sample is read.
struct SweepLayout {
    SweepFormat format = SweepFormat::Columns;
    // 2: the sample is S21, the transmission through the fixture (a column file's level too);
    // 1: the sample is S11 of the circuit itself.
    int ports = 2;
    FrequencyUnit unit = FrequencyUnit::Hz;
    ValueFormat values = ValueFormat::DecibelAngle;
    bool optionLine = false;  // a Touchstone file had its option line (else the defaults)
    std::array<double, 2> reference{50, 50};  // ohm, per port; a column file's are not given
    std::optional<std::int64_t> declaredFrequencies;  // version 2's [Number of Frequencies]
    friend bool operator==(const SweepLayout&, const SweepLayout&) = default;
};

// One frequency of the sweep: the parameter that matters (S21 of a two-port file or a column
// file's level, S11 of a one-port file) as the file writes it, in the layout's value format.
struct SweepSample {
    double hz = 0;      // above 0, and above the sample before
    double first = 0;   // dB, magnitude (not negative) or real part
    double second = 0;  // angle in degrees or imaginary part (0 for a column file)
    friend bool operator==(const SweepSample&, const SweepSample&) = default;
};

// The level of a sample in dB: 20 log10 |S|. Not finite for a one-port's S11 of 0.
double levelDbOf(const SweepSample& sample, ValueFormat format);
// The complex value of a sample.
std::complex<double> complexOf(const SweepSample& sample, ValueFormat format);

// What is wrong with a file: the number of its line (counted from 1; 0 for the file as a whole,
// such as a file without samples) and what it is. The message may quote bytes of the file as
// they stand: whoever shows it makes them printable.
struct SweepError {
    std::int64_t line = 0;
    std::string message;
    friend bool operator==(const SweepError&, const SweepError&) = default;
};

// The longest line a sweep file may have.
inline constexpr std::size_t kMaxSweepLine = 65536;

class SweepDecoder {
  public:
    // Takes each sample as it is read; false stops the decoding there (the rest is not needed).
    using Sink = std::function<bool(const SweepSample&)>;

    struct State;
    // Where a decoding stands after a sample: the offset of the bytes that follow its line and
    // all that the decoder knows by then.
    struct Resume {
        std::uint64_t offset = 0;
        std::shared_ptr<const State> state;
    };

    explicit SweepDecoder(const SweepOptions& options = {});
    // A decoder that goes on from a resume point; feed it the file's bytes from its offset on.
    explicit SweepDecoder(const Resume& resume);
    SweepDecoder(const SweepDecoder&);
    SweepDecoder& operator=(const SweepDecoder&);
    ~SweepDecoder();

    // Takes the next bytes of the file. Returns false once the decoding has ended: at an error
    // (error() tells it) or where the sink said stop; nothing more is taken after that.
    bool feed(std::string_view bytes, const Sink& sink);
    // The end of the file: its last line, and the checks that need the whole file (no samples,
    // a version 2 file without [End], fewer frequencies than it declared). False at an error.
    bool finish(const Sink& sink);

    const SweepLayout& layout() const;
    const std::optional<SweepError>& error() const { return error_; }
    // How many samples were handed on.
    std::int64_t samples() const;
    // The number of the last line read (that of the last sample, asked from inside the sink).
    std::int64_t line() const;
    // Where the decoding stands now: right after the last sample handed on, when asked from
    // inside the sink.
    Resume resumePoint() const;

  private:
    bool takeLine(std::string_view line, const Sink& sink);
    bool fail(std::int64_t line, std::string message);

    std::unique_ptr<State> state_;
    std::string partial_;  // the start of a line whose end has not come yet
    std::optional<SweepError> error_;
    bool ended_ = false;
};

// The samples of a whole file at once, or the error that stopped it (then no samples).
struct DecodedSweep {
    SweepLayout layout;
    std::vector<SweepSample> samples;
    std::optional<SweepError> error;
};
DecodedSweep decodeSweep(std::string_view bytes, const SweepOptions& options = {});

}  // namespace nelto
