// The pass counter that orders the calculations at start-up.

#include "app/pass_counter.h"

#include <gtest/gtest.h>

namespace {

TEST(PassCounter, StartsAtZeroAndCountsEachRaise) {
    nelto::PassCounter counter;
    EXPECT_EQ(counter.value(), 0);
    counter.raise();
    EXPECT_EQ(counter.value(), 1);
    counter.raise();
    EXPECT_EQ(counter.value(), 2);
}

TEST(PassCounter, StaysAtItsLargestValueInsteadOfWrappingToNegative) {
    nelto::PassCounter counter;
    // 32767 is the largest signed 16-bit value; one raise more would wrap to -32768. The two
    // raises after the loop show that the counter holds there and does not merely miss one step.
    for (int i = 0; i < 32767; ++i) counter.raise();
    EXPECT_EQ(counter.value(), 32767);
    counter.raise();
    counter.raise();
    EXPECT_EQ(counter.value(), 32767) << "a wrapped counter would bring the start-up order back";
}

}  // namespace
