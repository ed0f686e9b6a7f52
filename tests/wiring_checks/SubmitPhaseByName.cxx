// The phase of the keyboard's "onSubmit" is an enumerator: a listener waiting for a mistyped
// phase would never act.
#include "foundation/EventDispatcher.hpp"

bool typingEnded(const quillet::Event& e) {
#ifdef WELL_FORMED
    return e.phase == quillet::SubmitPhase::submitted;
#else
    return e.phase == "submited";
#endif
}
