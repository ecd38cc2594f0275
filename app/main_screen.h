#pragma once
// The main screen's fixed frame, its ten input value lines and the two section underlines.

#include "app/input_value.h"
#include "calc/coil_inputs.h"
#include "console/screen/console.h"

namespace nelto {

// The stored value that a value line shows and a typed entry replaces.
float& inputOf(CoilInputs& inputs, InputValue value);

// Draws the whole frame: key bar, rule, shaded band, title, headings, every value line, the
// labels and the measurement underline. Leaves colour 7 and the viewport at rows 1-28, so that
// no later write of the main screen reaches rows 29 and 30.
void drawFrame(Console& console, const CoilInputs& inputs);

// Redraws the line of one value in the current colour; old N redraws both of its lines.
void drawValueLine(Console& console, const CoilInputs& inputs, InputValue value);

// Underlines the measurement heading, blanking row 5 first so only one underline shows.
void drawMeasurementMarker(Console& console);

// Underlines the modification heading, blanking row 5 first so only one underline shows.
void drawModificationMarker(Console& console);

}  // namespace nelto
