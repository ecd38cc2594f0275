/*
 * Maps each fault to a string literal, so the returned view stays valid for the whole run.
 */
#include "calc/calc_value.h"

namespace nelto {

std::string_view faultMessage(CalcFault fault) {
    switch (fault) {
        case CalcFault::None:
            return "";
        case CalcFault::NotCalculated:
            return "not calculated";
        case CalcFault::ZeroDivisor:
            return "a divisor of exactly zero";
        case CalcFault::NegativeRoot:
            return "a negative value under the square root";
        case CalcFault::OutOfRange:
            return "a value beyond the 32-bit range";
        case CalcFault::FromFault:
            return "computed from a faulted result";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about an unhandled one.
    return "";
}

}  // namespace nelto
