#pragma once
// The calc command's sweeps: a sweep file read, its notch found and fitted, and what the fit
// leaves in doubt.
//
// A file is read twice, so that a sweep of any length needs memory only for its notch: the first
// look checks every line and surveys the levels (the line's level, the deepest sample, the
// highest level of each block of samples, a resume point at each block); the second look starts
// at the block before the notch and keeps only the notch's samples. Nothing is calculated from a
// file with a fault in any line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calc/fixture.h"
#include "calc/notch_fit.h"
#include "sweep/sweep_codec.h"

namespace nelto {

// What a sweep is read with.
struct SweepRequest {
    std::string file;                   // as the command line names it
    std::optional<FrequencyUnit> unit;  // --sweep-unit
    float capacitancePf = 0;            // C, or C2 for the second notch
    FixtureKind fixture = FixtureKind::Shunt;
    std::optional<float> z0;  // Z0=; else the file's reference, else 50 ohm
};

// A sweep read and fitted.
struct SweepReading {
    std::string file;
    SweepLayout layout;
    std::int64_t samples = 0;
    Fixture fixture;  // as fitted: the line's impedance is the file's unless Z0= is given
    NotchFit fit;
    bool deepestAtEdge = false;  // the deepest sample is the first or the last of the sweep
};

// A sweep, or what is wrong with it: "FILE:LINE: message" or "FILE: message", the file as
// named and the message as it stands (whoever shows it makes it printable).
struct SweepOutcome {
    std::optional<SweepReading> reading;
    std::string error;
};

// Reads and fits the sweep of a request, the file looked up from the directory.
SweepOutcome readSweep(const SweepRequest& request, const std::filesystem::path& directory);

// A doubt about a reading: its code ("under-sampled", "notch-at-edge", "poor-fit",
// "large-offset") and what it means in words.
struct SweepDoubt {
    std::string code;
    std::string message;
};
std::vector<SweepDoubt> sweepDoubts(const SweepReading& reading);

// "S21" or "S11", and the file's option line as the reading took it ("MHz S DB R 50").
std::string_view sweepParameter(const SweepLayout& layout);
std::string sweepOptions(const SweepLayout& layout);

}  // namespace nelto
