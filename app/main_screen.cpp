#include "app/main_screen.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/screen_lines.h"
#include "console/format/field_template.h"

namespace nelto {
namespace {

// Palette indices of the main screen.
constexpr int kFrameColour = 3;  // key bar, title, headings
constexpr int kRuleColour = 14;  // the rule of row 29 and the band of row 1
constexpr int kTextColour = 7;   // value lines, labels, markers, results

constexpr std::string_view kKeyBar =
    "    < F1 > : info                            < F7 > : exit             TOVEK ";
constexpr std::string_view kTitle = " Q & Inductance Measurement ";
constexpr char kLightShade[] = "\xB0";

// Where one value line stands and how it is formatted.
struct ValueLine {
    int row;
    int column;
    std::string_view fieldTemplate;
    float CoilInputs::*member;
};

constexpr ValueLine valueLine(const TemplateLine& line, float CoilInputs::*member) {
    return {line.place.row, line.place.column, line.fieldTemplate, member};
}

constexpr ValueLine kF = valueLine(screen_lines::kFValueLine, &CoilInputs::f);
constexpr ValueLine kC = valueLine(screen_lines::kCValueLine, &CoilInputs::c);
constexpr ValueLine kQc = valueLine(screen_lines::kQcValueLine, &CoilInputs::qc);
constexpr ValueLine kA = valueLine(screen_lines::kAValueLine, &CoilInputs::a);
constexpr ValueLine kNewF = valueLine(screen_lines::kNewFValueLine, &CoilInputs::newF);
constexpr ValueLine kNewC = valueLine(screen_lines::kNewCValueLine, &CoilInputs::newC);
constexpr ValueLine kOldNUpper = valueLine(screen_lines::kOldNUpperValueLine, &CoilInputs::oldN);
constexpr ValueLine kOldNUpperInFrame =
    valueLine(screen_lines::kOldNUpperInFrameLine, &CoilInputs::oldN);
constexpr ValueLine kOldNLower = valueLine(screen_lines::kOldNLowerValueLine, &CoilInputs::oldN);
constexpr ValueLine kDi = valueLine(screen_lines::kDiValueLine, &CoilInputs::di);
constexpr ValueLine kL = valueLine(screen_lines::kLengthValueLine, &CoilInputs::l);

// The lines of the frame, in the order they are drawn.
constexpr std::array kFrameLines{kF,         kC,  kQc, kA, kNewF, kNewC, kOldNUpperInFrame,
                                 kOldNLower, kDi, kL};

// The line of each value in the order of InputValue; old N has a second line, kOldNLower.
constexpr std::array kValueLines{kF, kC, kQc, kA, kNewF, kNewC, kOldNUpper, kDi, kL};

const ValueLine& lineOf(InputValue value) {
    return kValueLines[static_cast<std::size_t>(value)];
}

// A fixed text at a position.
struct Label {
    int row;
    int column;
    std::string_view text;
};

constexpr std::array kHeadings{Label{1, 25, kTitle}, Label{4, 6, "  Measured :"},
                               Label{4, 48, "To modify the coil :"}};
constexpr std::array kLabels{Label{10, 48, "toroid: "}, Label{15, 48, "cyl. coil: "},
                             Label{15, 5, "   for the inductor:"},
                             Label{5, 5, "  --------------------"}};

void writeAt(Console& console, int row, int column, std::string_view text) {
    console.moveCursor(row, column);
    console.writeLine(text);
}

void writeLabels(Console& console, std::span<const Label> labels) {
    for (const Label& label : labels) writeAt(console, label.row, label.column, label.text);
}

void showValueLine(MainScreen& screen, const CoilInputs& inputs, const ValueLine& line) {
    const FieldValue value = inputs.*line.member;
    screen.showLine({line.row, line.column}, line.fieldTemplate, std::span(&value, 1));
}

// Writes one character in every column of a row, each as its own positioned line.
void fillRow(Console& console, int row, std::string_view character) {
    for (int column = 1; column <= kColumns; ++column) writeAt(console, row, column, character);
}

}  // namespace

void MainScreen::drawFrame(const CoilInputs& inputs) {
    lines_.forget();  // the screen has just been cleared
    console_.setColour(kFrameColour);
    writeAt(console_, 30, 1, kKeyBar);
    console_.setTextViewport(1, 30);
    console_.setColour(kRuleColour);
    fillRow(console_, 29, "_");
    console_.setTextViewport(1, 28);
    fillRow(console_, 1, kLightShade);
    console_.setColour(kFrameColour);
    writeLabels(console_, kHeadings);
    console_.setColour(kTextColour);
    for (const ValueLine& line : kFrameLines) showValueLine(*this, inputs, line);
    writeLabels(console_, kLabels);
}

float& inputOf(CoilInputs& inputs, InputValue value) {
    return inputs.*lineOf(value).member;
}

void MainScreen::drawValueLine(const CoilInputs& inputs, InputValue value) {
    showValueLine(*this, inputs, lineOf(value));
    if (value == InputValue::OldN) showValueLine(*this, inputs, kOldNLower);
}

void MainScreen::drawMeasurementMarker() {
    writeAt(console_, 5, 5, std::string(75, ' '));
    writeAt(console_, 5, 5, "  --------------------");
}

void MainScreen::drawModificationMarker() {
    writeAt(console_, 5, 5, std::string(70, ' '));
    writeAt(console_, 5, 45, "  ----------------------------");
}

void MainScreen::showLine(ScreenPlace place, std::string_view fieldTemplate,
                          std::span<const FieldValue> values) {
    console_.moveCursor(place.row, place.column);
    const std::string text = templateText(fieldTemplate, values);
    console_.writeText(text);
    const TextScreen& screen = console_.screen();
    const int start = cellNumber(place.row, place.column);
    const int end = cellNumber(screen.cursorRow(), screen.cursorColumn());
    if (end == start + static_cast<int>(text.size())) {
        lines_.written(console_.screen(), start, end);
    } else {
        lines_.forget();  // the text scrolled the viewport: no cell is where it was
    }
    console_.lineBreak();
}

}  // namespace nelto
