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

class Console;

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

// The walk through one template line, as pure text: each value gives the literal text up to its
// field (unless that field is already pending), the value's field text, and the literal text up
// to the next field, which then is pending, or to the end of the template.
class TemplateWalk {
  public:
    // A walk without a template; next() must not be called on it.
    TemplateWalk() = default;
    // Throws Fault("Illegal function call") for a template parseTemplate rejects.
    explicit TemplateWalk(std::string_view fieldTemplate);

    // The text written for the next value; after the last field the walk starts again.
    std::string next(FieldValue value);

  private:
    std::string template_;
    std::vector<TemplateField> fields_;
    std::optional<std::size_t> pending_;  // index of the field the next value fills
};

// The text a template line shows for the values, without the line break. Values beyond the
// fields start the template again; with fewer values the text stops before the first field
// left without one.
std::string templateText(std::string_view fieldTemplate, std::span<const FieldValue> values);
// The same for plain numbers.
std::string templateText(std::string_view fieldTemplate, std::span<const float> values);

// Writes template lines at the console's cursor: beginTemplate, putValue for every value but the
// last, then putLastValue, which also ends the line. Text that overflows a field moves the rest
// of the line right, and the screen wraps it like any other text.
class TemplateRenderer {
  public:
    explicit TemplateRenderer(Console& console) : console_(console) {}

    // Starts a line with the template; throws Fault("Illegal function call") for a bad one.
    void beginTemplate(std::string_view fieldTemplate);
    // Writes the value in its field and the literal text up to the next field.
    void putValue(FieldValue value);
    // putValue, then the line break; the template is done with.
    void putLastValue(FieldValue value);

  private:
    Console& console_;
    TemplateWalk walk_;
    bool inProgress_ = false;  // between beginTemplate and putLastValue
};

// One whole template line with one value, ended by a line break.
void renderTemplate(Console& console, std::string_view fieldTemplate, FieldValue value);
// One whole template line with two values, the first filling the first field.
void renderTemplate(Console& console, std::string_view fieldTemplate, FieldValue first,
                    FieldValue second);

}  // namespace nelto
