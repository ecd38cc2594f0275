#include "calc/trim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/doubts.h"
#include "tests/calc/calc_test_helpers.h"
#include "tests/calc/closed_forms.h"

namespace {

using calc_test::printedAs;
using nelto::CalcFault;
using nelto::CoilInputs;
using nelto::cylinderTrim;
using nelto::evaluateCoil;
using nelto::toroidTrim;
using nelto::TrimRow;
using nelto::TrimTable;

// The frequency in MHz at which L nH resonates with C pF: 1 / (2 pi sqrt(L C)).
double megahertz(double nanohenry, double picofarad) {
    return 1 / (2 * M_PI * std::sqrt(nanohenry * 1e-9 * picofarad * 1e-12)) / 1e6;
}

// A coil of `turns` turns measured as `measured` nH with 100 pF, to be wound for `target` nH
// with 100 pF; on a 10 mm former, 15 mm long.
CoilInputs trimCase(double turns, double measured, double target) {
    return {static_cast<float>(megahertz(measured, 100)),
            100,
            20,
            500,
            static_cast<float>(megahertz(target, 100)),
            100,
            static_cast<float>(turns),
            0,
            10,
            15};
}

std::vector<float> turnsOf(const TrimTable& table) {
    std::vector<float> turns;
    for (const TrimRow& row : table.rows) turns.push_back(row.turns);
    return turns;
}

const TrimRow* rowAt(const TrimTable& table, float turns) {
    for (const TrimRow& row : table.rows) {
        if (row.turns == turns) return &row;
    }
    return nullptr;
}

// Each row against the square rule worked out here: L = L measured (n / N)^2, its resonance
// with the new C, its error against the target; the nearest row the one of least error.
void expectSquareRule(const TrimTable& table, double measured, double oldN, double target,
                      double newC) {
    double least = INFINITY;
    for (const TrimRow& row : table.rows) {
        const double l = measured * (row.turns / oldN) * (row.turns / oldN);
        ASSERT_TRUE(row.inductance && row.frequency && row.error);
        EXPECT_NEAR(*row.inductance, l, l * 2e-5);
        EXPECT_NEAR(*row.frequency, megahertz(l, newC), megahertz(l, newC) * 2e-5);
        EXPECT_NEAR(*row.error, (l - target) / target, 2e-5);
        least = std::min(least, std::fabs((l - target) / target));
        EXPECT_FALSE(row.length);
    }
    const auto nearest = std::count_if(table.rows.begin(), table.rows.end(),
                                       [](const TrimRow& r) { return r.nearest; });
    EXPECT_EQ(nearest, 1);
    for (const TrimRow& row : table.rows) {
        if (row.nearest) {
            EXPECT_NEAR(std::fabs(*row.error), least, 2e-5);
        }
    }
}

TEST(ToroidTrim, PublishedCaseOf27TurnsTrimmedFrom3Point6To3Microhenry) {
    // N = 24.65; 24 turns give 2.84 uH, 24.5 give 2.96, 25 give 3.09.
    const auto coil = evaluateCoil(trimCase(27, 3600, 3000));
    ASSERT_TRUE(printedAs(coil.results.toroidN, "24.65"));
    const TrimTable table = toroidTrim(coil);
    EXPECT_EQ(table.fault, CalcFault::None);
    EXPECT_EQ(turnsOf(table), (std::vector<float>{23, 23.5f, 24, 24.5f, 25, 25.5f, 26}));
    const std::pair<float, const char*> published[] = {{24, "2.84"}, {24.5f, "2.96"}, {25, "3.09"}};
    for (const auto& [turns, microhenry] : published) {
        const TrimRow* row = rowAt(table, turns);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(printedAs(*row->inductance / 1000, microhenry)) << turns;
    }
    EXPECT_TRUE(rowAt(table, 24.5f)->nearest);
    expectSquareRule(table, 3600, 27, 3000, 100);
}

TEST(ToroidTrim, PublishedFewTurnsCaseIsDoubted) {
    // 8 turns measured 0.37 uH; for 0.26 uH the square rule says 6.7 turns, and 6 turns
    // 0.208 uH, where 6 turns measured about 0.28 uH: the rule fails at few turns.
    const auto coil = evaluateCoil(trimCase(8, 370, 260));
    ASSERT_TRUE(printedAs(coil.results.toroidN, "6.7"));
    const TrimTable table = toroidTrim(coil);
    EXPECT_EQ(turnsOf(table), (std::vector<float>{5, 5.5f, 6, 6.5f, 7, 7.5f, 8}));
    EXPECT_TRUE(printedAs(*rowAt(table, 6)->inductance / 1000, "0.208"));
    expectSquareRule(table, 370, 8, 260, 100);
    const std::vector<nelto::Doubt> doubts = nelto::doubtsOf(coil);
    EXPECT_TRUE(std::any_of(doubts.begin(), doubts.end(), [](const nelto::Doubt& d) {
        return d.code == nelto::DoubtCode::FewTurns && d.coil == nelto::DoubtCoil::Toroid;
    }));
}

TEST(ToroidTrim, WholeTurnsNumberGoesOneTurnEitherSide) {
    const auto coil = evaluateCoil(trimCase(20, 2000, 2000));
    ASSERT_EQ(*coil.results.toroidN, 20);
    const TrimTable table = toroidTrim(coil);
    EXPECT_EQ(turnsOf(table), (std::vector<float>{19, 19.5f, 20, 20.5f, 21}));
    EXPECT_TRUE(rowAt(table, 20)->nearest);
    expectSquareRule(table, 2000, 20, 2000, 100);
}

TEST(ToroidTrim, OnlyRowsOfMoreThanNoTurns) {
    // 20 turns of 2000 nH wound for 4 nH: 0.89 turns.
    const auto coil = evaluateCoil(trimCase(20, 2000, 4));
    ASSERT_TRUE(printedAs(coil.results.toroidN, "0.89"));
    EXPECT_EQ(turnsOf(toroidTrim(coil)), (std::vector<float>{0.5f, 1, 1.5f, 2}));
}

TEST(ToroidTrim, NoTableWithoutTheToroidTurns) {
    nelto::EvaluationOptions measurementOnly;
    measurementOnly.modification = false;
    const TrimTable none = toroidTrim(evaluateCoil(trimCase(27, 3600, 3000), measurementOnly));
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.fault, CalcFault::NotCalculated);
    CoilInputs negative = trimCase(27, 3600, 3000);
    negative.newC = -100;
    const TrimTable faulted = toroidTrim(evaluateCoil(negative));
    EXPECT_TRUE(faulted.rows.empty());
    EXPECT_EQ(faulted.fault, CalcFault::NegativeRoot);
}

// The cylinder coil worked out here from the single-layer formula L(uH) = d^2 n^2 / (18 d + 40 l)
// in inches, scaled by k so that it gives the measured L for the coil as measured.
struct Cylinder {
    double k, d, perTurn;  // inches

    Cylinder(double measured, double oldN, double di, double l)
        : k(measured / 1000 / calc_test::shortCoilMicrohenry(oldN, di / 25.4, l / 25.4)),
          d(di / 25.4),
          perTurn(l / oldN / 25.4) {}
    double nanohenry(double n, double lInches) const {
        return k * calc_test::shortCoilMicrohenry(n, d, lInches) * 1000;
    }
    // The length in mm at which n turns give target nH: the denominator solved for l.
    double lengthFor(double n, double target) const {
        return (k * d * d * n * n / (target / 1000) - 18 * d) / 40 * 25.4;
    }
};

TEST(CylinderTrim, RowsKeepTheLengthPerTurnAndFollowTheScaledFormula) {
    // 20 turns, 15 mm on 10 mm, measured 2672.8 nH at 14.2 MHz with 47 pF; wound for 7.1 MHz:
    // about 66.7 turns.
    const CoilInputs in{14.2f, 47, 20, 500, 7.1f, 47, 20, 0, 10, 15};
    const auto coil = evaluateCoil(in);
    ASSERT_TRUE(printedAs(coil.results.cylinder.turns, "66.7"));
    const nelto::CylinderTrim trim = cylinderTrim(coil);
    EXPECT_EQ(trim.table.fault, CalcFault::None);
    EXPECT_EQ(turnsOf(trim.table), (std::vector<float>{65, 66, 67, 68}));
    const double measured = calc_test::resonantNanohenry(14.2f, 47);
    const double target = calc_test::resonantNanohenry(7.1f, 47);
    const Cylinder cylinder(measured, 20, 10, 15);
    double least = INFINITY;
    for (const TrimRow& row : trim.table.rows) {
        ASSERT_TRUE(row.length && row.inductance && row.frequency && row.error);
        EXPECT_NEAR(*row.length, row.turns * 0.75, 1e-5);
        const double l = cylinder.nanohenry(row.turns, row.turns * cylinder.perTurn);
        EXPECT_NEAR(*row.inductance, l, l * 2e-5);
        EXPECT_NEAR(*row.frequency, megahertz(l, 47), 1e-4);
        EXPECT_NEAR(*row.error, (l - target) / target, 2e-5);
        least = std::min(least, std::fabs((l - target) / target));
    }
    for (const TrimRow& row : trim.table.rows) {
        EXPECT_EQ(row.nearest, std::fabs(std::fabs(*row.error) - least) < 2e-5) << row.turns;
    }
    EXPECT_EQ(trim.nearestTurns, 67);
    ASSERT_TRUE(trim.lengthAtNearest);
    EXPECT_NEAR(*trim.lengthAtNearest, cylinder.lengthFor(67, target), 1e-3);
    // At that length the formula gives the target.
    EXPECT_NEAR(cylinder.nanohenry(67, *trim.lengthAtNearest / 25.4), target, target * 2e-5);
}

TEST(CylinderTrim, NoTableWhereTheIterationDidNotConverge) {
    // 100 MHz with 470 pF: the iteration diverges in its second pass.
    const CoilInputs in{14.2f, 47, 20, 500, 100, 470, 20, 0, 10, 15};
    const nelto::CylinderTrim trim = cylinderTrim(evaluateCoil(in));
    EXPECT_TRUE(trim.table.rows.empty());
    EXPECT_EQ(trim.table.fault, CalcFault::NotCalculated);
    EXPECT_FALSE(trim.lengthAtNearest);
    // The toroid has its table all the same.
    EXPECT_FALSE(toroidTrim(evaluateCoil(in)).rows.empty());
}

}  // namespace
