// Any bytes as a sweep file, read as each kind of file the names give: the codec never crashes or
// hangs; it gives samples or an error, never both; an error names a line the bytes have (or the
// file as a whole) and says something; every sample has a finite, positive frequency above the
// one before and finite values (a magnitude not below 0, an S21 with a level); the bytes fed in
// two pieces split anywhere give the same; and a decoding resumed from the middle sample goes on
// as the first one did.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "sweep/sweep_codec.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

using nelto::SweepDecoder;
using nelto::SweepSample;

struct Read {
    std::vector<SweepSample> samples;
    std::optional<nelto::SweepError> error;
    std::vector<SweepDecoder::Resume> resumes;
};

Read readInTwo(std::string_view bytes, const nelto::SweepOptions& options, std::size_t split) {
    Read read;
    SweepDecoder decoder(options);
    const SweepDecoder::Sink keep = [&](const SweepSample& s) {
        read.samples.push_back(s);
        read.resumes.push_back(decoder.resumePoint());
        return true;
    };
    if (decoder.feed(bytes.substr(0, split), keep) && decoder.feed(bytes.substr(split), keep)) {
        decoder.finish(keep);
    }
    read.error = decoder.error();
    return read;
}

void checkSamples(const nelto::DecodedSweep& decoded) {
    double last = 0;
    for (const SweepSample& s : decoded.samples) {
        require(std::isfinite(s.hz) && s.hz > last);
        last = s.hz;
        require(std::isfinite(s.first) && std::isfinite(s.second));
        if (decoded.layout.values == nelto::ValueFormat::MagnitudeAngle) require(s.first >= 0);
        if (decoded.layout.ports == 2) {
            require(std::isfinite(nelto::levelDbOf(s, decoded.layout.values)));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::int64_t lines = std::count(bytes.begin(), bytes.end(), '\n') + 1;
    for (const char* name : {"a.s1p", "a.s2p", "a.ts", "a.csv"}) {
        nelto::SweepOptions options = nelto::sweepOptionsFor(name);
        if (size > 0 && data[0] % 3 == 0) options.unit = nelto::FrequencyUnit::MHz;
        const nelto::DecodedSweep decoded = nelto::decodeSweep(bytes, options);
        require(decoded.error.has_value() != !decoded.samples.empty());
        if (decoded.error) {
            require(decoded.error->line >= 0 && decoded.error->line <= lines);
            require(!decoded.error->message.empty());
        }
        checkSamples(decoded);

        const Read inTwo = readInTwo(bytes, options, size == 0 ? 0 : data[size - 1] * size / 256);
        require(inTwo.error == decoded.error);
        if (decoded.error) continue;
        require(inTwo.samples == decoded.samples);

        const std::size_t middle = decoded.samples.size() / 2;
        const SweepDecoder::Resume& resume = inTwo.resumes[middle];
        std::vector<SweepSample> rest;
        SweepDecoder resumed(resume);
        const SweepDecoder::Sink keep = [&rest](const SweepSample& s) {
            rest.push_back(s);
            return true;
        };
        require(resume.offset <= size);
        require(resumed.feed(bytes.substr(resume.offset), keep) && resumed.finish(keep));
        require(std::equal(rest.begin(), rest.end(), decoded.samples.begin() + middle + 1,
                           decoded.samples.end()) &&
                rest.size() == decoded.samples.size() - middle - 1);
    }
    return 0;
}
