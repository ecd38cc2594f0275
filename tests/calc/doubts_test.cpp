#include "calc/doubts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/calc/calc_test_helpers.h"
#include "tests/calc/closed_forms.h"

namespace {

using calc_test::printedAs;
using nelto::bandsOf;
using nelto::CoilInputs;
using nelto::Doubt;
using nelto::DoubtCode;
using nelto::DoubtCoil;
using nelto::doubtsOf;
using nelto::evaluateCoil;
using nelto::EvaluationOptions;
using nelto::Reading;
using nelto::Result;
using nelto::resultBit;
using nelto::Tolerances;
using testing::HasSubstr;
using testing::StartsWith;

using Codes = std::vector<std::pair<DoubtCode, DoubtCoil>>;

Codes codesOf(const std::vector<Doubt>& doubts) {
    Codes codes;
    for (const Doubt& d : doubts) codes.emplace_back(d.code, d.coil);
    return codes;
}

// The measured coil of the modification examples: 14.2 MHz with 47 pF, 20 dB, Qc 500, 20 turns
// on a 10 mm former, 15 mm long.
CoilInputs shortWaveCoil(float newF = 14.2f) {
    return {14.2f, 47, 20, 500, newF, 47, 20, 0, 10, 15};
}

EvaluationOptions measurementOnly() {
    EvaluationOptions options;
    options.modification = false;
    return options;
}

template <typename Change>
CoilInputs changed(CoilInputs in, Change change) {
    change(in);
    return in;
}

struct DoubtCase {
    const char* name;
    CoilInputs coil;
    bool modification;
    Codes codes;
};

void PrintTo(const DoubtCase& c, std::ostream* os) {
    *os << c.name;
}

class Doubts : public testing::TestWithParam<DoubtCase> {};

TEST_P(Doubts, NameTheirCodeAndCoilInOrder) {
    const DoubtCase& c = GetParam();
    EvaluationOptions options;
    options.modification = c.modification;
    const std::vector<Doubt> doubts = doubtsOf(evaluateCoil(c.coil, options));
    EXPECT_EQ(codesOf(doubts), c.codes);
    for (const Doubt& d : doubts) {
        EXPECT_THAT(d.text, StartsWith(std::string(nelto::doubtCoilName(d.coil)) + ": "));
        EXPECT_EQ(d.text.find('\n'), std::string::npos);
    }
}

using enum DoubtCode;
using enum DoubtCoil;

// The turns of the modification table: 14.2 MHz to 28.4 MHz gives a toroid of 10.0 turns
// (-50 %) and a cylinder coil of about 7.1 turns (-64 %), 5.3 mm long; to 7.1 MHz 40.0 (+100 %)
// and about 66.7 (+234 %).
INSTANTIATE_TEST_SUITE_P(
    Coils, Doubts,
    testing::Values(
        DoubtCase{"SameFrequencyNothingToDoubt", shortWaveCoil(), true, {}},
        DoubtCase{"NegativeRs", {10, 100, 40, 500}, false, {{RsNotPositive, Measured}}},
        DoubtCase{"ThreeDbNotch",
                  changed(shortWaveCoil(), [](auto& in) { in.a = 3; }),
                  true,
                  {{ShallowNotch, Measured}}},
        DoubtCase{
            "SixDbNotchIsEnough", changed(shortWaveCoil(), [](auto& in) { in.a = 6; }), true, {}},
        DoubtCase{"NoNotchAtAll",
                  changed(shortWaveCoil(), [](auto& in) { in.a = 0; }),
                  true,
                  {{ShallowNotch, Measured}}},
        DoubtCase{"NegativeDiameter",
                  changed(shortWaveCoil(), [](auto& in) { in.di = -10; }),
                  true,
                  {{NegativeInput, Measured}}},
        DoubtCase{"NegativeFrequencyAndCapacitance",
                  changed(shortWaveCoil(),
                          [](auto& in) {
                              in.f = -14.2f;
                              in.c = -47;
                          }),
                  false,
                  {{NegativeInput, Measured}, {NegativeInput, Measured}}},
        DoubtCase{"NegativeNewCapacitance",
                  changed(shortWaveCoil(), [](auto& in) { in.newC = -47; }),
                  true,
                  {{NegativeInput, Wanted}}},
        DoubtCase{"NegativeTurnsUnusedWithoutTheModification",
                  changed(shortWaveCoil(), [](auto& in) { in.oldN = -20; }),
                  false,
                  {}},
        DoubtCase{"TwiceTheFrequency",
                  shortWaveCoil(28.4f),
                  true,
                  {{FewTurns, Cylinder}, {LargeChange, Toroid}, {LargeChange, Cylinder}}},
        DoubtCase{"HalfTheFrequency",
                  shortWaveCoil(7.1f),
                  true,
                  {{LargeChange, Toroid}, {LargeChange, Cylinder}}},
        DoubtCase{"ShortCoil",
                  changed(shortWaveCoil(), [](auto& in) { in.l = 3; }),
                  true,
                  {{ShortCoil, Measured}, {ShortCoil, Cylinder}}},
        DoubtCase{"FlatSpiral",
                  changed(shortWaveCoil(), [](auto& in) { in.l = 0; }),
                  true,
                  {{ShortCoil, Measured}, {ShortCoil, Cylinder}}},
        DoubtCase{"ShortCoilUnusedWithoutTheModification",
                  changed(shortWaveCoil(), [](auto& in) { in.l = 3; }),
                  false,
                  {}}),
    calc_test::ByRowName());

TEST(Doubts, NegativeRsSaysQAndRpAreNoResults) {
    // 10 MHz, 100 pF, 40 dB, Qc 500: R total 0.2525 ohm, Rc 0.3183 ohm, Rs = -0.066 ohm.
    const auto coil = evaluateCoil({10, 100, 40, 500}, measurementOnly());
    EXPECT_TRUE(printedAs(coil.measurement.rTotal, "0.2525"));
    EXPECT_TRUE(printedAs(coil.measurement.rc, "0.3183"));
    EXPECT_TRUE(printedAs(coil.measurement.rs, "-0.066"));
    const std::vector<Doubt> doubts = doubtsOf(coil);
    ASSERT_EQ(doubts.size(), 1U);
    EXPECT_EQ(nelto::doubtCodeName(doubts[0].code), "rs-not-positive");
    EXPECT_TRUE(printedAs(static_cast<float>(doubts[0].figure), "-0.066"));
    EXPECT_THAT(doubts[0].text, HasSubstr("Q and Rp are no results"));
    EXPECT_EQ(nelto::notResultsOf(doubts), resultBit(Result::Q) | resultBit(Result::Rp));
}

TEST(Doubts, PositiveRsLeavesEveryResultAResult) {
    EXPECT_EQ(nelto::notResultsOf(doubtsOf(evaluateCoil(shortWaveCoil(28.4f)))), 0);
}

TEST(Doubts, FigureOfTheTurnsDoubtsIsTheTurnsAndTheChange) {
    const std::vector<Doubt> doubts = doubtsOf(evaluateCoil(shortWaveCoil(28.4f)));
    ASSERT_EQ(doubts.size(), 3U);
    EXPECT_TRUE(printedAs(static_cast<float>(doubts[0].figure), "7.1"));
    EXPECT_TRUE(printedAs(static_cast<float>(doubts[1].figure), "-0.50"));
    EXPECT_NEAR(doubts[2].figure, -12.9 / 20, 0.003);
    EXPECT_THAT(doubts[0].text, HasSubstr("wind them, then measure again"));
    EXPECT_THAT(doubts[1].text, HasSubstr("measure again after winding"));
}

// A coil of L0 = 1000 nH with Cs = 10 pF of its own, measured with the series capacitance C:
// it resonates with C + Cs, so f = 1 / (2 pi sqrt(L0 (C + Cs))), f_sr = 1 / (2 pi sqrt(L0 Cs)),
// and the L the notch gives is L0 (C + Cs) / C: Cs / C too high.
struct SelfResonanceCase {
    const char* name;
    double c;
    std::optional<DoubtCode> code;
};

void PrintTo(const SelfResonanceCase& c, std::ostream* os) {
    *os << c.name;
}

double megahertz(double nanohenry, double picofarad) {
    return 1 / (2 * M_PI * std::sqrt(nanohenry * 1e-9 * picofarad * 1e-12)) / 1e6;
}

class NearTheSelfResonance : public testing::TestWithParam<SelfResonanceCase> {};

TEST_P(NearTheSelfResonance, SaysHowFarLReadsHigh) {
    const SelfResonanceCase& c = GetParam();
    const double l0 = 1000, cs = 10;
    const float f = static_cast<float>(megahertz(l0, c.c + cs));
    const float fSelf = static_cast<float>(megahertz(l0, cs));
    const CoilInputs in{f, static_cast<float>(c.c), 20, 500};
    const auto coil = evaluateCoil(in, measurementOnly());
    const std::vector<Doubt> doubts = doubtsOf(coil, fSelf);
    if (!c.code) {
        EXPECT_TRUE(doubts.empty());
        return;
    }
    ASSERT_EQ(doubts.size(), 1U);
    EXPECT_EQ(doubts[0].code, *c.code);
    EXPECT_NEAR(doubts[0].figure, std::sqrt(cs / (c.c + cs)), 1e-6);
    // The error the doubt gives is the one the measurement shows.
    const std::optional<double> error = nelto::selfResonanceError(doubts[0].figure);
    ASSERT_TRUE(error);
    EXPECT_NEAR(*error, cs / c.c, 1e-5);
    EXPECT_NEAR(*coil.measurement.l / l0 - 1, cs / c.c, 1e-4);
    EXPECT_THAT(doubts[0].text, HasSubstr("L reads about"));
}

INSTANTIATE_TEST_SUITE_P(
    SeriesCapacitors, NearTheSelfResonance,
    testing::Values(SelfResonanceCase{"FarBelowAtAFifthOfIt", 200, std::nullopt},
                    SelfResonanceCase{"NearAtFourTenthsOfIt", 47, NearSelfResonance},
                    SelfResonanceCase{"AtEightTenthsOfIt", 5, AtSelfResonance}),
    calc_test::ByRowName());

TEST(NearTheSelfResonance, AboveItTheNotchIsNotTheCoilsOwn) {
    const std::vector<Doubt> doubts =
        doubtsOf(evaluateCoil(shortWaveCoil(), measurementOnly()), 12.0f);
    ASSERT_EQ(doubts.size(), 1U);
    EXPECT_EQ(doubts[0].code, AtSelfResonance);
    EXPECT_FALSE(nelto::selfResonanceError(doubts[0].figure));
    EXPECT_THAT(doubts[0].text, HasSubstr("not the coil's series resonance"));
}

TEST(NearTheSelfResonance, UnknownOrZeroSelfResonanceSaysNothing) {
    const auto coil = evaluateCoil(shortWaveCoil(), measurementOnly());
    EXPECT_TRUE(doubtsOf(coil).empty());
    EXPECT_TRUE(doubtsOf(coil, 0.0f).empty());
}

TEST(Doubts, FromBandsAddOneForEachBandThatCrossesZero) {
    // Rs of -0.066 ohm with Qc +- 30 % runs from -0.20 to +0.008 ohm.
    Tolerances t;
    t[Reading::Qc] = 30;
    const auto bands = bandsOf({10, 100, 40, 500}, t, measurementOnly());
    const std::vector<Doubt> doubts = doubtsOf(bands);
    EXPECT_EQ(codesOf(doubts), (Codes{{RsNotPositive, Measured}, {CrossesZero, Measured}}));
    ASSERT_EQ(doubts.size(), 2U);
    EXPECT_EQ(nelto::doubtCodeName(doubts[1].code), "crosses-zero");
    EXPECT_EQ(doubts[1].figure, bands.band(Result::Rs).low);
    EXPECT_THAT(doubts[1].text, HasSubstr("Rs reaches or crosses 0"));
    EXPECT_THAT(doubts[1].text, HasSubstr("Q and Rp have no bound"));
    // With the default tolerances Rs stays below 0: no crossing.
    EXPECT_EQ(codesOf(doubtsOf(bandsOf({10, 100, 40, 500}, Tolerances{}, measurementOnly()))),
              (Codes{{RsNotPositive, Measured}}));
}

TEST(Doubts, CodesAreTheOnesScriptsRead) {
    const std::pair<DoubtCode, const char*> names[] = {
        {RsNotPositive, "rs-not-positive"},     {ShallowNotch, "shallow-notch"},
        {NegativeInput, "negative-input"},      {NearSelfResonance, "near-self-resonance"},
        {AtSelfResonance, "at-self-resonance"}, {FewTurns, "few-turns"},
        {LargeChange, "large-change"},          {ShortCoil, "short-coil"},
        {CrossesZero, "crosses-zero"}};
    for (const auto& [code, name] : names) EXPECT_EQ(nelto::doubtCodeName(code), name);
}

}  // namespace
