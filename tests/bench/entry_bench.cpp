// Speed of the number scanner on typed values: the short numbers an entry gets, and long ones
// (many significant digits, or exponents at the ends of the float range).

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "console/entry/number_scanner.h"

namespace {

// As typed on the screen: up to 15 significant digits and small exponents.
constexpr std::array<std::string_view, 6> kTyped{"47",  "14.2",     "10000",
                                                 "7.1", "0.000001", "2.533E+25"};
// 16 and more significant digits, or the ends of the float range.
constexpr std::array<std::string_view, 4> kLong{"14.19999980926513671875", "3.4028235E+38",
                                                "1.1754942E-38", "1234567890123456789"};

template <std::size_t N>
void scan(benchmark::State& state, const std::array<std::string_view, N>& texts) {
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(nelto::scanNumber(texts[i++ % N], 0));
    state.SetItemsProcessed(state.iterations());
}

void scanTypedNumber(benchmark::State& state) {
    scan(state, kTyped);
}
BENCHMARK(scanTypedNumber);

void scanLongNumber(benchmark::State& state) {
    scan(state, kLong);
}
BENCHMARK(scanLongNumber);

}  // namespace
