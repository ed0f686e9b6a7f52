// An event name of another announcer must not build.
#include "foundation/EventDispatcher.hpp"

enum class Announced { onClick, onMinimizeComplete };
enum class OtherAnnouncer { onKey };

void listen(quillet::EventDispatcher<Announced>& d, int& key) {
#ifdef WELL_FORMED
    d.addEventListener(Announced::onMinimizeComplete, &key, [](const quillet::Event&) {});
#else
    d.addEventListener(OtherAnnouncer::onKey, &key, [](const quillet::Event&) {});
#endif
}
