#pragma once
// The tolerance file on disk: "nelto.tol" in the directory of the settings file, so that
// `--settings FILE` puts it beside FILE. It is read at start and stored when the values are; the
// settings file itself does not change.

#include <filesystem>

#include "settings/tolerance_codec.h"

namespace nelto {

inline constexpr const char* kToleranceFileName = "nelto.tol";

// Reads dir/nelto.tol. Never throws: a file that is missing or cannot be read gives the default
// tolerances and the fault ("File not found", "Permission denied", ...); a short or damaged one
// gives the places read before the fault and the defaults for the rest.
DecodedTolerances loadTolerances(const std::filesystem::path& dir);

// Stores the tolerances into dir/nelto.tol as one line, replacing the file safely as the settings
// file is replaced (writeSettingsFile). Throws Fault when they could not be stored; the old file
// is then exactly as it was.
void storeTolerances(const Tolerances& tolerances, const std::filesystem::path& dir);

}  // namespace nelto
