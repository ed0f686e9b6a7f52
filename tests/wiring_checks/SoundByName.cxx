// A sound is asked for by its enumerator: a mistyped name would play nothing and say nothing.
#include "sound/SoundManager.hpp"

void land(quillet::SoundManager& sounds) {
#ifdef WELL_FORMED
    sounds.playSound(quillet::SoundName::item_clank, {.pitch = 6});
#else
    sounds.playSound("item_clnak", {.pitch = 6});
#endif
}
