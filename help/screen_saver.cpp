#include "help/screen_saver.h"

namespace nelto {
namespace {

// Palette entry 0 of the main screen, packed: red 0, green 0, blue 40.
constexpr std::int32_t kMainBackground = packColour(Rgb{0, 0, 40});

}  // namespace

void runScreenSaver(Console& console) {
    console.clearScreen(0);
    console.setPaletteEntry(0, 0);  // black: the blanked screen shows no background colour
    console.waitForKey();
    console.setPaletteEntry(0, kMainBackground);
}

}  // namespace nelto
