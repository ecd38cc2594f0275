#pragma once
// Values for the sweeps: random bit patterns, the extremes, subnormals, powers of ten and the
// neighbours of decimal halves, where a formatter that rounds the wrong way shows it.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace nelto::testing {

// x and its nearest neighbours on both sides, finite ones only.
inline void addWithNeighbours(std::vector<float>& values, float x, int steps = 2) {
    const float inf = std::numeric_limits<float>::infinity();
    if (!std::isfinite(x)) return;
    float up = x;
    float down = x;
    values.push_back(x);
    for (int i = 0; i < steps; ++i) {
        up = std::nextafter(up, inf);
        down = std::nextafter(down, -inf);
        if (std::isfinite(up)) values.push_back(up);
        if (std::isfinite(down)) values.push_back(down);
    }
}

// The same set on every run: the seed is fixed.
inline std::vector<float> sweepValues(int randomCount) {
    std::vector<float> values;
    std::mt19937 random(7211);
    for (int i = 0; i < randomCount;) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(x)) continue;
        values.push_back(x);
        ++i;
    }
    const float extremes[] = {0.0F,
                              -0.0F,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(),
                              std::nextafter(std::numeric_limits<float>::min(), 0.0F)};
    for (const float x : extremes) {
        addWithNeighbours(values, x);
        addWithNeighbours(values, -x);
    }
    for (std::uint32_t bits = 1; bits < 4096; ++bits) values.push_back(std::bit_cast<float>(bits));
    for (int e = -45; e <= 38; ++e) {  // powers of ten and the halves between 7-digit values
        const double ten = std::pow(10.0, e);
        addWithNeighbours(values, static_cast<float>(ten));
        addWithNeighbours(values, static_cast<float>(9.9999995 * ten));
        addWithNeighbours(values, static_cast<float>(1.0000005 * ten));
        std::uniform_int_distribution<int> sevenDigits(1000000, 9999999);
        for (int i = 0; i < 40; ++i) {
            const double half = (sevenDigits(random) + 0.5) * ten / 1e6;
            addWithNeighbours(values, static_cast<float>(half));
            addWithNeighbours(values, static_cast<float>(-half));
        }
    }
    return values;
}

}  // namespace nelto::testing
