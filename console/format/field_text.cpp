#include "console/format/field_text.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "console/format/decimal_form.h"

namespace nelto {
namespace {

// Fields this many characters too wide, or more, switch to the exponent form.
constexpr int kExponentExcess = 5;

// The k integer digits of d; positions beyond its last digit show "0".
void appendIntegerDigits(std::string& text, const DecimalForm& d, int k) {
    for (int i = 0; i < k; ++i) text += digitAt(d, i);
}

// "." and exactly q digits of d after the point, for a field with a point.
void appendDecimalPart(std::string& text, const DecimalForm& d, const FieldShape& shape) {
    if (!shape.hasPoint) return;
    text += '.';
    for (int j = 1; j <= shape.decimals; ++j) text += digitAt(d, d.pointPos - 1 + j);
}

// "%", the sign (a blank when not negative), m = p - 1 mantissa digits, the decimal part and a
// signed two-digit power of ten. Fields narrower than two integer positions keep one mantissa
// digit.
std::string exponentText(const DecimalForm& d, const FieldShape& shape) {
    const int m = std::max(shape.integerPositions - 1, 1);
    const DecimalForm rounded = roundDigits(d, m + shape.decimals);
    const int exponent = rounded.pointPos - m;
    std::string text = d.negative ? "%-" : "% ";
    appendIntegerDigits(text, rounded, m);
    if (shape.hasPoint) {
        text += '.';
        for (int j = 0; j < shape.decimals; ++j) text += digitAt(rounded, m + j);
    }
    appendExponent(text, exponent);
    return text;
}

// d rounded to the field's decimals; zero when it lies below half a unit of the last decimal.
DecimalForm roundToDecimals(const DecimalForm& d, const FieldShape& shape) {
    const int k = d.pointPos + shape.decimals;
    return k >= 0 ? roundDigits(d, k) : DecimalForm{};
}

}  // namespace

std::string fieldText(FieldValue value, const FieldShape& shape) {
    assert((!value || std::isfinite(*value)) && "infinite and NaN values never reach a field");
    if (!value || !std::isfinite(*value)) return std::string(std::size_t(shape.width()), '-');
    const DecimalForm d = decimalForm(*value);
    const DecimalForm rounded = roundToDecimals(d, shape);
    const int k = isZero(rounded) ? 0 : std::max(rounded.pointPos, 0);
    const int excess = k + (d.negative ? 1 : 0) - shape.integerPositions;
    if (excess >= kExponentExcess) return exponentText(d, shape);
    // A value that fits is right-aligned; the fill's last blank becomes a "0" before the point
    // when there are no integer digits. A value too wide starts with "%" and is shown in full.
    std::string text;
    bool zeroBeforePoint = false;
    if (excess > 0) {
        text += '%';
    } else {
        const int fill = -excess;
        zeroBeforePoint = k == 0 && fill > 0;
        text.append(std::size_t(zeroBeforePoint ? fill - 1 : fill), ' ');
    }
    if (d.negative) text += '-';
    if (zeroBeforePoint) text += '0';
    appendIntegerDigits(text, rounded, k);
    appendDecimalPart(text, rounded, shape);
    return text;
}

}  // namespace nelto
