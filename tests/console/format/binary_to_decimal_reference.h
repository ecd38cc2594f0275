#pragma once
// A slow, plainly correct decimal view of 32-bit values for checking the formatter: the exact
// value from the bits by schoolbook arithmetic on digit strings, and rounding by hand.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace nelto::testing {

// magnitude = 0.digits x 10^pointPos; digits have no leading or trailing zeros, "" for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int pointPos = 0;
};

// Little-endian decimal digits times base^count, a few factors at a time.
inline void multiplyByPower(std::vector<int>& little, std::int64_t base, int count) {
    while (count > 0) {
        std::int64_t factor = 1;
        for (int i = 0; i < 12 && count > 0; ++i, --count) factor *= base;  // at most 5^12
        std::int64_t carry = 0;
        for (int& digit : little) {
            const std::int64_t product = digit * factor + carry;
            digit = static_cast<int>(product % 10);
            carry = product / 10;
        }
        for (; carry > 0; carry /= 10) little.push_back(static_cast<int>(carry % 10));
    }
}

// The exact value of a finite float: mantissa x 2^exponent, written out in decimal.
inline Decimal exactDecimal(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int field = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = -149;
    if (field != 0) {
        mantissa |= 0x800000;
        exponent = field - 150;
    }
    Decimal d;
    d.negative = (bits >> 31) != 0;
    if (mantissa == 0) return Decimal{};
    std::vector<int> little;
    for (std::uint32_t m = mantissa; m > 0; m /= 10) little.push_back(static_cast<int>(m % 10));
    int decimals = 0;
    if (exponent >= 0) {
        multiplyByPower(little, 2, exponent);
    } else {  // m / 2^n = m * 5^n / 10^n
        multiplyByPower(little, 5, -exponent);
        decimals = -exponent;
    }
    for (auto it = little.rbegin(); it != little.rend(); ++it) d.digits += char('0' + *it);
    d.pointPos = static_cast<int>(d.digits.size()) - decimals;
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// d rounded to k significant digits, a first dropped digit of 5 or more rounding the magnitude up.
inline Decimal roundSignificant(Decimal d, int k) {
    if (k < 0) k = 0;
    if (static_cast<int>(d.digits.size()) <= k) return d;
    const bool up = d.digits[static_cast<std::size_t>(k)] >= '5';
    std::string kept(1, '0');  // room for a carry
    kept.append(d.digits, 0, static_cast<std::size_t>(k));
    if (up) {
        std::size_t i = kept.size() - 1;
        while (kept[i] == '9') kept[i--] = '0';
        ++kept[i];
    }
    if (kept[0] == '1') {
        ++d.pointPos;
    } else {
        kept.erase(0, 1);
    }
    kept.erase(kept.find_last_not_of('0') + 1);
    d.digits = kept;
    if (d.digits.empty()) d = Decimal{};
    return d;
}

// The value as a decimal literal that strtod reads exactly ("-0.123e5").
inline std::string literal(const Decimal& d) {
    if (d.digits.empty()) return "0";
    std::string text = d.negative ? "-0." : "0.";
    text.append(d.digits);
    text.append("e");
    text.append(std::to_string(d.pointPos));
    return text;
}

}  // namespace nelto::testing
