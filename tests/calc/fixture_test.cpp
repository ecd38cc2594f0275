// The measurement in its fixtures: the shunt fixture on a 50 ohm line is the program's own
// arithmetic bit for bit; a shunt fixture on another line and the series fixture (a trap in the
// line) give back the resistance of the circuit whose notch the depth was read from, the notch
// worked out here from the circuit's complex impedances.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "calc/measurement.h"
#include "tests/calc/calc_test_helpers.h"
#include "tests/support/sweep_files.h"

namespace {

using calc_test::measured;
using calc_test::printedAs;
using nelto::calculateMeasurement;
using nelto::CoilInputs;
using nelto::Fixture;
using nelto::FixtureKind;
using nelto::MeasurementResults;

TEST(Fixture, TheShuntFixtureOnFiftyOhmIsTheMeasurementAsItWas) {
    // The figures of the worked measurement: R total 25 / 9 ohm.
    for (const CoilInputs& in : {measured(14.2f, 47, 0, 20), measured(3.5f, 100, 500, 12),
                                 measured(0, 0, 0, 0), measured(14.2f, 47, 0, 1e-30f)}) {
        const MeasurementResults given =
            calculateMeasurement(in, Fixture{FixtureKind::Shunt, 50}).results;
        EXPECT_EQ(given, calculateMeasurement(in).results);
    }
    const MeasurementResults r = calculateMeasurement(measured(14.2f, 47, 0, 20)).results;
    EXPECT_TRUE(printedAs(r.rTotal, "2.7778"));
    EXPECT_TRUE(printedAs(r.q, "86.59"));
}

// A circuit whose notch is worked out from its impedances, and the fixture that measures it.
struct CircuitCase {
    const char* name;
    FixtureKind kind;
    double z0;
    double ohms;  // the shunt fixture's series R, the trap's parallel R
};

void PrintTo(const CircuitCase& c, std::ostream* os) {
    *os << c.name;
}

class FixtureResistance : public testing::TestWithParam<CircuitCase> {};

TEST_P(FixtureResistance, GivesBackTheResistanceOfTheCircuitThatMadeTheNotch) {
    const CircuitCase& c = GetParam();
    nelto::testing::SweepCircuit circuit;
    circuit.series = c.kind == FixtureKind::Series;
    circuit.z0 = c.z0;
    circuit.ohms = c.ohms;
    const double depth = circuit.depthDb();
    ASSERT_GT(depth, 1);
    const float f = static_cast<float>(circuit.resonanceHz() / 1e6);
    const MeasurementResults r = calculateMeasurement(measured(f, 47, 0, static_cast<float>(depth)),
                                                      Fixture{c.kind, static_cast<float>(c.z0)})
                                     .results;
    ASSERT_FALSE(r.faulted());
    EXPECT_NEAR(*r.rTotal, c.ohms, c.ohms * 2e-6);
    EXPECT_TRUE(printedAs(r.l, "2672.8"));
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, FixtureResistance,
    testing::Values(CircuitCase{"ShuntOnFiftyOhm", FixtureKind::Shunt, 50, 2.7778},
                    CircuitCase{"ShuntOnSeventyFiveOhm", FixtureKind::Shunt, 75, 2.7778},
                    CircuitCase{"ShuntLossyCoil", FixtureKind::Shunt, 50, 40},
                    CircuitCase{"SeriesTrapOnFiftyOhm", FixtureKind::Series, 50, 20000},
                    CircuitCase{"SeriesTrapOnSeventyFiveOhm", FixtureKind::Series, 75, 5000},
                    CircuitCase{"SeriesShallowTrap", FixtureKind::Series, 50, 30}),
    calc_test::ByRowName());

TEST(Fixture, ATrapsLossesFollowFromItsParallelResistance) {
    // 20 dB in the series fixture: R total = 2 * 50 * (10 - 1) = 900 ohm. The capacitor's loss
    // X Qc lies in parallel with the coil's, so 1 / Rp = 1 / 900 - 1 / (X Qc); Q = Rp / X and
    // Rs = X^2 / Rp, X = 1 / (2 pi 14.2 MHz 47 pF) with pi = 3.1416.
    const MeasurementResults r =
        calculateMeasurement(measured(14.2f, 47, 500, 20), Fixture{FixtureKind::Series, 50})
            .results;
    ASSERT_FALSE(r.faulted());
    const double x = 1e6 / (47 * 14.2 * 3.1416 * 2);
    const double rp = 1 / (1 / 900.0 - 1 / (x * 500));
    EXPECT_NEAR(*r.rTotal, 900, 1e-3);
    EXPECT_NEAR(*r.x, x, x * 1e-6);
    EXPECT_NEAR(*r.rc, x * 500, x * 500 * 1e-6);
    EXPECT_NEAR(*r.rp, rp / 1000, rp * 1e-9);
    EXPECT_NEAR(*r.q, rp / x, rp / x * 1e-5);
    EXPECT_NEAR(*r.rs, x * x / rp, x * x / rp * 1e-5);
    EXPECT_TRUE(printedAs(r.l, "2672.8")) << "L is the resonance's, whatever the fixture";
}

TEST(Fixture, ATrapWhoseCapacitorLosesAllOfRTotalHasNoQ) {
    const Fixture series{FixtureKind::Series, 50};
    const MeasurementResults plain =
        calculateMeasurement(measured(14.2f, 47, 0, 20), series).results;
    const float qc = *plain.rTotal / *plain.x;
    const MeasurementResults r = calculateMeasurement(measured(14.2f, 47, qc, 20), series).results;
    ASSERT_EQ(r.rc, r.rTotal);
    EXPECT_EQ(r.rp.fault(), nelto::CalcFault::ZeroDivisor);
    EXPECT_EQ(r.q.fault(), nelto::CalcFault::FromFault);
    EXPECT_EQ(r.rs.fault(), nelto::CalcFault::FromFault);
    EXPECT_TRUE(r.l.has_value());
}

}  // namespace
