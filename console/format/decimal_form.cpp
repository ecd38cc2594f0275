#include "console/format/decimal_form.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace nelto {
namespace {

// Digits after the first one that make the scientific expansion of any float exact: the longest,
// 2^24 x 5^149 over a power of ten, has 112 significant digits.
constexpr int kExactPrecision = 111;

DecimalForm zeroForm() {
    return DecimalForm{};
}

// Keeps the first k digits of d, adding one with carry when the first dropped digit is 5 or more;
// trailing zeros go, and an empty result is zero.
void roundInPlace(DecimalForm& d, std::size_t k) {
    if (d.digits.size() <= k) return;
    const bool up = d.digits[k] >= '5';
    d.digits.resize(k);
    if (up) {
        std::size_t keep = k;
        while (keep > 0 && d.digits[keep - 1] == '9') --keep;  // a carrying 9 becomes a dropped 0
        if (keep == 0) {
            d.digits.assign(1, '1');
            ++d.pointPos;
            return;
        }
        d.digits.resize(keep);
        ++d.digits[keep - 1];
    }
    const auto last = d.digits.find_last_not_of('0');
    if (last == std::string::npos) {
        d = zeroForm();
        return;
    }
    d.digits.resize(last + 1);
}

// A value the formatter can show: a programming error for infinities and NaN, which stop a debug
// build and are otherwise replaced by the nearest finite value (zero for NaN).
float finite(float x) {
    assert(std::isfinite(x) && "infinite and NaN values never reach the formatter");
    if (std::isnan(x)) return 0.0F;
    if (std::isinf(x)) return std::copysign(std::numeric_limits<float>::max(), x);
    return x;
}

// The digits of magnitude > 0 in scientific form with precision digits after the first one, as
// an unsigned form that still carries its trailing zeros.
DecimalForm expansion(double magnitude, int precision) {
    std::array<char, 2 + kExactPrecision + 8> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, precision);
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(result.ptr - buffer.data()));
    // text is "d.ddd...e+XX".
    const auto e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    DecimalForm d;
    d.pointPos = exponent + 1;
    d.digits.assign(1, text[0]);
    d.digits.append(text.substr(2, e - 2));
    return d;
}

}  // namespace

DecimalForm decimalForm(float value) {
    const float x = finite(value);
    if (x == 0.0F) return zeroForm();
    // Widening to double is exact. The 16 digits are rounded once, from the exact value: 17
    // digits, correctly rounded, tell which way, unless the 17th is a 5, which may itself have
    // been rounded up from a 4; then the exact expansion decides (it is several times dearer).
    const double magnitude = std::fabs(static_cast<double>(x));
    DecimalForm d = expansion(magnitude, kDecimalFormDigits);
    if (d.digits[kDecimalFormDigits] == '5') d = expansion(magnitude, kExactPrecision);
    d.negative = x < 0;
    roundInPlace(d, kDecimalFormDigits);  // the expansion is longer, so this also trims zeros
    return d;
}

DecimalForm roundDigits(const DecimalForm& d, int k) {
    DecimalForm rounded = d;
    roundInPlace(rounded, static_cast<std::size_t>(k < 0 ? 0 : k));
    return rounded;
}

void appendExponent(std::string& text, int exponent) {
    text += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
}

}  // namespace nelto
