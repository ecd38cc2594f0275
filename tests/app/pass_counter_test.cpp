// The pass counter that orders the calculations at start-up.

#include "app/pass_counter.h"

#include <gtest/gtest.h>

namespace {

TEST(PassCounter, StartsAtZeroAndCountsEachRaise) {
    nelto::PassCounter counter;
    EXPECT_EQ(counter.value(), 0);
    counter.countPass();
    EXPECT_EQ(counter.value(), 1);
    counter.countPass();
    EXPECT_EQ(counter.value(), 2);
}

TEST(PassCounter, StaysAtItsLargestValueInsteadOfWrappingToNegative) {
    nelto::PassCounter counter;
    for (int i = 0; i < 32767; ++i) counter.countPass();
    EXPECT_EQ(counter.value(), 32767);
    counter.countPass();
    counter.countPass();
    EXPECT_EQ(counter.value(), 32767) << "a wrapped counter would bring the start-up order back";
}

}  // namespace
