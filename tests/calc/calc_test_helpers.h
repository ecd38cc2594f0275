#pragma once
// Helpers of the calculation tests: printed figures and named test cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "calc/coil_inputs.h"

namespace calc_test {

// Success when value is present and rounds to the figure at the figure's last printed digit,
// so "2672.8" accepts 2672.75 to 2672.85 and "2.2e8" accepts 2.15e8 to 2.25e8.
inline testing::AssertionResult printedAs(const std::optional<float>& value,
                                          const std::string& figure) {
    if (!value) return testing::AssertionFailure() << "no value, expected " << figure;
    const std::size_t e = figure.find_first_of("eE");
    const std::string mantissa = figure.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::atoi(figure.c_str() + e + 1);
    const std::size_t point = mantissa.find('.');
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const double printed = std::strtod(figure.c_str(), nullptr);
    const double halfUnit = 0.5 * std::pow(10.0, exponent - decimals);
    const double miss = std::fabs(static_cast<double>(*value) - printed);
    if (miss <= halfUnit) return testing::AssertionSuccess();
    return testing::AssertionFailure() << *value << " does not print as " << figure;
}

// The four readings of a measurement, the other inputs left at 0.
inline nelto::CoilInputs measured(float f, float c, float qc, float a) {
    nelto::CoilInputs in;
    in.f = f;
    in.c = c;
    in.qc = qc;
    in.a = a;
    return in;
}

// Names each case of a parameterised test after its table row's name.
struct ByRowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

}  // namespace calc_test
