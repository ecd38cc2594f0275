#pragma once
// A typed value: prompt, one edited line and the scan, asked again until the line is one number.

#include <string_view>

#include "console/screen/console.h"

namespace nelto {

// The messages of a failed entry, as shown.
inline constexpr std::string_view kRedoFromStart = "Redo from start";
inline constexpr std::string_view kOverflowMessage = "Overflow";
inline constexpr std::string_view kTypeMismatchMessage = "Type mismatch";

// Writes the prompt and "? " at the cursor, lets the user type a line and returns its value once
// the line holds exactly one number (an empty line gives 0). Anything else is answered with
// "Redo from start" (after "Overflow" or "Type mismatch" where that is the reason) and asked
// again below; the rows of those messages and of the prompt asked again, and any row its line
// then reaches, show nothing of what stood on them before (the rest of each is blank). Ctrl+C or
// Ctrl+Break ends the program through Console::endProgram.
float readNumber(Console& console, std::string_view prompt);

}  // namespace nelto
