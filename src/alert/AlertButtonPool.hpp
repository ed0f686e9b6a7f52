#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"

namespace quillet {

class Display;
struct AlertGeometry;

// The drawn parts of one alert button, bottom to top: face, highlight, label.
struct AlertButtonGraphics {
    GroupPtr group;
    RectShapePtr face;
    RectShapePtr highlight;  // transparent while the button is idle
    TextObjectPtr label;
};

// The five button graphics every alert window borrows, made once at start-up. A stack: the
// record returned last is lent out next. Free records wait hidden in `_graphicsHolder`.
class AlertButtonPool {
public:
    static constexpr std::size_t kCount = 5;

    // The holder goes into `parent` (the content layer).
    AlertButtonPool(Display& display, const GroupPtr& parent, const AlertGeometry& geometry);
    AlertButtonPool(const AlertButtonPool&) = delete;
    AlertButtonPool& operator=(const AlertButtonPool&) = delete;

    // The first free record, or nothing when all five are lent out.
    std::shared_ptr<AlertButtonGraphics> take();
    // Hides the record and puts it first again. A record that is already free, or that this
    // pool never made, is left alone, so a record can never be lent out twice.
    void give(const std::shared_ptr<AlertButtonGraphics>& graphics);

    std::size_t freeCount() const { return _graphics.size(); }
    bool isFree(const AlertButtonGraphics& graphics) const;
    // All five, free or lent out, in the order they were made.
    const std::vector<std::shared_ptr<AlertButtonGraphics>>& records() const { return _records; }

    const GroupPtr _graphicsHolder;

private:
    std::vector<std::shared_ptr<AlertButtonGraphics>> _records;
    std::vector<std::shared_ptr<AlertButtonGraphics>> _graphics;  // free ones; the back is first
};

}  // namespace quillet
