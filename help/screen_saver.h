#pragma once
// The screen saver: a blank, black screen until a key is pressed.

#include "console/screen/console.h"

namespace nelto {

// Clears the screen, turns the background black and waits for any key, a modifier alone
// included. The key is left waiting, so a command key acts on the rebuilt main screen. Returns
// with the screen blank and palette entry 0 back at the colour it had; the caller rebuilds the
// main screen.
void runScreenSaver(Console& console);

}  // namespace nelto
