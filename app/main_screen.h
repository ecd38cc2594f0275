#pragma once
// The main screen: its fixed frame, its ten input value lines, the two section underlines, and
// the template lines that the calculations write on it.

#include <span>
#include <string_view>

#include "app/input_value.h"
#include "app/line_cover.h"
#include "app/screen_map.h"
#include "calc/coil_inputs.h"
#include "console/format/field_text.h"
#include "console/screen/console.h"

namespace nelto {

class MainScreen {
  public:
    explicit MainScreen(Console& console) : console_(console) {}
    MainScreen(const MainScreen&) = delete;
    MainScreen& operator=(const MainScreen&) = delete;

    Console& console() { return console_; }

    // Draws the whole frame on the cleared screen: key bar, rule, shaded band, title, headings,
    // every value line, the labels and the measurement underline. Leaves colour 7 and the
    // viewport at rows 1-28, so that no later write of the main screen reaches rows 29 and 30.
    void drawFrame(const CoilInputs& inputs);

    // Redraws the line of one value in the current colour; old N redraws both of its lines.
    void drawValueLine(const CoilInputs& inputs, InputValue value);

    // Underlines the measurement heading, blanking row 5 first so only one underline shows.
    void drawMeasurementMarker();

    // Underlines the modification heading, blanking row 5 first so only one underline shows.
    void drawModificationMarker();

    // Writes a template line with its values at its place in the current colour and ends it
    // with a line break. What the line's previous write covered beyond the new text's end shows
    // again what stood there before it, so a shorter value leaves no tail of a wider one (a "%"
    // form, say), and a line that ran on into the next row gives that row's text back.
    void showLine(ScreenPlace place, std::string_view fieldTemplate,
                  std::span<const FieldValue> values);
    void showLine(const TemplateLine& line, std::span<const FieldValue> values) {
        showLine(line.place, line.fieldTemplate, values);
    }

    // Takes a template line away: its cells show again what stood there before it.
    void eraseLine(const TemplateLine& line);
    // Writes a fixed text at its place in the current colour, ended by a line break.
    void write(const Label& label);
    // Writes a run of blanks in the current colour, ended by a line break.
    void blank(const Blanking& blanking);

  private:
    Console& console_;
    LineCover lines_;
};

}  // namespace nelto
