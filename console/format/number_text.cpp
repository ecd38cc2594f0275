#include "console/format/number_text.h"

#include "console/format/decimal_form.h"

namespace nelto {
namespace {

constexpr int kTextDigits = 7;

// d1, then "." and the other digits when there are any, then the exponent of d1.
void appendExponentForm(std::string& text, const DecimalForm& d) {
    text += d.digits[0];
    if (d.digits.size() > 1) {
        text += '.';
        text.append(d.digits, 1);
    }
    appendExponent(text, d.pointPos - 1);
}

// The digits with the point where pointPos puts it: leading zeros after the point for a value
// below 1 (no "0" before the point) and trailing zeros, without a point, for a whole number.
void appendPlainForm(std::string& text, const DecimalForm& d) {
    const int n = static_cast<int>(d.digits.size());
    const int p = d.pointPos;
    if (p <= 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-p), '0');
        text += d.digits;
    } else if (p < n) {
        text.append(d.digits, 0, static_cast<std::size_t>(p));
        text += '.';
        text.append(d.digits, static_cast<std::size_t>(p));
    } else {
        text += d.digits;
        text.append(static_cast<std::size_t>(p - n), '0');
    }
}

}  // namespace

std::string numberText(float value) {
    const DecimalForm d = roundDigits(decimalForm(value), kTextDigits);
    if (isZero(d)) return "0";
    std::string text;
    if (d.negative) text += '-';
    const int lastDigitPower = d.pointPos - static_cast<int>(d.digits.size());
    if (d.pointPos > kTextDigits || lastDigitPower < -kTextDigits) {
        appendExponentForm(text, d);
    } else {
        appendPlainForm(text, d);
    }
    return text;
}

std::string numberLine(std::span<const float> values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ',';
        line += numberText(values[i]);
    }
    line += "\r\n";
    return line;
}

}  // namespace nelto
