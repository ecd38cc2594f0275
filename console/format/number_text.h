#pragma once
// The number text of a 32-bit value and the comma-separated number line of the settings file.

#include <span>
#include <string>

namespace nelto {

// At most 7 significant digits, no "0" before the point, no trailing zeros, "-" for a negative
// value, and the exponent form ("1.234568E+07", "1.5E-07") when the value needs more than 7
// integer positions or its last digit lies below 10^-7. Zero, also negative zero, is "0".
std::string numberText(float value);

// The number texts of the values joined by "," without blanks, followed by CR LF.
std::string numberLine(std::span<const float> values);

}  // namespace nelto
