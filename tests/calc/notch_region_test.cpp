// The samples a notch fit takes, found in two looks: checked against the rule worked out over the
// whole sweep at once (the bottom out to the nearest sample on each side back within 1 dB of the
// highest level), for short sweeps written out here and for long ones across many blocks.

#include "calc/notch_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using nelto::kSurveyBlock;
using nelto::NotchRegion;
using nelto::SweepSurvey;
using nelto::SweepSurveyor;

SweepSurvey surveyOf(const std::vector<double>& levels) {
    SweepSurveyor surveyor;
    for (double db : levels) surveyor.take(db);
    return surveyor.survey();
}

// The second look from the survey's start; the samples are their indices.
std::vector<std::int64_t> regionOf(const std::vector<double>& levels) {
    const SweepSurvey survey = surveyOf(levels);
    NotchRegion<std::int64_t> region(survey);
    for (std::int64_t i = survey.secondLookStart(); i < static_cast<std::int64_t>(levels.size());
         ++i) {
        if (!region.take(i, levels[static_cast<std::size_t>(i)])) break;
    }
    EXPECT_TRUE(region.sawDeepest());
    return region.samples();
}

// The rule over the whole sweep at once.
std::vector<std::int64_t> expectedRegion(const std::vector<double>& levels) {
    const double line = *std::max_element(levels.begin(), levels.end()) - 1;
    const auto n = static_cast<std::int64_t>(levels.size());
    const std::int64_t k = std::min_element(levels.begin(), levels.end()) - levels.begin();
    std::int64_t a = k, b = k;
    while (a > 0 && levels[static_cast<std::size_t>(a)] < line) --a;
    while (b < n - 1 && levels[static_cast<std::size_t>(b)] < line) ++b;
    std::vector<std::int64_t> out;
    for (std::int64_t i = a; i <= b; ++i) out.push_back(i);
    return out;
}

std::vector<std::int64_t> range(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> out;
    for (std::int64_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}

TEST(NotchRegion, RunsFromTheBottomOutToTheShouldersBackWithinOneDecibel) {
    // The line at 0 dB: the shoulders are the samples at -1 dB or above.
    EXPECT_EQ(regionOf({0, 0, -0.5, -2, -10, -20, -9, -3, -0.8, 0, 0}), range(2, 8));
    EXPECT_EQ(regionOf({0, -0.99, -1.01, -20, -1.01, -1, 0}), range(1, 5)) << "1 dB is back";
    // No shoulder on one side: the region runs to that end of the sweep.
    EXPECT_EQ(regionOf({-3, -2, -10, -20, -9, -0.5, 0}), range(0, 5));
    EXPECT_EQ(regionOf({0, -0.5, -9, -20, -12, -6}), range(1, 5));
    // The first of two equally deep samples is the bottom; a second notch is left out.
    EXPECT_EQ(regionOf({0, -5, -20, -5, 0, -5, -20, -5, 0}), range(0, 4));
    EXPECT_EQ(regionOf({0, -8, -2, 0, -0.2, -20, -6, 0, -15, 0}), range(4, 7));
}

TEST(NotchRegion, TooFewSamplesGetTheirNeighboursUpToFour) {
    EXPECT_EQ(regionOf({0, 0, 0, -20, 0, 0, 0}), range(1, 4));
    EXPECT_EQ(regionOf({-20, 0, 0, 0, 0}), range(0, 3));
    EXPECT_EQ(regionOf({0, 0, 0, 0, -20}), range(1, 4));
    EXPECT_EQ(regionOf({0, -20, 0}), range(0, 2)) << "the whole sweep is all there is";
}

TEST(NotchRegion, TheSecondLookStartsAtTheBlockOfTheLastSampleAtTheLine) {
    const auto n = static_cast<std::size_t>(5 * kSurveyBlock + 123);
    // A sloping line, a wide notch in the fourth block, and one high sample in the second.
    std::vector<double> levels(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = (static_cast<double>(i) - 3.4 * kSurveyBlock) / (0.3 * kSurveyBlock);
        levels[i] = -0.00001 * static_cast<double>(i) - 30 / (1 + x * x);
    }
    levels[static_cast<std::size_t>(kSurveyBlock + 7)] = 0.5;
    const SweepSurvey survey = surveyOf(levels);
    EXPECT_EQ(survey.samples, static_cast<std::int64_t>(n));
    EXPECT_EQ(survey.blockHighest.size(), 6U);
    EXPECT_EQ(survey.highestDb, 0.5);
    EXPECT_EQ(survey.secondLookStart() % kSurveyBlock, 0);
    EXPECT_LE(survey.secondLookStart(), expectedRegion(levels).front());
    EXPECT_EQ(regionOf(levels), expectedRegion(levels));
    EXPECT_FALSE(survey.deepestAtEdge());
}

TEST(NotchRegion, StartsInTheDeepestSamplesBlockWhenTheLineComesBeforeItThere) {
    std::vector<double> levels(static_cast<std::size_t>(3 * kSurveyBlock), -5);
    const std::size_t bottom = static_cast<std::size_t>(2 * kSurveyBlock + 500);
    levels[bottom - 100] = 0;
    levels[bottom] = -20;
    levels[bottom + 100] = 0;
    const SweepSurvey survey = surveyOf(levels);
    EXPECT_EQ(survey.secondLookStart(), 2 * kSurveyBlock);
    EXPECT_EQ(regionOf(levels), range(static_cast<std::int64_t>(bottom) - 100,
                                      static_cast<std::int64_t>(bottom) + 100));
}

TEST(NotchRegion, ASecondLookAtAnotherSweepDoesNotSeeTheDeepestSample) {
    const std::vector<double> levels{0, -3, -20, -3, 0};
    NotchRegion<int> region(surveyOf(levels));
    for (int i = 0; i < 5; ++i) region.take(i, i == 2 ? -19 : levels[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(region.sawDeepest());
}

TEST(NotchRegion, TheSurveySaysWhereTheNotchIs) {
    EXPECT_TRUE(surveyOf({-20, 0, 0}).deepestAtEdge());
    EXPECT_TRUE(surveyOf({0, 0, -20}).deepestAtEdge());
    EXPECT_FALSE(surveyOf({0, -20, 0}).deepestAtEdge());
    EXPECT_TRUE(surveyOf({0, -1.01, 0}).hasNotch());
    EXPECT_FALSE(surveyOf({0, -1, 0}).hasNotch()) << "no sample below the shoulders";
    EXPECT_FALSE(SweepSurvey{}.hasNotch());
}

}  // namespace
