#include "app/main_screen.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/format/field_template.h"

namespace nelto {
namespace {

using namespace screen_map;

// A value line: its place and template, and the input it shows.
struct ValueLine {
    TemplateLine line;
    InputValue value;
};

constexpr ValueLine kF{kFValueLine, InputValue::F};
constexpr ValueLine kC{kCValueLine, InputValue::C};
constexpr ValueLine kQc{kQcValueLine, InputValue::Qc};
constexpr ValueLine kA{kAValueLine, InputValue::A};
constexpr ValueLine kNewF{kNewFValueLine, InputValue::NewF};
constexpr ValueLine kNewC{kNewCValueLine, InputValue::NewC};
constexpr ValueLine kOldNUpper{kOldNUpperValueLine, InputValue::OldN};
constexpr ValueLine kOldNUpperInFrame{kOldNUpperInFrameLine, InputValue::OldN};
constexpr ValueLine kOldNLower{kOldNLowerValueLine, InputValue::OldN};
constexpr ValueLine kDi{kDiValueLine, InputValue::Di};
constexpr ValueLine kL{kLengthValueLine, InputValue::L};

// The lines of the frame, in the order they are drawn.
constexpr std::array kFrameLines{kF,         kC,  kQc, kA, kNewF, kNewC, kOldNUpperInFrame,
                                 kOldNLower, kDi, kL};

// The line of each value in the order of InputValue; old N has a second line, kOldNLower.
constexpr std::array kValueLines{kF, kC, kQc, kA, kNewF, kNewC, kOldNUpper, kDi, kL};

const ValueLine& lineOf(InputValue value) {
    return kValueLines[static_cast<std::size_t>(value)];
}

void showValueLine(MainScreen& screen, const CoilInputs& inputs, const ValueLine& line) {
    const FieldValue value = inputOf(inputs, line.value);
    screen.showLine(line.line, std::span(&value, 1));
}

// Blanks as wide as a row, of which a blanking takes as many as it needs.
constexpr std::string_view kBlankRow =
    "                                                                                ";
static_assert(kBlankRow.size() == kColumns);

// Writes one character in every column of a row, each as its own positioned line.
void fillRow(MainScreen& screen, int row, std::string_view character) {
    for (int column = 1; column <= kColumns; ++column) screen.write({{row, column}, character});
}

}  // namespace

void MainScreen::drawFrame(const CoilInputs& inputs) {
    lines_.forget();  // the screen has just been cleared
    console_.setColour(kFrameColour);
    write(kKeyBar);
    console_.setTextViewport(1, kRows);
    console_.setColour(kRuleColour);
    fillRow(*this, kRuleRow, kRuleCharacter);
    console_.setTextViewport(1, kRuleRow - 1);
    fillRow(*this, kBandRow, kBandCharacter);
    console_.setColour(kFrameColour);
    for (const Label& heading : kHeadings) write(heading);
    console_.setColour(kTextColour);
    for (const ValueLine& line : kFrameLines) showValueLine(*this, inputs, line);
    for (const Label& label : kLabels) write(label);
    write(kMeasurementMarker);  // drawn once without the blanking before it
}

void MainScreen::drawValueLine(const CoilInputs& inputs, InputValue value) {
    showValueLine(*this, inputs, lineOf(value));
    if (value == InputValue::OldN) showValueLine(*this, inputs, kOldNLower);
}

void MainScreen::drawMeasurementMarker() {
    blank(kMeasurementMarkerBlanking);
    write(kMeasurementMarker);
}

void MainScreen::drawModificationMarker() {
    blank(kModificationMarkerBlanking);
    write(kModificationMarker);
}

void MainScreen::showLine(ScreenPlace place, std::string_view fieldTemplate,
                          std::span<const FieldValue> values) {
    const TextScreen& screen = console_.screen();
    const std::uint64_t scrolls = screen.scrollStamp();
    const std::string text = templateText(fieldTemplate, values);
    const int start = cellNumber(place.row, place.column);
    lines_.covering(screen, start, start + static_cast<int>(text.size()));
    console_.moveCursor(place.row, place.column);
    console_.writeText(text);
    const int end = cellNumber(screen.cursorRow(), screen.cursorColumn());
    console_.lineBreak();
    if (screen.scrollStamp() == scrolls) {
        lines_.written(console_.screen(), start, end);
    } else {
        lines_
            .forget();  // the text or its line break scrolled the viewport: no cell is where it was
    }
}

void MainScreen::eraseLine(const TemplateLine& line) {
    lines_.erase(console_.screen(), cellNumber(line.place.row, line.place.column));
}

void MainScreen::write(const Label& label) {
    console_.moveCursor(label.place.row, label.place.column);
    console_.writeLine(label.text);
}

void MainScreen::blank(const Blanking& blanking) {
    console_.moveCursor(blanking.place.row, blanking.place.column);
    const auto width = static_cast<std::size_t>(blanking.width);
    if (width <= kBlankRow.size()) {
        console_.writeLine(kBlankRow.substr(0, width));
    } else {
        console_.writeLine(std::string(width, ' '));
    }
}

}  // namespace nelto
