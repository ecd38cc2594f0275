#include "settings/tolerance_codec.h"

#include <algorithm>

#include "settings/settings_codec.h"

namespace nelto {

DecodedTolerances decodeTolerances(std::string_view bytes) {
    const DecodedSettings decoded = decodeSettings(bytes);
    // The places not read take the defaults, not the zeros the settings file gives them.
    std::array<float, kSettingsValueCount> places = toArray(Tolerances{});
    std::copy_n(decoded.values.begin(), decoded.count, places.begin());
    return {tolerancesFromArray(places), decoded.count, decoded.fault};
}

std::string encodeTolerances(const Tolerances& tolerances) {
    return encodeSettings(toArray(tolerances));
}

}  // namespace nelto
