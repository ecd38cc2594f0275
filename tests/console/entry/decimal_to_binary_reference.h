#pragma once
// A slow, exact reference for decimal-to-binary rounding, written with plain integer arithmetic
// so that it shares nothing with the scanner it checks.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace nelto::testing {

// Unsigned big integer in 32-bit limbs, least significant first; only what the reference needs.
class BigUint {
  public:
    explicit BigUint(std::uint64_t value = 0);
    void multiplyBy(std::uint32_t factor);
    void add(std::uint32_t value);
    void shiftLeft(int bits);
    void subtract(const BigUint& smaller);  // requires *this >= smaller
    int bitLength() const;
    friend int compare(const BigUint& a, const BigUint& b);

  private:
    void trim();
    std::vector<std::uint32_t> limbs_;
};

// A binary value mantissa * 2^exponent.
struct Binary {
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

// numerator / denominator rounded to nearest, half to even, to a binary format with the given
// precision in bits whose least significant bit is never below 2^minExponent (subnormals).
Binary roundToBinary(const BigUint& numerator, const BigUint& denominator, int precision,
                     int minExponent);

// How the reference turns a decimal text into a float.
enum class Rounding {
    TwoSteps,  // the first 19 significant digits, to the nearest double, then to the nearest float
    OneStep,   // every digit, straight to the nearest float
};

// The float a plain decimal text ("-1.25e-3": sign, digits, point, E exponent; no blanks)
// rounds to, or nothing when it overflows.
std::optional<float> exactDecimalToFloat(std::string_view text, Rounding rounding);

}  // namespace nelto::testing
