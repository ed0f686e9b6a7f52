// An option is asked for by its enumerator: a mistyped name would read as 0, "off", for ever.
#include "settings/SettingsManager.hpp"

bool keysSound(const quillet::SettingsManager& settings) {
#ifdef WELL_FORMED
    return settings.get(quillet::Setting::keyboardVolume) == 1;
#else
    return settings.get("keyboardVolum") == 1;
#endif
}
