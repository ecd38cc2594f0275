#pragma once
// The fixture a notch is measured in: how the circuit meets the line, and the line's impedance.
//
// shunt (the program's measurement): the coil in series with C, the series circuit across the
//   line between source and load. At resonance it is a resistance R total shunting the line,
//   which sees Z0 / 2 (25 ohm on a 50 ohm line): |S21| = 2 Z / (2 Z + Z0), so
//     R total = (Z0 / 2) / (10^(A / 20) - 1).
// series: the coil in parallel with C (a trap), the parallel circuit in series with the line.
//   At resonance it is a resistance R total in the line's way: |S21| = 2 Z0 / (2 Z0 + Z), so
//     R total = 2 Z0 (10^(A / 20) - 1).

#include <string_view>

namespace nelto {

enum class FixtureKind { Shunt, Series };

// "shunt", "series".
std::string_view fixtureName(FixtureKind kind);

// The impedance of the line unless another is given, ohm.
inline constexpr float kLineImpedance = 50;

struct Fixture {
    FixtureKind kind = FixtureKind::Shunt;
    float z0 = kLineImpedance;  // the line's impedance, ohm; above 0
    friend bool operator==(const Fixture&, const Fixture&) = default;
};

}  // namespace nelto
