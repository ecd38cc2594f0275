#pragma once
// Starting the window display. It is a program of its own, nelto-window, the whole of Nelto
// linked with the window's libraries, so that a run in the terminal never loads them. In a
// build tree it stands beside nelto; installed, it is in the library-executables directory
// (libexec/nelto/nelto-window), found from where nelto itself is, whatever the prefix.

#include <filesystem>

namespace nelto {

// The environment variable that names the window display program instead (for tests).
inline constexpr const char* kWindowProgramVariable = "NELTO_WINDOW_PROGRAM";

// The window display program: the one the environment variable names when it is set and not
// empty; otherwise nelto-window beside this program when it is there, or else where the
// installation puts it relative to this program.
std::filesystem::path windowProgram();

// Replaces this process with the window display program, passing on the arguments after the
// program's name (argv ends with a null pointer). Returns only when it could not be started,
// with status 1, having printed one line saying why.
int startWindowProgram(char* const* argv);

}  // namespace nelto
