#include "app/prepared_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "console/format/field_template.h"

namespace nelto {
namespace {

// The same value to the last bit, so that a kept text never stands for a value that merely
// compares equal to the one it was formatted for (0 and -0).
bool identical(const FieldValue& a, const FieldValue& b) {
    if (!a || !b) return !a && !b;
    return std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(*b);
}

}  // namespace

void PreparedLines::prepare(std::string_view fieldTemplate, std::span<const FieldValue> values) {
    if (values.size() > kMaxValues) return;
    auto line = std::find_if(lines_.begin(), lines_.end(),
                             [&](const Line& l) { return l.fieldTemplate == fieldTemplate; });
    if (line == lines_.end()) {
        line = lines_.emplace(lines_.end());
        line->fieldTemplate = fieldTemplate;
    }
    std::copy(values.begin(), values.end(), line->values.begin());
    line->count = values.size();
    line->text = templateText(fieldTemplate, values);
}

std::string_view PreparedLines::text(std::string_view fieldTemplate,
                                     std::span<const FieldValue> values) {
    if (const Line* line = find(fieldTemplate, values)) return line->text;
    formatted_ = templateText(fieldTemplate, values);
    return formatted_;
}

const PreparedLines::Line* PreparedLines::find(std::string_view fieldTemplate,
                                               std::span<const FieldValue> values) const {
    for (const Line& line : lines_) {
        if (line.fieldTemplate != fieldTemplate) continue;
        if (line.count != values.size()) return nullptr;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!identical(line.values[i], values[i])) return nullptr;
        }
        return &line;
    }
    return nullptr;
}

}  // namespace nelto
