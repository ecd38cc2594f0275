#pragma once
// What a terminal too small for the screen shows instead of it: the size needed, the size it
// has, and the way out.

#include <string>

namespace nelto {

// The bytes that clear a terminal of columns x rows and show, centred, "Nelto needs a terminal
// of at least 80x30 characters; this one is CxR." and on a line of its own "Ctrl+C quits.",
// wrapped at blanks to the width; on a terminal too low for all of it, the way out stays and the
// size text is cut short.
std::string sizeNotice(int columns, int rows);

}  // namespace nelto
