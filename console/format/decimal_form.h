#pragma once
// The decimal view of a 32-bit value that every number text and field text starts from.

#include <string>

namespace nelto {

// A magnitude 0.d1d2...dn x 10^pointPos with its sign. digits holds 1 to 16 digits without
// trailing zeros and without a leading "0", except for zero itself: digits "0", pointPos 1,
// never negative.
struct DecimalForm {
    bool negative = false;
    std::string digits = "0";
    int pointPos = 1;

    friend bool operator==(const DecimalForm&, const DecimalForm&) = default;
};

// The most significant digits a decimal form keeps; every later position reads as "0".
inline constexpr int kDecimalFormDigits = 16;

// The exact value of x rounded to nearest at 16 significant digits (a remainder of exactly half
// rounds away from zero), trailing zeros dropped. Infinite and NaN values are a programming error:
// they stop a debug build; otherwise infinities become the largest finite value and NaN zero.
DecimalForm decimalForm(float x);

// d rounded to k >= 0 significant digits, halves away from zero on the magnitude; the sign never
// changes. With k = 0 the result is 10^pointPos when d1 >= 5, else zero.
DecimalForm roundDigits(const DecimalForm& d, int k);

// True for the form of zero.
inline bool isZero(const DecimalForm& d) {
    return d.digits == "0";
}

// The digit at 0-based position i counted from d1, "0" beyond the stored digits (and before
// them, for negative i).
inline char digitAt(const DecimalForm& d, int i) {
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)]
                                                           : '0';
}

// Appends the power of ten of an exponent form: "E", "+" or "-", and |exponent| in at least two
// digits ("E+07", "E-12").
void appendExponent(std::string& text, int exponent);

}  // namespace nelto
