#pragma once
// Starting the window display. It is a program of its own, nelto-window, the whole of Nelto
// linked with the window's libraries, so that a run in the terminal never loads them. In a
// build tree it stands beside nelto; installed, it is in the library-executables directory
// (libexec/nelto/nelto-window), found from where nelto itself is, whatever the prefix.

#include <filesystem>
#include <string>

namespace nelto {

// The environment variable that names the window display program instead (for tests); it must
// be an absolute path.
inline constexpr const char* kWindowProgramVariable = "NELTO_WINDOW_PROGRAM";

// The window display program to start, or why there is none.
struct WindowProgram {
    std::filesystem::path path;  // absolute, when found
    std::string refusal;         // why none can be started; empty when found
};

// The program the environment variable names when it is set and not empty; otherwise
// nelto-window beside this program when it is there, or else where the installation puts it
// relative to this program. Never a path relative to the working directory: a relative value
// of the variable is refused, and so is every candidate when this program's own directory is
// not known (/proc/self/exe cannot be read, as in a chroot or a container without /proc), since
// it would run whatever program the working directory holds under that name.
WindowProgram windowProgram();

// Replaces this process with the window display program, passing on the arguments after the
// program's name (argv ends with a null pointer). Returns only when it could not be started,
// with status 1, having printed one line saying why.
int startWindowProgram(char* const* argv);

}  // namespace nelto
