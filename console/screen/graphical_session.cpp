/*
 * Joins the display variables that are set, DISPLAY first; the separator is added only once names
 * already holds an entry.
 */
#include "console/screen/graphical_session.h"

#include <cstdlib>

namespace nelto {

std::string graphicalSessionNames() {
    std::string names;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        names += (names.empty() ? "" : ", ") + std::string(name) + "=" + value;
    }
    return names;
}

}  // namespace nelto
