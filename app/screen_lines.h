#pragma once
// Where the main screen shows its numbers, and the field template of each line: one home for the
// screen and for the command that prints the same field texts without it.

#include <string_view>

namespace nelto {

// Where a line of the main screen starts.
struct ScreenPlace {
    int row;
    int column;
};

// A line of the main screen with one or two numbers: its place and its field template.
struct TemplateLine {
    ScreenPlace place;
    std::string_view fieldTemplate;
};

namespace screen_lines {

// The input value lines.
inline constexpr TemplateLine kFValueLine{{6, 5}, "   f =####.## MHz  "};
inline constexpr TemplateLine kCValueLine{{7, 5}, "   C =#####.# pF   "};
inline constexpr TemplateLine kQcValueLine{{9, 5}, "  Qc =#####.#      "};
inline constexpr TemplateLine kAValueLine{{10, 5}, "   A =#####.# dB   "};
inline constexpr TemplateLine kNewFValueLine{{6, 48}, "   new f =####.## MHz  "};
inline constexpr TemplateLine kNewCValueLine{{7, 48}, "   new C =#####.# pF   "};
inline constexpr TemplateLine kOldNUpperValueLine{{11, 48}, "   old N =#####.#  "};
// The frame writes the upper old N line without the two blanks that later redraws add.
inline constexpr TemplateLine kOldNUpperInFrameLine{{11, 48}, "   old N =#####.#"};
inline constexpr TemplateLine kOldNLowerValueLine{{16, 48}, "   old N =#####.#"};
inline constexpr TemplateLine kDiValueLine{{17, 48}, "      Di =#####.# mm   "};
inline constexpr TemplateLine kLengthValueLine{{18, 48}, "       l =#####.# mm   "};

// The result lines of the measurement.
inline constexpr TemplateLine kLLine{{17, 5}, "-> L =#####.# nH   "};
inline constexpr TemplateLine kQLine{{18, 5}, "-> Q =#####.#      "};
inline constexpr TemplateLine kXLine{{20, 5}, "-> X =#####.# ohm  "};
inline constexpr TemplateLine kRsLine{{21, 5}, "-> Rs =####.## ohm "};
inline constexpr TemplateLine kRpLine{{22, 5}, "-> Rp =####.## kohm "};

// The result lines of the modification; the two new N lines hold the turns and the increment.
inline constexpr TemplateLine kLNewLine{{8, 52}, "-> L =#####.# nH"};
inline constexpr TemplateLine kToroidLine{{12, 48}, "-> new N =#####.#   ( ###.# )"};
inline constexpr TemplateLine kKLine{{16, 68}, "( k =##.### )"};
inline constexpr TemplateLine kCylinderNLine{{19, 48}, "-> new N =#####.#   ( ###.# ) "};
inline constexpr TemplateLine kCylinderLengthLine{{20, 48}, "-> new l =#####.# mm "};

}  // namespace screen_lines
}  // namespace nelto
