#include "console/format/field_template.h"

#include "console/screen/fault.h"

namespace nelto {
namespace {

// True where a field begins: a "#", or a "." directly followed by "#".
bool startsField(std::string_view text, std::size_t i) {
    // A point needs a "#" right behind it, so the full stop in "Total." stays literal.
    return text[i] == '#' || (text[i] == '.' && i + 1 < text.size() && text[i + 1] == '#');
}

// The number of "#" characters from position i on.
int countHashes(std::string_view text, std::size_t i) {
    int count = 0;
    while (i + std::size_t(count) < text.size() && text[i + std::size_t(count)] == '#') ++count;
    return count;
}

// The shape of the field that starts at position start.
FieldShape readField(std::string_view text, std::size_t start) {
    FieldShape shape;
    shape.integerPositions = countHashes(text, start);
    const std::size_t point = start + std::size_t(shape.integerPositions);
    if (point < text.size() && text[point] == '.') {
        shape.hasPoint = true;
        shape.decimals = countHashes(text, point + 1);
    }
    return shape;
}

// Appends what the next value gives on a walk through the template with its fields, pending
// being the index of the field it fills (none: the walk starts, or starts again); see
// TemplateWalk::next.
void appendNext(std::string_view fieldTemplate, std::span<const TemplateField> fields,
                std::optional<std::size_t>& pending, FieldValue value, std::string& text) {
    if (!pending) {
        text.append(fieldTemplate.substr(0, fields.front().start));
        pending = 0;
    }
    const TemplateField& field = fields[*pending];
    text += fieldText(value, field.shape);
    const std::size_t following = *pending + 1;
    const std::size_t from = field.start + std::size_t(field.shape.width());
    const std::size_t to =
        following < fields.size() ? fields[following].start : fieldTemplate.size();
    text.append(fieldTemplate.substr(from, to - from));
    pending = following < fields.size() ? std::optional<std::size_t>(following) : std::nullopt;
}

// templateText for values of either kind: the fields are found once and the text grows in place.
template <typename Value>
std::string walkedText(std::string_view fieldTemplate, std::span<const Value> values) {
    const std::vector<TemplateField> fields = parseTemplate(fieldTemplate);
    std::optional<std::size_t> pending;
    std::string text;
    for (const Value& value : values) appendNext(fieldTemplate, fields, pending, value, text);
    return text;
}

}  // namespace

std::vector<TemplateField> parseTemplate(std::string_view fieldTemplate) {
    std::vector<TemplateField> fields;
    std::size_t i = 0;
    while (i < fieldTemplate.size()) {
        if (!startsField(fieldTemplate, i)) {
            ++i;
            continue;
        }
        const FieldShape shape = readField(fieldTemplate, i);
        if (shape.width() > kMaxFieldWidth) throw Fault(kIllegalFunctionCall);
        fields.push_back(TemplateField{i, shape});
        // A second point ends a field: "##.#.#" gives one of width 4 at index 0 and, resuming
        // there, one of width 2 at index 4.
        i += std::size_t(shape.width());
    }
    if (fields.empty()) throw Fault(kIllegalFunctionCall);  // also the empty template
    return fields;
}

std::string templateText(std::string_view fieldTemplate, std::span<const FieldValue> values) {
    return walkedText(fieldTemplate, values);
}

std::string templateText(std::string_view fieldTemplate, std::span<const float> values) {
    return walkedText(fieldTemplate, values);
}

std::string figureText(std::string_view fieldTemplate, FieldValue value) {
    std::string text = walkedText(fieldTemplate, std::span<const FieldValue>(&value, 1));
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

}  // namespace nelto
