#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"

namespace quillet {

class Display;
class EditableText;
class TextEngine;
class TextObject;
class TimeWarp;
class Utf8;

// The blinking bar in the edited text, in the text's colour, drawn where the text engine lays out the
// character before it, and the index at which the keyboard inserts and deletes.
class TextCursor {
public:
    static constexpr double kWidth = 3;

    // The bar is drawn into `parent`, in front of everything else there; `rowHeight` places it
    // in the middle of the top row.
    TextCursor(Display& display, TimeWarp& timeWarp, Utf8& utf8, GroupPtr parent, double rowHeight);
    ~TextCursor();
    TextCursor(const TextCursor&) = delete;
    TextCursor& operator=(const TextCursor&) = delete;

    // Makes the bar if there is none (it fades in after 500 ms, then blinks), puts the index at
    // the end of the edited text and draws it in `drawn`, the text's drawing.
    void createMarker(EditableText& edited, TextObject& drawn);
    // Stops the blinking and takes the bar away.
    void removeMarker();
    bool exists() const { return _marker != nullptr; }
    // Draws the bar at the index when the index or the text changed since the last drawing (or
    // the drawn text moved or changed size), the edited text scrolled first to show it.
    void draw(EditableText& edited, TextObject& drawn);
    // Called on every frame of the blinking: the edited text may still be moving into place (a
    // row springing back from its swipe), and the bar goes with it.
    void followWith(std::function<void()> redraw) { _follow = std::move(redraw); }
    // Sets the index to ⌊fraction × the length of the last drawn text⌋.
    void setFraction(double fraction);
    // The index, as a place in a text of `length` characters.
    int index(int length) const;

    int _markerPosition = 0;
    RectShapePtr _marker;
    // The last drawing.
    int markerPos = -1;
    std::string markerText;
    int markerTextLength = 0;
    double startProcent = 0;

private:
    void blink();

    Display& _display;
    TimeWarp& _timeWarp;
    Utf8& _utf8;
    GroupPtr _parent;
    double S_;
    double _drawnLeft = 0, _drawnScale = 0, _drawnSize = 0;
    std::function<void()> _follow;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
