// Lines formatted ahead: whatever was prepared, a line's text is the one its values format to.

#include "app/prepared_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "console/format/field_template.h"

namespace nelto {
namespace {

constexpr std::string_view kOne = "-> L =#####.# nH   ";
constexpr std::string_view kTwo = "-> new N =#####.#   ( ###.# )";
constexpr std::string_view kSigned = "k = ##.###";

struct PreparedCase {
    const char* what;
    std::string_view preparedTemplate;
    std::vector<FieldValue> prepared;
    std::string_view shownTemplate;
    std::vector<FieldValue> shown;
};

TEST(PreparedLines, ALineShowsTheTextOfItsOwnValuesWhateverWasPrepared) {
    const std::vector<PreparedCase> cases{
        {"the prepared values", kOne, {2672.8F}, kOne, {2672.8F}},
        {"another value", kOne, {2672.8F}, kOne, {2672.9F}},
        {"the nearest float above", kOne, {47.0F}, kOne, {std::nextafter(47.0F, 48.0F)}},
        {"zero prepared, minus zero shown", kSigned, {0.0F}, kSigned, {-0.0F}},
        {"minus zero prepared, zero shown", kSigned, {-0.0F}, kSigned, {0.0F}},
        {"a value prepared, a marked field shown", kOne, {12.5F}, kOne, {kMarkedValue}},
        {"a marked field prepared, a value shown", kOne, {kMarkedValue}, kOne, {12.5F}},
        {"the second value differs", kTwo, {40.0F, 20.0F}, kTwo, {40.0F, 21.0F}},
        {"one value of two prepared", kTwo, {40.0F}, kTwo, {40.0F, 20.0F}},
        {"another template with the same value", kOne, {7.5F}, kSigned, {7.5F}},
    };
    for (const PreparedCase& c : cases) {
        PreparedLines lines;
        lines.prepare(c.preparedTemplate, c.prepared);
        EXPECT_EQ(lines.text(c.shownTemplate, c.shown), templateText(c.shownTemplate, c.shown))
            << c.what;
    }
}

TEST(PreparedLines, PreparingATemplateAgainReplacesItsText) {
    PreparedLines lines;
    lines.prepare(kOne, std::vector<FieldValue>{1.0F});
    lines.prepare(kTwo, std::vector<FieldValue>{40.0F, 20.0F});
    lines.prepare(kOne, std::vector<FieldValue>{2.0F});
    for (const std::vector<FieldValue>& values :
         {std::vector<FieldValue>{1.0F}, std::vector<FieldValue>{2.0F}}) {
        EXPECT_EQ(lines.text(kOne, values), templateText(kOne, values));
    }
    const std::vector<FieldValue> two{40.0F, 20.0F};
    EXPECT_EQ(lines.text(kTwo, two), templateText(kTwo, two));
}

}  // namespace
}  // namespace nelto
