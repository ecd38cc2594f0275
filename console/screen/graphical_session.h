#pragma once
// The graphical session the environment names, where a window could open.

#include <string>

namespace nelto {

// DISPLAY and WAYLAND_DISPLAY as they are set and not empty, "NAME=value" joined by ", " (as in
// "DISPLAY=:0"); empty when there is neither.
std::string graphicalSessionNames();

}  // namespace nelto
