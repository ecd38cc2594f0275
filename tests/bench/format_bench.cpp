// Speed of the number formatting: the decimal form of a value, the number text and one rendered
// result line, with std::to_chars of the same values (shortest form) as the baseline.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>

#include "console/format/decimal_form.h"
#include "console/format/field_template.h"
#include "console/format/number_text.h"
#include "console/screen/console.h"
#include "tests/support/scripted_device.h"

namespace {

// Inputs and results as the program shows and stores them.
constexpr std::array<float, 8> kValues{14.2F,     47.0F, 0.98765F,  2.533029E+25F,
                                       -10000.0F, 3.25F, 0.000001F, 1234.5F};

void decimalForm(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nelto::decimalForm(kValues[i++ % kValues.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decimalForm);

// Values at the ends of the range; the smallest normal floats and the subnormals have the longest
// exact expansions (up to 112 digits), which decide where the 17th digit is a 5.
void decimalFormOfExtremes(benchmark::State& state) {
    constexpr std::array<float, 4> kExtremes{3.4028235E+38F, 1.1754942E-38F, 1.0E-40F, 1.4E-45F};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nelto::decimalForm(kExtremes[i++ % kExtremes.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decimalFormOfExtremes);

void numberText(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nelto::numberText(kValues[i++ % kValues.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(numberText);

void toCharsBaseline(benchmark::State& state) {
    std::array<char, 32> buffer{};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          kValues[i++ % kValues.size()]);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(toCharsBaseline);

void resultLine(benchmark::State& state) {
    nelto::testing::ScriptedDevice device;
    nelto::Console console(device);
    console.setUpScreen();
    std::size_t i = 0;
    for (auto _ : state) {
        console.moveCursor(10, 1);
        const nelto::FieldValue value = kValues[i++ % kValues.size()];
        console.writeText(nelto::templateText("   f =####.## MHz  ", std::span(&value, 1)));
        console.lineBreak();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(resultLine);

}  // namespace
