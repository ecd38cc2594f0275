#include "help/screen_saver.h"

namespace nelto {

void runScreenSaver(Console& console) {
    const Rgb background = console.screen().paletteEntry(0);
    console.clearScreen(ClearKind::AllRows);
    console.setPaletteEntry(0, 0);  // black: the blanked screen shows no background colour
    console.waitForKey();
    console.setPaletteEntry(0, packColour(background));
}

}  // namespace nelto
