#pragma once
// The tolerance file's bytes and the tolerances they hold, without any file system: one line of
// ten number texts in the settings file's order, the reserved place 0, read and written by the
// settings file's own byte rules.

#include <optional>
#include <string>
#include <string_view>

#include "calc/tolerances.h"

namespace nelto {

// The tolerances read from the bytes: the places read give theirs, the others keep their
// defaults. count and fault as for the settings file ("Input past end of file" after a short
// line, "Overflow", "Type mismatch").
struct DecodedTolerances {
    Tolerances tolerances;
    int count = 0;
    std::optional<std::string> fault;
};

// Reads the ten places by the settings file's rules (decodeSettings); the reserved place is not
// read.
DecodedTolerances decodeTolerances(std::string_view bytes);

// The one line the file holds: the number texts of the ten places joined by ",", then CR LF.
std::string encodeTolerances(const Tolerances& tolerances);

}  // namespace nelto
