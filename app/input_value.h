#pragma once
// The input values that can be typed in and are shown on the main screen.

namespace nelto {

// The nine values of the main screen; the reserved tenth value is never shown or typed.
enum class InputValue { F, C, Qc, A, NewF, NewC, OldN, Di, L };

}  // namespace nelto
