// Speed of the settings file: reading the ten values from the file's bytes, making the line from
// them, and the whole load and safe store of "nelto.dat" in a scratch directory (the store
// flushes to the disk, so it measures the disk as much as the program).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>

#include "settings/settings_codec.h"
#include "settings/settings_file.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using Values = std::array<float, nelto::kSettingsValueCount>;

constexpr Values kExample{14.2F, 47.0F, 3.0F, 1000.0F, 7.1F, 100.0F, 12.0F, 0.0F, 10.0F, 20.0F};
// Ten values that each need the longest number text, 13 characters: a 141-byte line.
constexpr Values kLongest{-1.234568E+20F, -2.345679E-20F, -3.456789E+30F, -4.567891E-30F,
                          -5.678912E+20F, -6.789123E-20F, -7.891234E+30F, -8.912345E-30F,
                          -9.123456E+20F, -1.987654E-20F};

void decodeExampleLine(benchmark::State& state) {
    const std::string line = nelto::encodeSettings(kExample);
    for (auto _ : state) benchmark::DoNotOptimize(nelto::decodeSettings(line));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(decodeExampleLine);

void decodeLongestLine(benchmark::State& state) {
    const std::string line = nelto::encodeSettings(kLongest);
    state.counters["line bytes"] = static_cast<double>(line.size());
    for (auto _ : state) benchmark::DoNotOptimize(nelto::decodeSettings(line));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(decodeLongestLine);

void encodeLongestLine(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nelto::encodeSettings(kLongest));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(encodeLongestLine);

void storeSettingsFile(benchmark::State& state) {
    const nelto::testing::ScratchDirectory dir;
    for (auto _ : state) nelto::storeSettings(kLongest, dir.path());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(storeSettingsFile)->Unit(benchmark::kMicrosecond);

void loadSettingsFile(benchmark::State& state) {
    const nelto::testing::ScratchDirectory dir;
    nelto::storeSettings(kLongest, dir.path());
    Values values{};
    for (auto _ : state) {
        nelto::loadSettings(values, dir.path());
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(loadSettingsFile)->Unit(benchmark::kMicrosecond);

}  // namespace
