#include "settings/tolerance_file.h"

#include "console/screen/fault.h"
#include "settings/settings_file.h"

namespace nelto {

DecodedTolerances loadTolerances(const std::filesystem::path& dir) {
    try {
        return decodeTolerances(readSettingsFile(dir, kToleranceFileName));
    } catch (const Fault& fault) {
        return {Tolerances{}, 0, fault.what()};
    }
}

void storeTolerances(const Tolerances& tolerances, const std::filesystem::path& dir) {
    writeSettingsFile(dir, encodeTolerances(tolerances), kToleranceFileName);
}

}  // namespace nelto
