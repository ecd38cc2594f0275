#include "console/entry/number_scanner.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace nelto {
namespace {

// Digits beyond these are ignored (not rounded); they still move the decimal point.
constexpr std::size_t kSignificantDigits = 19;
// An exponent this large decides the outcome on its own, whatever the 19 digits are.
constexpr long long kExponentCap = 100'000;
// 2^128 - 2^103: halfway between the largest float and 2^128. A tie goes to the even neighbour,
// which is 2^128, so from here on the float rounding gives infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

bool isOuterBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isInnerBlank(char c) {
    return isOuterBlank(c) || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSign(char c) {
    return c == '+' || c == '-';
}
bool isSuffix(char c) {
    return c == '!' || c == '#' || c == '%' || c == '&' || c == '@';
}
char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text being scanned; reading past its end gives '\0', which no rule accepts.
struct Text {
    std::string_view chars;
    char at(std::size_t i) const { return i < chars.size() ? chars[i] : '\0'; }
    std::size_t skip(std::size_t i, bool (*blank)(char)) const {
        while (i < chars.size() && blank(chars[i])) ++i;
        return i;
    }
};

// What a number allows as its type suffix, besides "!" and "#" which every number allows.
struct SuffixRules {
    bool fits16 = false;    // "%": a whole number written without point and exponent, 16 bits
    bool fits32 = false;    // "&": the same, 32 bits
    bool currency = false;  // "@": no exponent, at most 4 decimals, 10000 times it fits 64 bits
};

ScanStatus checkSuffix(char suffix, const SuffixRules& rules) {
    const bool allowed = (suffix == '%')   ? rules.fits16
                         : (suffix == '&') ? rules.fits32
                         : (suffix == '@') ? rules.currency
                                           : true;
    return allowed ? ScanStatus::Ok : ScanStatus::TypeMismatch;
}

// A decimal number as written: its significant digits and where the point falls.
struct DecimalNumber {
    bool negative = false;
    std::string digits;   // the first 19 significant digits, no leading zeros
    long long scale = 0;  // the value is digits times 10^(scale + exponent)
    long long exponent = 0;
    bool hasPoint = false;
    bool hasExponent = false;
    std::size_t fractionDigits = 0;  // digits written after the point, zeros included
};

void addDigit(DecimalNumber& n, char digit) {
    if (n.hasPoint) ++n.fractionDigits;
    if (n.digits.empty() && digit == '0') {
        if (n.hasPoint) --n.scale;
    } else if (n.digits.size() < kSignificantDigits) {
        n.digits.push_back(digit);
        if (n.hasPoint) --n.scale;
    } else if (!n.hasPoint) {
        ++n.scale;
    }
}

// Each reader returns the index after the last character it took; blanks it looked across
// without finding anything are not taken.
std::size_t readSign(const Text& t, std::size_t pos, bool& negative) {
    const std::size_t i = t.skip(pos, isInnerBlank);
    if (!isSign(t.at(i))) return pos;
    negative = t.at(i) == '-';
    return i + 1;
}

std::size_t readMantissa(const Text& t, std::size_t pos, DecimalNumber& n) {
    for (;;) {
        const std::size_t i = t.skip(pos, isInnerBlank);
        const char c = t.at(i);
        if (isDigit(c)) {
            addDigit(n, c);
        } else if (c == '.' && !n.hasPoint) {
            n.hasPoint = true;
        } else {
            return pos;
        }
        pos = i + 1;
    }
}

std::size_t readExponent(const Text& t, std::size_t pos, DecimalNumber& n) {
    std::size_t i = t.skip(pos, isInnerBlank);
    const char letter = upperCase(t.at(i));
    if (letter != 'E' && letter != 'D') return pos;
    n.hasExponent = true;
    bool negative = false;
    pos = readSign(t, i + 1, negative);
    for (i = t.skip(pos, isInnerBlank); isDigit(t.at(i)); i = t.skip(pos, isInnerBlank)) {
        n.exponent = std::min(n.exponent * 10 + (t.at(i) - '0'), kExponentCap);
        pos = i + 1;
    }
    if (negative) n.exponent = -n.exponent;
    return pos;
}

// True when the written number times 10^extraPower is a whole number within [low, high]. The
// callers only ask where that number has no fraction digits left.
bool wholeNumberFits(const DecimalNumber& n, long long extraPower, std::int64_t low,
                     std::int64_t high) {
    if (n.digits.empty()) return true;
    const long long zeros = n.scale + extraPower;
    if (zeros < 0 || static_cast<long long>(n.digits.size()) + zeros > 19) return false;
    std::uint64_t value = 0;
    for (char d : n.digits) value = value * 10 + static_cast<std::uint64_t>(d - '0');
    for (long long z = 0; z < zeros; ++z) value *= 10;
    const std::uint64_t limit =
        n.negative ? 0 - static_cast<std::uint64_t>(low) : static_cast<std::uint64_t>(high);
    return value <= limit;
}

SuffixRules rulesOf(const DecimalNumber& n) {
    const bool whole = !n.hasPoint && !n.hasExponent;
    constexpr auto kMin64 = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
    return SuffixRules{
        whole && wholeNumberFits(n, 0, -32768, 32767),
        whole && wholeNumberFits(n, 0, -2147483648LL, 2147483647LL),
        !n.hasExponent && n.fractionDigits <= 4 && wholeNumberFits(n, 4, kMin64, kMax64)};
}

// Rounds digits times 10^power first to the nearest double, then that double to the nearest
// float (both half to even). A zero result is always +0.
ScanStatus convert(const std::string& digits, long long power, bool negative, float& value) {
    value = 0;
    if (digits.empty()) return ScanStatus::Ok;
    const long long magnitude = power + static_cast<long long>(digits.size());  // < 10^magnitude
    if (magnitude > 310) return ScanStatus::Overflow;
    if (magnitude < -330) return ScanStatus::Ok;  // far below half the smallest double
    const std::string text = digits + 'e' + std::to_string(power);
    double exact = 0;  // from_chars rounds correctly, to nearest, half to even
    const auto result = std::from_chars(text.data(), text.data() + text.size(), exact);
    if (result.ec == std::errc::result_out_of_range) {
        return magnitude > 0 ? ScanStatus::Overflow : ScanStatus::Ok;
    }
    if (exact >= kFloatOverflow) return ScanStatus::Overflow;
    const float rounded = static_cast<float>(exact);  // in range: to nearest, half to even
    if (rounded != 0) value = negative ? -rounded : rounded;
    return ScanStatus::Ok;
}

ScanResult scanDecimal(const Text& t, std::size_t pos) {
    DecimalNumber n;
    pos = readSign(t, pos, n.negative);
    pos = readMantissa(t, pos, n);
    pos = readExponent(t, pos, n);
    ScanResult result;
    const std::size_t i = t.skip(pos, isInnerBlank);
    if (isSuffix(t.at(i))) {
        result.status = checkSuffix(t.at(i), rulesOf(n));
        pos = i + 1;
    }
    result.next = pos;
    if (result.status == ScanStatus::Ok) {
        result.status = convert(n.digits, n.scale + n.exponent, n.negative, result.value);
    }
    return result;
}

int digitValue(char c, unsigned base) {
    const char u = upperCase(c);
    const int value = isDigit(u) ? u - '0' : (u >= 'A' && u <= 'F') ? u - 'A' + 10 : 99;
    return value < static_cast<int>(base) ? value : -1;
}

// The whole number of the unsigned digits: up to FFFF a 16-bit two's-complement value,
// above it a 32-bit one.
std::int64_t twosComplement(std::uint64_t raw) {
    if (raw <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
}

// "&H" hexadecimal, "&O" or "&" octal; pos is at the "&". No blanks inside.
ScanResult scanRadix(const Text& t, std::size_t pos) {
    ++pos;
    unsigned base = 8;
    const char letter = upperCase(t.at(pos));
    if (letter == 'H' || letter == 'O') {
        base = letter == 'H' ? 16 : 8;
        ++pos;
    }
    const bool negative = t.at(pos) == '-';
    if (isSign(t.at(pos))) ++pos;
    std::uint64_t raw = 0;
    bool tooWide = false;  // more than 32 bits
    for (int d = digitValue(t.at(pos), base); d >= 0; d = digitValue(t.at(++pos), base)) {
        if (tooWide) continue;
        raw = raw * base + static_cast<std::uint64_t>(d);
        tooWide = raw > 0xFFFFFFFF;
    }
    const std::int64_t value = negative ? -twosComplement(raw) : twosComplement(raw);
    ScanResult result;
    if (isSuffix(t.at(pos))) {
        const bool fits16 = !tooWide && value >= -32768 && value <= 32767;
        const bool fits32 = !tooWide && value >= -2147483648LL && value <= 2147483647LL;
        result.status = checkSuffix(t.at(pos), SuffixRules{fits16, fits32, !tooWide});
        ++pos;
    }
    result.next = pos;
    if (result.status == ScanStatus::Ok && tooWide) result.status = ScanStatus::Overflow;
    if (result.status == ScanStatus::Ok) {
        result.value = static_cast<float>(static_cast<double>(value));
    }
    return result;
}

}  // namespace

ScanResult scanNumber(std::string_view text, std::size_t start) {
    const Text t{text};
    const std::size_t pos = t.skip(std::min(start, text.size()), isOuterBlank);
    ScanResult result = t.at(pos) == '&' ? scanRadix(t, pos) : scanDecimal(t, pos);
    result.next = t.skip(result.next, isOuterBlank);
    return result;
}

}  // namespace nelto
