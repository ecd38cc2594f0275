#pragma once
// The input values that can be typed in and are shown on the main screen.

#include <array>
#include <cstddef>

#include "calc/coil_inputs.h"

namespace nelto {

// The nine values of the main screen; the reserved tenth value is never shown or typed.
enum class InputValue { F, C, Qc, A, NewF, NewC, OldN, Di, L };

// The stored value of each, in the order of InputValue.
inline constexpr std::array<float CoilInputs::*, 9> kInputMembers{
    &CoilInputs::f,    &CoilInputs::c,    &CoilInputs::qc, &CoilInputs::a, &CoilInputs::newF,
    &CoilInputs::newC, &CoilInputs::oldN, &CoilInputs::di, &CoilInputs::l,
};

// The stored value that a value line shows and a typed entry replaces.
inline float& inputOf(CoilInputs& inputs, InputValue value) {
    return inputs.*kInputMembers[static_cast<std::size_t>(value)];
}
inline float inputOf(const CoilInputs& inputs, InputValue value) {
    return inputs.*kInputMembers[static_cast<std::size_t>(value)];
}

}  // namespace nelto
