// Announced events are not named by text: a mistyped name would never be called.
#include "foundation/EventDispatcher.hpp"

enum class Announced { onClick, onMinimizeComplete };

void listen(quillet::EventDispatcher<Announced>& d, int& key) {
#ifdef WELL_FORMED
    d.addEventListener(Announced::onClick, &key, [](const quillet::Event&) {});
#else
    d.addEventListener("onClick", &key, [](const quillet::Event&) {});
#endif
}
