#include "calc/tolerances.h"

#include <algorithm>
#include <cmath>

#include "calc/formula.h"

namespace nelto {
namespace {

// Where each reading stands among the ten stored values.
constexpr std::array<std::size_t, kReadingCount> kStoredPlace{0, 1, 2, 3, 4, 5, 6, 8, 9};

}  // namespace

float valueOf(const CoilInputs& inputs, Reading reading) {
    return toArray(inputs)[kStoredPlace[static_cast<std::size_t>(reading)]];
}

float& valueOf(CoilInputs& inputs, Reading reading) {
    switch (reading) {
        case Reading::F:
            return inputs.f;
        case Reading::C:
            return inputs.c;
        case Reading::A:
            return inputs.a;
        case Reading::Qc:
            return inputs.qc;
        case Reading::NewF:
            return inputs.newF;
        case Reading::NewC:
            return inputs.newC;
        case Reading::OldN:
            return inputs.oldN;
        case Reading::Di:
            return inputs.di;
        case Reading::L:
            break;
    }
    return inputs.l;
}

std::array<float, 10> toArray(const Tolerances& tolerances) {
    std::array<float, 10> values{};
    for (std::size_t i = 0; i < kStoredPlace.size(); ++i) {
        values[kStoredPlace[i]] = tolerances.values[i];
    }
    return values;
}

Tolerances tolerancesFromArray(const std::array<float, 10>& values) {
    Tolerances tolerances;
    for (std::size_t i = 0; i < kStoredPlace.size(); ++i) {
        tolerances.values[i] = values[kStoredPlace[i]];
    }
    return tolerances;
}

bool ReadingEnds::spans(float value) const {
    return !(minus == CalcValue(value) && plus == CalcValue(value));
}

bool ReadingEnds::reachesZero() const {
    if (!(minus && plus)) return false;
    const float low = std::min(*minus, *plus);
    const float high = std::max(*minus, *plus);
    return low <= 0 && 0 <= high && low < high;
}

ReadingEnds endsOf(float value, float tolerance, ToleranceKind kind) {
    const double v = value;
    const double t = std::fabs(static_cast<double>(tolerance));
    if (kind == ToleranceKind::Relative) {
        return {formula::store(v * (1 - t / 100)), formula::store(v * (1 + t / 100))};
    }
    return {formula::store(v - t), formula::store(v + t)};
}

}  // namespace nelto
