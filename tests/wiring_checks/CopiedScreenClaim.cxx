// One owner, one claim on the screen: with a copy, the first holder to go would give the screen
// back for the other. A claim moves to its holder; it cannot be copied.
#include <memory>
#include <utility>

#include "foundation/InputCapture.hpp"

void hold(quillet::InputCapture& capture, const std::shared_ptr<char>& owner) {
    auto claim = capture.claim(quillet::InputCapture::Rank::screen, {}, owner);
#ifdef WELL_FORMED
    quillet::InputCapture::Claim kept = std::move(claim);
#else
    quillet::InputCapture::Claim kept = claim;
#endif
    (void)kept;
}
