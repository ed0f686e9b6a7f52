// A listener on an event the announcer never announces must not build.
#include "foundation/EventDispatcher.hpp"

enum class Announced { onClick, onMinimizeComplete };

void listen(quillet::EventDispatcher<Announced>& d, int& key) {
#ifdef WELL_FORMED
    d.addEventListener(Announced::onClick, &key, [](const quillet::Event&) {});
#else
    d.addEventListener(Announced::onClik, &key, [](const quillet::Event&) {});
#endif
}
