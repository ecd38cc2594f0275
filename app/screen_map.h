#pragma once
// The main screen's map: where every text and number stands, how wide each blanking is, and which
// palette entry plays which part. One home for the screens, the program flow and the command that
// prints the same field texts without the screen.

#include <array>
#include <string_view>

#include "console/screen/text_screen.h"

namespace nelto {

// Where a text of the main screen starts.
struct ScreenPlace {
    int row;
    int column;
};

// A line of the main screen with one or two numbers: its place and its field template.
struct TemplateLine {
    ScreenPlace place;
    std::string_view fieldTemplate;
};

// A fixed text at its place.
struct Label {
    ScreenPlace place;
    std::string_view text;
};

// A run of blanks that takes away what stood there.
struct Blanking {
    ScreenPlace place;
    int width;
};

namespace screen_map {

// Palette roles. The background of every cell is entry 0.
inline constexpr int kBackgroundEntry = 0;
inline constexpr int kFrameColour = 3;   // key bar, title, the two half headings
inline constexpr int kPromptColour = 4;  // prompts and typed entries
inline constexpr int kTextColour = 7;    // value lines, labels, markers, results, notices
inline constexpr int kRuleColour = 14;   // the rule of row 29 and the band of row 1

// The palette entries the main screen changes after the set-up, in this order.
struct PaletteChange {
    int index;
    Rgb colour;
};
inline constexpr std::array kPaletteChanges{
    PaletteChange{kBackgroundEntry, {0, 0, 40}},  // dark blue
    PaletteChange{kRuleColour, {50, 50, 0}},
    PaletteChange{kFrameColour, {0, 50, 40}},
    PaletteChange{kPromptColour, {50, 50, 35}},
};

// The frame.
inline constexpr Label kKeyBar{
    {30, 1}, "    < F1 > : info                            < F7 > : exit             TOVEK "};
inline constexpr int kRuleRow = 29;
inline constexpr std::string_view kRuleCharacter = "_";
inline constexpr int kBandRow = 1;
inline constexpr std::string_view kBandCharacter = "\xB0";  // light shade
inline constexpr std::array kHeadings{Label{{1, 25}, " Q & Inductance Measurement "},
                                      Label{{4, 6}, "  Measured :"},
                                      Label{{4, 48}, "To modify the coil :"}};
inline constexpr std::array kLabels{Label{{10, 48}, "toroid: "}, Label{{15, 48}, "cyl. coil: "},
                                    Label{{15, 5}, "   for the inductor:"}};

// The underline of the active half; each first blanks row 5 so that only one shows.
inline constexpr Blanking kMeasurementMarkerBlanking{{5, 5}, 75};
inline constexpr Label kMeasurementMarker{{5, 5}, "  --------------------"};
inline constexpr Blanking kModificationMarkerBlanking{{5, 5}, 70};
inline constexpr Label kModificationMarker{{5, 45}, "  ----------------------------"};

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

// Where each half's values are typed in.
inline constexpr ScreenPlace kMeasurementPrompt{12, 5};
inline constexpr ScreenPlace kModificationPrompt{22, 46};

// The result lines of the measurement, and what it blanks first: its prompt and what was typed,
// and the row of Rs.
inline constexpr TemplateLine kLLine{{17, 5}, "-> L =#####.# nH   "};
inline constexpr TemplateLine kQLine{{18, 5}, "-> Q =#####.#      "};
inline constexpr TemplateLine kXLine{{20, 5}, "-> X =#####.# ohm  "};
inline constexpr TemplateLine kRsLine{{21, 5}, "-> Rs =####.## ohm "};
inline constexpr TemplateLine kRpLine{{22, 5}, "-> Rp =####.## kohm "};
inline constexpr Blanking kMeasurementPromptBlanking{kMeasurementPrompt, 30};
inline constexpr Blanking kRsRowBlanking{{21, 5}, 75};

// The result lines of the modification; the two new N lines hold the turns and the increment.
inline constexpr TemplateLine kLNewLine{{8, 52}, "-> L =#####.# nH"};
inline constexpr TemplateLine kToroidLine{{12, 48}, "-> new N =#####.#   ( ###.# )"};
inline constexpr TemplateLine kKLine{{16, 68}, "( k =##.### )"};
inline constexpr TemplateLine kCylinderNLine{{19, 48}, "-> new N =#####.#   ( ###.# ) "};
inline constexpr TemplateLine kCylinderLengthLine{{20, 48}, "-> new l =#####.# mm "};
inline constexpr std::array kCylinderLines{kCylinderNLine, kCylinderLengthLine};
inline constexpr std::array kModificationResultLines{kLNewLine, kToroidLine, kKLine, kCylinderNLine,
                                                     kCylinderLengthLine};
// What the modification blanks first: row 14, and its prompt, what was typed and any notice.
inline constexpr std::array kModificationBlankings{Blanking{{14, 5}, 40}, Blanking{{22, 40}, 35}};

// The notice of the cylinder iteration, at the modification prompt, and its blanking.
inline constexpr Label kIteratingNotice{kModificationPrompt, " Iterating .."};
inline constexpr Blanking kIteratingNoticeBlanking{kModificationPrompt,
                                                   static_cast<int>(kIteratingNotice.text.size())};
// What stands there once an iteration ended without a solution, until the next key.
inline constexpr Label kStoppedNotice{kModificationPrompt, " Stopped"};
inline constexpr Label kNoSolutionNotice{kModificationPrompt, " No solution"};

// The notice of a failed store: a row the main screen leaves free, to the end of the row.
inline constexpr ScreenPlace kStoreNoticePlace{3, 5};
inline constexpr int kStoreNoticeWidth = kColumns - kStoreNoticePlace.column + 1;

}  // namespace screen_map
}  // namespace nelto
