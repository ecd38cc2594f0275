#include "console/format/field_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen/fault.h"

namespace nelto {
namespace {

struct LineCase {
    const char* fieldTemplate;
    std::vector<FieldValue> values;
    const char* text;
};

// In "##.#.#" the first field is "##.#" and the second ".#", so 1.25 and 0.5 give " 1.3" and ".5".
// A digit is literal text, so "3.#" is a "3" followed by the field ".#".
TEST(TemplateTextTest, ReplacesEachFieldByItsValueAndKeepsTheLiteralText) {
    const LineCase cases[] = {
        {"   f =####.## MHz  ", {14.2F}, "   f =  14.20 MHz  "},
        {"-> new N =#####.#   ( ###.# )", {12.5F, 3.25F}, "-> new N =   12.5   (   3.3 )"},
        {"-> new N =#####.#   ( ###.# ) ", {12.5F, 3.25F}, "-> new N =   12.5   (   3.3 ) "},
        {"( k =##.### )", {0.98765F}, "( k = 0.988 )"},
        {"-> L =#####.# nH   ", {2.533029E+25F}, "-> L =% 2533.0E+22 nH   "},
        // A value too wide pushes the rest of the line right; nothing is cut.
        {"   f =####.## MHz  ", {-1234.5F}, "   f =%-1234.50 MHz  "},
        {"#####.#|", {1e10F}, "% 1000.0E+07|"},
        // More values than fields start the template again; fewer stop before the next field.
        {"[##]", {1.0F, 2.0F, 3.0F}, "[ 1][ 2][ 3]"},
        {"a##b##c", {5.0F}, "a 5b"},
        // A second point ends a field and, followed by "#", starts the next one.
        {"##.#.#", {1.25F, 0.5F}, " 1.3.5"},
        {"3.#", {0.25F}, "3.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(templateText(c.fieldTemplate, c.values), c.text) << c.fieldTemplate;
    }
}

// The dashes cover the full width of the field, its point included: "####.##" gives seven. The
// literal text after it therefore keeps its column.
TEST(TemplateTextTest, MarkedValueKeepsTheLayoutOfTheLine) {
    const LineCase cases[] = {
        {"   f =####.## MHz  ", {kMarkedValue}, "   f =------- MHz  "},
        {"-> Q =#####.#   ", {kMarkedValue}, "-> Q =-------   "},
        {"( k =##.### )", {kMarkedValue}, "( k =------ )"},
        {"-> new N =#####.#   ( ###.# )", {kMarkedValue, 3.25F}, "-> new N =-------   (   3.3 )"},
        {"-> new N =#####.#   ( ###.# )", {12.5F, kMarkedValue}, "-> new N =   12.5   ( ----- )"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(templateText(c.fieldTemplate, c.values), c.text) << c.fieldTemplate;
    }
}

TEST(TemplateTextTest, AFigureIsItsFieldWithoutTheBlanksInFront) {
    // 2645.83 rounds to one decimal as 2645.8; 0.0123 as a percent to two decimals as 1.23.
    EXPECT_EQ(figureText("#####.#", 2645.83f), "2645.8");
    EXPECT_EQ(figureText("#####.##", 1.23f), "1.23");
    EXPECT_EQ(figureText("###", 27.5f), "28");
    EXPECT_EQ(figureText("####.#", kMarkedValue), "------");
    EXPECT_EQ(figureText("##.#", 12345.f), "%12345.0");  // too wide: nothing cut
}

// Positions count from 0: ten characters stand before the first field of the "new N" line. A shape
// lists integer positions, decimals and whether there is a point. The last two templates are
// exactly 24 characters wide, the widest accepted.
TEST(TemplateTextTest, FindsFieldsAndTheirShapes) {
    const std::vector<TemplateField> twoFields{{10, {5, 1, true}}, {22, {3, 1, true}}};
    EXPECT_EQ(parseTemplate("-> new N =#####.#   ( ###.# )"), twoFields);
    const std::vector<TemplateField> pointFirst{{1, {0, 2, true}}, {5, {2, 0, false}}};
    EXPECT_EQ(parseTemplate("a.## ##"), pointFirst);
    EXPECT_EQ(parseTemplate(std::string(24, '#')).front().shape, (FieldShape{24, 0, false}));
    EXPECT_EQ(parseTemplate(std::string(11, '#') + "." + std::string(12, '#')).front().shape,
              (FieldShape{11, 12, true}));
}

// A point without a "#" after it does not make a field, so "a. b." has none. The three long fields
// are each 25 characters, counting the point and not the literal text around them.
TEST(TemplateTextTest, RejectsTemplatesWithoutFieldsAndOverlongFields) {
    for (const std::string& bad :
         {std::string(), std::string("no field"), std::string("a. b."), std::string(25, '#'),
          std::string(12, '#') + "." + std::string(12, '#'),
          "x=" + std::string(20, '#') + ".####y"}) {
        // The try block is written out because EXPECT_THROW would check the type of the exception
        // but not its message.
        try {
            parseTemplate(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const Fault& fault) {
            EXPECT_STREQ(fault.what(), "Illegal function call") << bad;
        }
    }
}

}  // namespace
}  // namespace nelto
