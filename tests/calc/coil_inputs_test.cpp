/*
 * Pins the order in which toArray() and fromArray() map the ten CoilInputs fields, and the
 * all-zero default.
 */
#include "calc/coil_inputs.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using nelto::CoilInputs;

TEST(CoilInputs, ArrayHoldsTheValuesInTheirStoredOrder) {
    // Each field gets a different value, so two swapped fields cannot go unnoticed.
    CoilInputs in;
    in.f = 1;
    in.c = 2;
    in.a = 3;
    in.qc = 4;
    in.newF = 5;
    in.newC = 6;
    in.oldN = 7;
    in.reserved = 8;
    in.di = 9;
    in.l = 10;
    const std::array<float, 10> values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(nelto::toArray(in), values);
    EXPECT_EQ(nelto::fromArray(values), in);
}

TEST(CoilInputs, StartAllZero) {
    const std::array<float, 10> zeros{};
    EXPECT_EQ(nelto::toArray(CoilInputs{}), zeros);
}

}  // namespace
