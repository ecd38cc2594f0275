#pragma once
// The text of one value in one field: the fixed form, the "%" form and the exponent form.

#include <optional>
#include <string>

namespace nelto {

// The shape of a field: p integer positions, q decimals, and whether it has a point.
struct FieldShape {
    int integerPositions = 0;
    int decimals = 0;
    bool hasPoint = false;

    // The number of template characters the field covers.
    int width() const { return integerPositions + (hasPoint ? 1 + decimals : 0); }
    friend bool operator==(const FieldShape&, const FieldShape&) = default;
};

// A value for a field: a number, or the mark of a result that a calculation left without one.
using FieldValue = std::optional<float>;

// The value shown as a row of "-" as wide as its field, keeping the line's layout.
inline constexpr FieldValue kMarkedValue = std::nullopt;

// The value rounded half away from zero to the field's decimals and right-aligned in exactly the
// field's width; "%" and the full digits when it is up to four characters too wide; "%" and an
// exponent form ("% 2533.0E+22") beyond that. Nothing is ever cut. A marked value gives "-" in
// every position. Infinite and NaN values are a programming error: they stop a debug build and
// are otherwise shown as marked.
std::string fieldText(FieldValue value, const FieldShape& shape);

}  // namespace nelto
