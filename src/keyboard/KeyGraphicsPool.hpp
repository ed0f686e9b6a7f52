#pragma once
#include <memory>
#include <vector>

#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"

namespace quillet {

class Display;
class KeyGraphicsPool;

// The drawn parts of one key, lent to a key while it is on the keyboard.
struct KeyGraphics {
    GroupPtr group;
    RectShapePtr bg;       // the key face
    TextObjectPtr text;    // the glyph
    ImageObjectPtr image;  // a picture drawn instead of the glyph, when the key has one

private:
    friend class KeyGraphicsPool;
    const KeyGraphicsPool* pool = nullptr;
    bool lent = false;
};

// Key graphics are made once at start-up; typing borrows and returns them, never creates any.
// A record is either free or lent, never both and never twice: giving back a record that is
// free, or that another pool made, changes nothing.
class KeyGraphicsPool {
public:
    static constexpr int kCount = 70;

    KeyGraphicsPool(Display& display, const std::string& font, double fontSize);

    // The most recently returned record, or nothing when all are lent out.
    std::shared_ptr<KeyGraphics> take();
    // False when the record was not lent by this pool.
    bool give(std::shared_ptr<KeyGraphics> graphics);
    std::size_t freeCount() const { return _graphics.size(); }
    std::size_t lentCount() const { return static_cast<std::size_t>(kCount) - _graphics.size(); }

    const GroupPtr _graphicsHolder;  // hidden; holds the free records

private:
    std::vector<std::shared_ptr<KeyGraphics>> _graphics;  // a stack: the front is the back here
};

}  // namespace quillet
