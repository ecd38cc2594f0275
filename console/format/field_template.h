#pragma once
// Field templates: fixed texts whose "#" fields are replaced by values, written at the cursor.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/format/field_text.h"

namespace nelto {

// The longest field a template may hold, point included.
inline constexpr int kMaxFieldWidth = 24;

// A field of a template: where it starts, and its shape (its length is shape.width()).
struct TemplateField {
    std::size_t start = 0;
    FieldShape shape;
    friend bool operator==(const TemplateField&, const TemplateField&) = default;
};

// The fields of a template in order. A field starts at "#", or at "." directly followed by "#",
// and runs over "#" characters, at most one ".", and the "#" characters after it. Throws
// Fault("Illegal function call") for an empty template, one without a field, and a field longer
// than 24 characters.
std::vector<TemplateField> parseTemplate(std::string_view fieldTemplate);

// The text a template line shows for the values, without the line break. Values beyond the
// fields start the template again; with fewer values the text stops before the first field
// left without one.
std::string templateText(std::string_view fieldTemplate, std::span<const FieldValue> values);
// The same for plain numbers.
std::string templateText(std::string_view fieldTemplate, std::span<const float> values);

// A value in a field of the template's shape, without the blanks in front of it: "2645.8" for
// 2645.83 in "#####.#", as a figure reads within a sentence.
std::string figureText(std::string_view fieldTemplate, FieldValue value);

}  // namespace nelto
