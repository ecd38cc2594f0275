#pragma once
// Texts of template lines formatted ahead of their showing: while a value is typed, the lines
// that Enter will show are formatted for the value as it stands, so that Enter only writes them.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/format/field_text.h"

namespace nelto {

class PreparedLines {
  public:
    // Formats the template line for the values and keeps the text, in place of the one kept
    // for the same template before.
    void prepare(std::string_view fieldTemplate, std::span<const FieldValue> values);

    // The text of the template line for the values: the one kept, when it was prepared for
    // exactly these values, otherwise formatted now. It stands until the next call.
    std::string_view text(std::string_view fieldTemplate, std::span<const FieldValue> values);

  private:
    static constexpr std::size_t kMaxValues = 2;  // no line of the screen shows more
    struct Line {
        std::string fieldTemplate;
        std::array<FieldValue, kMaxValues> values{};
        std::size_t count = 0;
        std::string text;
    };
    const Line* find(std::string_view fieldTemplate, std::span<const FieldValue> values) const;

    std::vector<Line> lines_;  // one for each template
    std::string formatted_;    // the last text that was not prepared
};

}  // namespace nelto
