#pragma once
#include <cstdint>
#include <vector>

namespace quillet {

class Group;

// What a frame of the display tree puts on screen, flattened into a list of numbers: for each
// object that would be drawn, its composed transform, opacity, blending, colours, size and the
// texture it shows. Comparing a frame's list with the previous one tells whether drawing it
// again would change a pixel, however the tree was changed (tweens, layout passes or fields
// written directly). A steady frame allocates nothing.
class FrameSignature {
public:
    // Records the frame of `root` on a view of viewW × viewH pixels; true when it differs from
    // the frame recorded last (the first frame always differs).
    bool record(const Group& root, int viewW, int viewH);
    // Makes the next record report a change, e.g. after the window lost its pixels.
    void invalidate() { _hasPrevious = false; }
    std::size_t size() const { return _previous.size(); }

private:
    std::vector<std::uint64_t> _current, _previous;  // the numbers' bits
    bool _hasPrevious = false;
};

}  // namespace quillet
