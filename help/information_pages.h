#pragma once
// The four information pages that F1 opens from either section of the main screen.

#include "console/screen/console.h"

namespace nelto {

// Shows the pages one at a time from page 1: Space, Page Down or "Q" turns to the next page
// (page 4 leads back to page 1), Esc, F7 or "A" leaves; other keys are ignored. Returns with the
// whole screen cleared; the caller rebuilds the main screen. The pages are written in the current
// colour; the note of page 4 sets textColour itself before its first line.
void showInformationPages(Console& console, int textColour);

}  // namespace nelto
