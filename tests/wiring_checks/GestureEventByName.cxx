// The gesture recogniser's events are not named by text.
#include "list/TouchGesture.hpp"

void listen(quillet::TouchGesture& g, int& key) {
#ifdef WELL_FORMED
    g.addEventListener(quillet::GestureEventName::onPinchEnded, &key, [](const quillet::GestureEvent&) {});
#else
    g.addEventListener("onPinchEnded", &key, [](const quillet::GestureEvent&) {});
#endif
}
