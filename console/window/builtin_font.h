#pragma once
// The font compiled into the program, so that the window needs no font file at run time.

#include "console/window/font.h"

namespace nelto {

// The 256 glyphs of the built-in code page 437 font (generated at build time from the VGA
// console fonts of Debian's console-setup-linux package).
const Font& builtInFont();

}  // namespace nelto
