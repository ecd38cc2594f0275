/*
 * Converts decimal text to a float with exact big-integer fractions: the text becomes digits times
 * a power of ten, then a numerator and denominator, which are divided and rounded at the wanted
 * precision. In the two-step mode the rounded double is turned back into a fraction and rounded
 * again. The arithmetic relies on limbs_ having no zero limb at the top, so that zero is an empty
 * vector and sizes can be compared.
 */
#include "tests/console/entry/decimal_to_binary_reference.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace nelto::testing {

BigUint::BigUint(std::uint64_t value) {
    limbs_ = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    trim();
}

void BigUint::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

void BigUint::multiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
}

void BigUint::add(std::uint32_t value) {
    std::uint64_t carry = value;
    for (std::size_t i = 0; carry != 0; ++i) {
        if (i == limbs_.size()) limbs_.push_back(0);
        const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
}

void BigUint::shiftLeft(int bits) {
    // bits must not be negative. 35 inserts one zero limb and shifts by 3; a multiple of 32 stops
    // after the insertion, because shifting a 32-bit limb by 32 is undefined.
    if (limbs_.empty() || bits == 0) return;
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    if (rest == 0) return;
    std::uint32_t carry = 0;
    for (auto& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - rest);
        limb = (limb << rest) | carry;
        carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
}

void BigUint::subtract(const BigUint& smaller) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t d = std::int64_t{limbs_[i]} - borrow -
                         (i < smaller.limbs_.size() ? std::int64_t{smaller.limbs_[i]} : 0);
        // A negative difference borrows 2^32 from the next limb. A borrow left after the top limb
        // is lost, hence the requirement on the operands.
        borrow = d < 0 ? 1 : 0;
        limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    trim();
}

int BigUint::bitLength() const {
    if (limbs_.empty()) return 0;
    int bits = static_cast<int>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
    return bits;
}

int compare(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

namespace {

// Long division by shifting and subtracting; the quotient must fit in 63 bits.
std::uint64_t divide(BigUint& remainder, const BigUint& divisor) {
    std::uint64_t quotient = 0;
    // The quotient has at most top + 1 bits. For 13 / 3 top is 4 - 2 = 2: 12 comes off, leaving
    // remainder 1 and quotient 4. A negative top skips the loop, giving quotient 0 and the
    // remainder untouched.
    const int top = remainder.bitLength() - divisor.bitLength();
    if (top > 62) throw std::logic_error("quotient too wide");
    for (int bit = top; bit >= 0; --bit) {
        BigUint shifted = divisor;
        shifted.shiftLeft(bit);
        if (compare(remainder, shifted) >= 0) {
            remainder.subtract(shifted);
            quotient |= std::uint64_t{1} << bit;
        }
    }
    return quotient;
}

BigUint powerOfTen(long long exponent) {
    BigUint value(1);
    for (long long i = 0; i < exponent; ++i) value.multiplyBy(10);
    return value;
}

// A decimal as integer digits times a power of ten.
struct Decimal {
    bool negative = false;
    BigUint digits;
    bool zero = true;
    long long power = 0;
};

// The text -1.25e-3 gives digits 125 and power -2 - 3 = -5. Digits past keepDigits are cut off,
// not rounded: 12345 with three kept is 123 with power 2.
Decimal parseDecimal(std::string_view text, std::size_t keepDigits) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
    bool point = false;
    std::size_t kept = 0;
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.');
         ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        const int digit = text[i] - '0';
        // Leading zeros do not use up keepDigits, but after the point they still lower the power:
        // 0.05 is 5 with power -2.
        if (d.zero && digit == 0) {
            if (point) --d.power;
            continue;
        }
        if (kept < keepDigits) {
            d.digits.multiplyBy(10);
            d.digits.add(static_cast<std::uint32_t>(digit));
            d.zero = false;
            ++kept;
            if (point) --d.power;
        } else if (!point) {
            ++d.power;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        d.power += std::stoll(std::string(text.substr(i + 1)));
    }
    return d;
}

// The binary value numerator / denominator of a decimal.
void rational(const Decimal& d, BigUint& numerator, BigUint& denominator) {
    numerator = d.digits;
    denominator = BigUint(1);
    if (d.power >= 0) {
        for (long long i = 0; i < d.power; ++i) numerator.multiplyBy(10);
    } else {
        denominator = powerOfTen(-d.power);
    }
}

void binaryRational(const Binary& b, BigUint& numerator, BigUint& denominator) {
    numerator = BigUint(b.mantissa);
    denominator = BigUint(1);
    if (b.exponent >= 0) {
        numerator.shiftLeft(b.exponent);
    } else {
        denominator.shiftLeft(-b.exponent);
    }
}

// These exponents belong to the lowest mantissa bit, hence the 52 and 23 taken off: the largest
// float is (2^24 - 1) * 2^104.
constexpr int kDoublePrecision = 53, kDoubleMinExponent = -1074, kDoubleMaxExponent = 1023 - 52;
constexpr int kFloatPrecision = 24, kFloatMinExponent = -149, kFloatMaxExponent = 127 - 23;

}  // namespace

Binary roundToBinary(const BigUint& numerator, const BigUint& denominator, int precision,
                     int minExponent) {
    const std::uint64_t low = std::uint64_t{1} << (precision - 1), high = low << 1;
    // Unless minExponent raises it, this estimate is right or one too small. For 1 / 1 at 24 bits
    // it is -24; the quotient 2^24 equals high, and the next round gives 2^23 with exponent -23.
    int exponent =
        std::max(numerator.bitLength() - denominator.bitLength() - precision, minExponent);
    for (;;) {
        BigUint remainder = numerator, divisor = denominator;
        if (exponent < 0) {
            remainder.shiftLeft(-exponent);
        } else {
            divisor.shiftLeft(exponent);
        }
        std::uint64_t quotient = divide(remainder, divisor);
        if (quotient >= high) {
            ++exponent;
            continue;
        }
        // At minExponent a quotient below low is kept; that is a subnormal with fewer bits.
        if (quotient < low && exponent > minExponent) {
            --exponent;
            continue;
        }
        // Doubling the remainder compares it with half the divisor in integers. 16777217 at 24
        // bits is 8388608 * 2 with remainder 1, a tie, and the even quotient stays.
        remainder.shiftLeft(1);
        const int half = compare(remainder, divisor);
        if (half > 0 || (half == 0 && (quotient & 1) != 0)) ++quotient;
        // Rounding up 16777215 at 24 bits reaches high; halving is exact and restores the
        // precision.
        if (quotient == high) {
            quotient >>= 1;
            ++exponent;
        }
        return Binary{quotient, exponent};
    }
}

std::optional<float> exactDecimalToFloat(std::string_view text, Rounding rounding) {
    const Decimal d = parseDecimal(text, rounding == Rounding::TwoSteps ? 19 : text.size());
    if (d.zero) return 0.0f;
    BigUint numerator, denominator;
    rational(d, numerator, denominator);
    if (rounding == Rounding::TwoSteps) {
        const Binary wide =
            roundToBinary(numerator, denominator, kDoublePrecision, kDoubleMinExponent);
        if (wide.exponent > kDoubleMaxExponent) return std::nullopt;
        binaryRational(wide, numerator, denominator);
    }
    const Binary narrow = roundToBinary(numerator, denominator, kFloatPrecision, kFloatMinExponent);
    if (narrow.exponent > kFloatMaxExponent) return std::nullopt;
    // The mantissa has at most 24 bits and the exponent is at least -149, so the conversion and
    // ldexp are exact.
    const float magnitude = std::ldexp(static_cast<float>(narrow.mantissa), narrow.exponent);
    return d.negative ? -magnitude : magnitude;
}

}  // namespace nelto::testing
