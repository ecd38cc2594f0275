// The sweep codec: files made from a circuit in every format and unit read back as the circuit's
// samples; the defaults of a file without an option line; version 2's keywords; the column
// files analysers export; every malformed file with its line and message and no samples; bytes
// fed in pieces of any size, and a decoding resumed from any sample, give the same samples.

#include "sweep/sweep_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/sweep_files.h"

namespace {

using nelto::DecodedSweep;
using nelto::decodeSweep;
using nelto::FrequencyUnit;
using nelto::SweepDecoder;
using nelto::SweepError;
using nelto::SweepFormat;
using nelto::SweepOptions;
using nelto::SweepSample;
using nelto::ValueFormat;
using nelto::testing::SweepPoint;

const SweepOptions kOnePort{true, 1, std::nullopt};
const SweepOptions kTwoPort{true, 2, std::nullopt};
const SweepOptions kColumns{};

std::vector<SweepPoint> circuitSweep(double step = 100e3) {
    return nelto::testing::sweepOf(nelto::testing::SweepCircuit{}, 13.2037e6, 15.2e6, step, 0.05);
}

// A format of the files a test writes, and how the decoder must find it.
struct FileCase {
    const char* name;
    std::string bytes;
    SweepOptions options;
    SweepFormat format;
    FrequencyUnit unit;
    ValueFormat values;
    int ports;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

FileCase touchstoneCase(const char* name, int ports, const std::string& unit,
                        const std::string& format, FrequencyUnit expectedUnit,
                        ValueFormat expectedValues) {
    return {name,
            nelto::testing::touchstone1(circuitSweep(), ports, unit, format),
            ports == 1 ? kOnePort : kTwoPort,
            SweepFormat::Touchstone1,
            expectedUnit,
            expectedValues,
            ports};
}

class SweepFiles : public testing::TestWithParam<FileCase> {};

TEST_P(SweepFiles, ReadBackAsTheCircuitsSamples) {
    const FileCase& c = GetParam();
    const DecodedSweep decoded = decodeSweep(c.bytes, c.options);
    ASSERT_FALSE(decoded.error) << decoded.error->line << ": " << decoded.error->message;
    EXPECT_EQ(decoded.layout.format, c.format);
    EXPECT_EQ(decoded.layout.unit, c.unit);
    EXPECT_EQ(decoded.layout.ports, c.ports);
    const std::vector<SweepPoint> points = circuitSweep();
    ASSERT_EQ(decoded.samples.size(), points.size());
    const ValueFormat values =
        c.format == SweepFormat::Columns ? ValueFormat::DecibelAngle : c.values;
    EXPECT_EQ(decoded.layout.values, values);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SweepSample& s = decoded.samples[i];
        const std::complex<double> expected = c.ports == 1 ? points[i].s11 : points[i].s21;
        EXPECT_NEAR(s.hz, points[i].hz, points[i].hz * 1e-11);
        EXPECT_NEAR(nelto::levelDbOf(s, values), 20 * std::log10(std::abs(expected)), 1e-9);
        if (c.format != SweepFormat::Columns) {
            EXPECT_NEAR(std::abs(nelto::complexOf(s, values) - expected), 0, 1e-10);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SweepFiles,
    testing::Values(
        touchstoneCase("TwoPortDbMHz", 2, "MHz", "DB", FrequencyUnit::MHz,
                       ValueFormat::DecibelAngle),
        touchstoneCase("TwoPortMaHz", 2, "Hz", "MA", FrequencyUnit::Hz,
                       ValueFormat::MagnitudeAngle),
        touchstoneCase("TwoPortRiKHz", 2, "kHz", "RI", FrequencyUnit::kHz,
                       ValueFormat::RealImaginary),
        touchstoneCase("TwoPortMaGHzLowerCase", 2, "ghz", "ma", FrequencyUnit::GHz,
                       ValueFormat::MagnitudeAngle),
        touchstoneCase("OnePortRiMHz", 1, "MHz", "RI", FrequencyUnit::MHz,
                       ValueFormat::RealImaginary),
        touchstoneCase("OnePortDbGHz", 1, "GHz", "DB", FrequencyUnit::GHz,
                       ValueFormat::DecibelAngle),
        FileCase{"VersionTwoRiKHz", nelto::testing::touchstone2(circuitSweep(), "kHz", "RI"),
                 kTwoPort, SweepFormat::Touchstone2, FrequencyUnit::kHz, ValueFormat::RealImaginary,
                 2},
        FileCase{"VersionTwoDbHzNamedTs", nelto::testing::touchstone2(circuitSweep(), "Hz", "DB"),
                 nelto::sweepOptionsFor("coil.ts"), SweepFormat::Touchstone2, FrequencyUnit::Hz,
                 ValueFormat::DecibelAngle, 2},
        FileCase{"SemicolonDecimalComma", nelto::testing::columns(circuitSweep(), "MHz", ';', true),
                 kColumns, SweepFormat::Columns, FrequencyUnit::MHz, ValueFormat::DecibelAngle, 2},
        FileCase{"Comma", nelto::testing::columns(circuitSweep(), "Hz", ','), kColumns,
                 SweepFormat::Columns, FrequencyUnit::Hz, ValueFormat::DecibelAngle, 2},
        FileCase{"TabDecimalComma", nelto::testing::columns(circuitSweep(), "kHz", '\t', true),
                 kColumns, SweepFormat::Columns, FrequencyUnit::kHz, ValueFormat::DecibelAngle, 2},
        FileCase{"Blanks", nelto::testing::columns(circuitSweep(), "GHz", ' '), kColumns,
                 SweepFormat::Columns, FrequencyUnit::GHz, ValueFormat::DecibelAngle, 2}),
    [](const testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

TEST(SweepCodec, AFileWithoutAnOptionLineTakesTheDefaults) {
    // GHz S MA R 50: 0.0142 is 14.2 MHz, and each pair is a magnitude and an angle.
    const DecodedSweep decoded = decodeSweep(
        "! no option line\n0.0142 0.5 -30 0.1 45 0.1 45 0.5 -30\n0.0143 0.5 -30 0.2 45 0.2 45 "
        "0.5 -30\n",
        kTwoPort);
    ASSERT_FALSE(decoded.error);
    EXPECT_FALSE(decoded.layout.optionLine);
    EXPECT_EQ(decoded.layout.unit, FrequencyUnit::GHz);
    EXPECT_EQ(decoded.layout.values, ValueFormat::MagnitudeAngle);
    EXPECT_EQ(decoded.layout.reference, (std::array<double, 2>{50, 50}));
    ASSERT_EQ(decoded.samples.size(), 2U);
    EXPECT_DOUBLE_EQ(decoded.samples[0].hz, 14.2e6);
    EXPECT_EQ(decoded.samples[0].first, 0.1) << "S21, the second pair";
    EXPECT_EQ(decoded.samples[0].second, 45);
    EXPECT_NEAR(nelto::levelDbOf(decoded.samples[1], decoded.layout.values), -13.9794, 1e-4);
    // The same file from a tool that writes no option line and a unit given for it.
    SweepOptions inMHz = kTwoPort;
    inMHz.unit = FrequencyUnit::MHz;
    EXPECT_DOUBLE_EQ(decodeSweep("14.2 0.5 -30 0.1 45 0.1 45 0.5 -30\n", inMHz).samples.at(0).hz,
                     14.2e6);
}

TEST(SweepCodec, TheOptionLineTakesItsFieldsInAnyOrderAndCase) {
    const DecodedSweep decoded = decodeSweep(
        "!comment\n  #  r 75 ri   khz ! the rest is a comment\n# MHz DB\n14200 1 0 ! here too\n",
        kOnePort);
    ASSERT_FALSE(decoded.error) << decoded.error->message;
    EXPECT_TRUE(decoded.layout.optionLine);
    EXPECT_EQ(decoded.layout.unit, FrequencyUnit::kHz) << "only the first option line counts";
    EXPECT_EQ(decoded.layout.values, ValueFormat::RealImaginary);
    EXPECT_EQ(decoded.layout.reference[0], 75);
    ASSERT_EQ(decoded.samples.size(), 1U);
    EXPECT_EQ(decoded.samples[0], (SweepSample{14.2e6, 1, 0}));
    const DecodedSweep plus = decodeSweep("# Hz S DB R 50\n+1.42E+07 -3 +10\n", kOnePort);
    ASSERT_FALSE(plus.error);
    EXPECT_EQ(plus.samples[0], (SweepSample{14.2e6, -3, 10})) << "a leading + is a number";
}

TEST(SweepCodec, VersionTwoKeywordsAreReadAndTheirBlocksSkipped) {
    const std::string file =
        "[Version] 2.0\n"
        "# MHz S DB R 50\n"
        "[number of ports] 2\n"
        "[Two-Port Data Order] 21_12\n"
        "[Begin Information]\n"
        "[Manufacturer] anything here is not read\n"
        "1 2 3\n"
        "[End Information]\n"
        "[Number of Frequencies] 2\n"
        "[Number of Noise Frequencies] 1\n"
        "[Reference]\n"
        "75 75\n"
        "[Matrix Format] Full\n"
        "[Network Data]\n"
        "14.2 -1 0 -20 5 -20 5 -1 0\n"
        "14.3 -1 0 -18 6 -18 6 -1 0\n"
        "[Noise Data]\n"
        "14.2 1 0.5 0 50\n"
        "[End]\n"
        "anything after the end\n";
    const DecodedSweep decoded = decodeSweep(file, kTwoPort);
    ASSERT_FALSE(decoded.error) << decoded.error->line << ": " << decoded.error->message;
    EXPECT_EQ(decoded.layout.format, SweepFormat::Touchstone2);
    EXPECT_EQ(decoded.layout.reference, (std::array<double, 2>{75, 75}));
    EXPECT_EQ(decoded.layout.declaredFrequencies, 2);
    ASSERT_EQ(decoded.samples.size(), 2U);
    EXPECT_EQ(decoded.samples[1], (SweepSample{14.3e6, -18, 6})) << "21_12: S21 is the 2nd pair";
}

TEST(SweepCodec, ColumnFilesTakeTheirUnitFromTheHeaderLineBeforeTheData) {
    // A spectrum analyser's export: settings first, then the columns' header.
    const std::string file =
        "\xEF\xBB\xBFType,Analyser\r\n"
        "RBW,10 kHz\r\n"
        "\"Frequency(Hz)\",\"Amplitude(dBm)\"\r\n"
        "\"14200000\",\"-23.5\"\r\n"
        "14300000,-24,\r\n"
        "# a comment line\r\n"
        "\r\n"
        "14400000 , -25.25\r\n";
    const DecodedSweep decoded = decodeSweep(file);
    ASSERT_FALSE(decoded.error) << decoded.error->line << ": " << decoded.error->message;
    EXPECT_EQ(decoded.layout.format, SweepFormat::Columns);
    EXPECT_EQ(decoded.layout.unit, FrequencyUnit::Hz);
    ASSERT_EQ(decoded.samples.size(), 3U);
    EXPECT_EQ(decoded.samples[0], (SweepSample{14.2e6, -23.5, 0}));
    EXPECT_EQ(decoded.samples[2], (SweepSample{14.4e6, -25.25, 0}));

    // No unit in the header: --sweep-unit's, or Hz.
    const std::string bare = "freq;level\n14,2;-3\n";
    EXPECT_EQ(decodeSweep(bare).samples.at(0).hz, 14.2);
    EXPECT_EQ(decodeSweep(bare, SweepOptions{false, 0, FrequencyUnit::MHz}).samples.at(0).hz,
              14.2e6);
    EXPECT_EQ(decodeSweep("# Frequency / MHz   Level / dB\n14.2 -3\n").samples.at(0).hz, 14.2e6);
    EXPECT_EQ(decodeSweep("14.2e6\t-3,5\n").samples.at(0), (SweepSample{14.2e6, -3.5, 0}));
}

// A file that is refused: where and why.
struct Malformed {
    const char* name;
    std::string bytes;
    SweepOptions options;
    SweepError error;
};

void PrintTo(const Malformed& c, std::ostream* os) {
    *os << c.name;
}

class MalformedFiles : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedFiles, AreRefusedWithTheirLineAndNoSamples) {
    const Malformed& c = GetParam();
    const DecodedSweep decoded = decodeSweep(c.bytes, c.options);
    ASSERT_TRUE(decoded.error) << "read " << decoded.samples.size() << " samples";
    EXPECT_EQ(*decoded.error, c.error) << decoded.error->line << ": " << decoded.error->message;
    EXPECT_TRUE(decoded.samples.empty());
}

const std::string kHeader = "# MHz S DB R 50\n";
const std::string kLine = "14.2 -1 0 -20 5 -20 5 -1 0\n";
const std::string kLater = "14.3 -1 0 -20 5 -20 5 -1 0\n";
const std::string kVersion2 =
    "[Version] 2.0\n# MHz S DB R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n";

SweepOptions columnsIn(FrequencyUnit unit) {
    return SweepOptions{false, 0, unit};
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedFiles,
    testing::Values(
        Malformed{"ShortLine",
                  kHeader + kLine + "14.3 -1 0\n",
                  kTwoPort,
                  {3, "3 numbers where S21 needs 9"}},
        Malformed{"LongLine",
                  kHeader + "14.2 -1 0 -20 5 -20 5 -1 0 7\n",
                  kTwoPort,
                  {2, "10 numbers where S21 needs 9"}},
        Malformed{"ShortOnePortLine",
                  kHeader + "14.2 -1\n",
                  kOnePort,
                  {2, "2 numbers where S11 needs 3"}},
        Malformed{"UnknownFormat",
                  "# MHz S XY R 50\n" + kLine,
                  kTwoPort,
                  {1, "\"XY\" in the option line is no unit, parameter, format or R"}},
        Malformed{"OtherParameters",
                  "# MHz Z RI R 50\n" + kLine,
                  kTwoPort,
                  {1, "Z parameters: only S parameters are read"}},
        Malformed{"TwoUnits",
                  "# MHz GHz\n" + kLine,
                  kTwoPort,
                  {1, "two frequency units in the option line"}},
        Malformed{"ResistanceMissing",
                  "# MHz R\n" + kLine,
                  kTwoPort,
                  {1, "R without its resistance in the option line"}},
        Malformed{"ResistanceZero",
                  "# MHz R 0\n" + kLine,
                  kTwoPort,
                  {1, "R \"0\" in the option line: a resistance above 0 is needed"}},
        Malformed{"OptionLineAfterData",
                  kHeader + kLine + "# Hz\n",
                  kTwoPort,
                  {3, "an option line after the network data began"}},
        Malformed{"UnitAgainstTheGivenOne",
                  kHeader + kLine,
                  {true, 2, FrequencyUnit::kHz},
                  {1, "the option line gives MHz, --sweep-unit kHz"}},
        Malformed{"TextInANumber",
                  kHeader + "14.2 -1 0 -2O 5 -20 5 -1 0\n",
                  kTwoPort,
                  {2, "\"-2O\" is not a number"}},
        Malformed{"TextInAnUnusedNumber",
                  kHeader + kLine + "14.3 -1 0 -20 5 -20 5 x 0\n",
                  kTwoPort,
                  {3, "\"x\" is not a number"}},
        Malformed{"NotFinite",
                  kHeader + "14.2 -1 0 inf 5 -20 5 -1 0\n",
                  kTwoPort,
                  {2, "\"inf\" is not a number"}},
        Malformed{"BeyondTheRange",
                  kHeader + "14.2 -1 0 -1e999 5 -20 5 -1 0\n",
                  kTwoPort,
                  {2, "\"-1e999\" is beyond the range of a number"}},
        Malformed{"NoSamples",
                  kHeader + "! nothing measured\n",
                  kTwoPort,
                  {0, "no frequencies: the file holds no network data"}},
        Malformed{"Empty", "", kTwoPort, {0, "no frequencies: the file holds no network data"}},
        Malformed{"FrequencyBackwards",
                  kHeader + kLater + kLine,
                  kTwoPort,
                  {3, "14.2 MHz after 14.3 MHz: the frequencies must rise"}},
        Malformed{"FrequencyTwice",
                  kHeader + kLine + kLine,
                  kTwoPort,
                  {3, "14.2 MHz twice: the frequencies must rise"}},
        Malformed{"FrequencyZero",
                  kHeader + "0 -1 0 -20 5 -20 5 -1 0\n",
                  kTwoPort,
                  {2, "a frequency of 0 MHz: the frequencies must be above 0"}},
        Malformed{"ZeroTransmission",
                  "# MHz S MA R 50\n14.2 1 0 0 0 0 0 1 0\n",
                  kTwoPort,
                  {2, "S21 is 0: it has no level in dB"}},
        Malformed{"NegativeMagnitude",
                  "# MHz S MA R 50\n14.2 -0.5 0\n",
                  kOnePort,
                  {2, "S11 has a negative magnitude"}},
        Malformed{"LineTooLong",
                  kHeader + std::string(70000, ' ') + "\n",
                  kTwoPort,
                  {2, "a line of more than 65536 bytes"}},
        Malformed{"NoPortsKnown",
                  kHeader + kLine,
                  nelto::sweepOptionsFor("a.ts"),
                  {2, "the number of ports is not known: name the file .s1p or .s2p"}},
        Malformed{"KeywordWithoutVersion",
                  "[Number of Ports] 2\n" + kLine,
                  kTwoPort,
                  {1, "[Number of Ports] without [Version] 2.0 before it"}},
        Malformed{"VersionThree",
                  "[Version] 3.0\n",
                  kTwoPort,
                  {1, "[Version] \"3.0\": only version 2 is read"}},
        Malformed{"ThreePorts",
                  "[Version] 2.0\n[Number of Ports] 3\n",
                  kTwoPort,
                  {2, "[Number of Ports] 3: only one- and two-port files are read"}},
        Malformed{"PortsAgainstTheName",
                  "[Version] 2.0\n[Number of Ports] 1\n",
                  kTwoPort,
                  {2, "[Number of Ports] 1 in a file named for 2 ports"}},
        Malformed{"NoDataOrder",
                  "[Version] 2.0\n[Number of Ports] 2\n[Number of Frequencies] 1\n"
                  "[Network Data]\n",
                  kTwoPort,
                  {4, "[Network Data] of two ports before [Two-Port Data Order]"}},
        Malformed{"NoFrequencyCount",
                  kVersion2 + "[Network Data]\n",
                  kTwoPort,
                  {5, "[Network Data] before [Number of Frequencies]"}},
        Malformed{"NumbersBeforeNetworkData",
                  kVersion2 + "[Number of Frequencies] 1\n" + kLine,
                  kTwoPort,
                  {6, "numbers before [Network Data]"}},
        Malformed{"MoreFrequenciesThanDeclared",
                  kVersion2 + "[Number of Frequencies] 1\n[Network Data]\n" + kLine + kLater,
                  kTwoPort,
                  {8, "more frequencies than [Number of Frequencies] 1"}},
        Malformed{"FewerFrequenciesThanDeclared",
                  kVersion2 + "[Number of Frequencies] 2\n[Network Data]\n" + kLine + "[End]\n",
                  kTwoPort,
                  {0, "1 frequency where [Number of Frequencies] says 2"}},
        Malformed{"NoEnd",
                  kVersion2 + "[Number of Frequencies] 1\n[Network Data]\n" + kLine,
                  kTwoPort,
                  {7, "the file ends before [End]: it may be cut short"}},
        Malformed{"UnknownKeyword",
                  kVersion2 + "[Colour] red\n",
                  kTwoPort,
                  {5, "unknown keyword [Colour]"}},
        Malformed{"LowerMatrix",
                  kVersion2 + "[Matrix Format] Lower\n",
                  kTwoPort,
                  {5, "[Matrix Format] \"Lower\": only Full two-port data is read"}},
        Malformed{"TooFewReferences",
                  kVersion2 + "[Reference] 50\n[Number of Frequencies] 1\n",
                  kTwoPort,
                  {6, "[Reference] has fewer values than ports"}},
        Malformed{"ThreeColumns",
                  "f;a\n14,2;-3;-4\n",
                  kColumns,
                  {2, "3 columns where a sweep has 2 (frequency, level in dB)"}},
        Malformed{"OneColumn",
                  "14.2\n",
                  kColumns,
                  {1, "1 column where a sweep has 2 (frequency, level in dB)"}},
        Malformed{"TextAfterTheData",
                  "14.2,-3\nend of trace\n",
                  kColumns,
                  {2, "1 column where a sweep has 2 (frequency, level in dB)"}},
        Malformed{
            "TextInALevel", "14.2,-3\n14.3,-3dB\n", kColumns, {2, "\"-3dB\" is not a number"}},
        Malformed{"CommaNotADecimalPointWithCommas",
                  "14,2,-3\n",
                  kColumns,
                  {1, "3 columns where a sweep has 2 (frequency, level in dB)"}},
        Malformed{"HeaderAgainstTheGivenUnit",
                  "Frequency (MHz);dB\n14,2;-3\n",
                  columnsIn(FrequencyUnit::kHz),
                  {2, "the header (line 1) gives MHz, --sweep-unit kHz"}},
        Malformed{"OnlyAHeader",
                  "Frequency;Level\n",
                  kColumns,
                  {0, "no samples: not one line of a frequency and its level"}}),
    [](const testing::TestParamInfo<Malformed>& row) { return std::string(row.param.name); });

// The samples of a decoding fed in pieces of the given size.
DecodedSweep decodeInPieces(const std::string& bytes, const SweepOptions& options,
                            std::size_t piece) {
    DecodedSweep decoded;
    SweepDecoder decoder(options);
    const SweepDecoder::Sink keep = [&decoded](const SweepSample& s) {
        decoded.samples.push_back(s);
        return true;
    };
    bool going = true;
    for (std::size_t at = 0; going && at < bytes.size(); at += piece) {
        going = decoder.feed(std::string_view(bytes).substr(at, piece), keep);
    }
    if (going) decoder.finish(keep);
    decoded.error = decoder.error();
    return decoded;
}

TEST(SweepCodec, PiecesOfAnySizeGiveTheSameSamplesAndErrors) {
    const std::string file = nelto::testing::touchstone2(circuitSweep(50e3), "MHz", "RI");
    const DecodedSweep whole = decodeSweep(file, kTwoPort);
    ASSERT_FALSE(whole.error);
    const std::string broken =
        file.substr(0, file.size() / 2) + "14.2 x\n" + file.substr(file.size() / 2);
    const DecodedSweep brokenWhole = decodeSweep(broken, kTwoPort);
    ASSERT_TRUE(brokenWhole.error);
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, std::size_t{100}, file.size()}) {
        EXPECT_EQ(decodeInPieces(file, kTwoPort, piece).samples, whole.samples) << piece;
        EXPECT_EQ(decodeInPieces(broken, kTwoPort, piece).error, brokenWhole.error) << piece;
    }
    // A last line without its line break is a line.
    EXPECT_EQ(decodeSweep(kHeader + "14.2 -1 0 -20 5 -20 5 -1 0", kTwoPort).samples.size(), 1U);
}

TEST(SweepCodec, ADecodingResumedAfterAnySampleGoesOnAsTheFirstOne) {
    for (const auto& [file, options] :
         {std::pair{nelto::testing::touchstone2(circuitSweep(), "kHz", "DB"), kTwoPort},
          std::pair{nelto::testing::touchstone1(circuitSweep(), 1, "Hz", "MA"), kOnePort},
          std::pair{nelto::testing::columns(circuitSweep(), "MHz", ';', true), kColumns}}) {
        const DecodedSweep whole = decodeSweep(file, options);
        ASSERT_FALSE(whole.error);
        std::vector<SweepDecoder::Resume> resumes;
        SweepDecoder first(options);
        first.feed(file, [&](const SweepSample&) {
            resumes.push_back(first.resumePoint());
            return true;
        });
        ASSERT_TRUE(first.finish({}));
        ASSERT_EQ(resumes.size(), whole.samples.size());
        for (std::size_t i = 0; i < resumes.size(); i += 3) {
            std::vector<SweepSample> rest;
            SweepDecoder resumed(resumes[i]);
            const auto keep = [&rest](const SweepSample& s) {
                rest.push_back(s);
                return true;
            };
            ASSERT_TRUE(resumed.feed(std::string_view(file).substr(resumes[i].offset), keep));
            ASSERT_TRUE(resumed.finish(keep)) << resumed.error()->message;
            EXPECT_EQ(rest,
                      std::vector<SweepSample>(whole.samples.begin() + static_cast<long>(i) + 1,
                                               whole.samples.end()));
            EXPECT_EQ(resumed.samples(), static_cast<std::int64_t>(whole.samples.size()));
        }
    }
}

TEST(SweepCodec, ASinkThatHasEnoughStopsTheDecoding) {
    const std::string file = nelto::testing::columns(circuitSweep(), "MHz", ',');
    SweepDecoder decoder(kColumns);
    int taken = 0;
    EXPECT_FALSE(decoder.feed(file, [&taken](const SweepSample&) { return ++taken < 3; }));
    EXPECT_EQ(taken, 3);
    EXPECT_FALSE(decoder.error());
    EXPECT_FALSE(decoder.feed("14.2,-3\n", {})) << "nothing more is taken";
    EXPECT_EQ(decoder.line(), 4) << "the header and three samples";
}

TEST(SweepCodec, NamesSayWhatAFileIs) {
    EXPECT_EQ(nelto::sweepOptionsFor("coil.s2p").ports, 2);
    EXPECT_EQ(nelto::sweepOptionsFor("/data/COIL.S1P").ports, 1);
    EXPECT_TRUE(nelto::sweepOptionsFor("coil.ts").touchstone);
    EXPECT_FALSE(nelto::sweepOptionsFor("coil.csv").touchstone);
    EXPECT_FALSE(nelto::sweepOptionsFor("s2p").touchstone);
    EXPECT_EQ(nelto::frequencyUnitNamed("mhz"), FrequencyUnit::MHz);
    EXPECT_EQ(nelto::frequencyUnitNamed("MHZ"), FrequencyUnit::MHz);
    EXPECT_FALSE(nelto::frequencyUnitNamed("THz"));
    EXPECT_EQ(nelto::sweepFormatName(SweepFormat::Touchstone2), "touchstone-2");
}

}  // namespace
