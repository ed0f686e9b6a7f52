/*
 * Builds an icon with two faces on one group and tweens between them. Both faces exist from
 * construction: the edit image is shown, while two bars and the caption sit on top of each other
 * with zero alpha. setState compares the request with _state and runs toDuplicate or toEdit, and
 * each of these first clears the running tweens of the four parts.
 */
#include "graphics/EditDuplicateIcon.hpp"

#include <cmath>
#include <initializer_list>

#include "foundation/TimeWarp.hpp"
#include "platform/display/Display.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

EditDuplicateIcon::EditDuplicateIcon(Display& display, TimeWarp& timeWarp, SoundManager& sounds, double size,
                                     const std::string& font)
    : _timeWarp(timeWarp), _sounds(sounds) {
    // With S = 100 the image is 80 wide, the bars are 70 by 15, the font size is 25 and the
    // caption sits at x = -64.
    const double S = size;
    group = display.makeGroup();
    group->name = "editDuplicateIcon";

    imgEdit = display.makeImage(group, "images/edit.png");
    imgEdit->setSize(0.8 * S, 0.8 * S);

    // The loop goes over pointers to the members because it assigns them. Rotation 45 and alpha 0
    // are the same resting values toEdit tweens back to, so the two must be changed together.
    for (RectShapePtr* bar : {&listItem1, &listItem2}) {
        *bar = display.makeRoundedRect(group, 0.7 * S, 0.15 * S, 0.05 * S);
        (*bar)->rotation = 45;
        (*bar)->alpha = 0;
    }

    text = display.makeText(group, "2 x", font, std::round(S / 4));
    text->x = -0.8 * imgEdit->width();
    text->alpha = 0;

    group->xScale = group->yScale = 0.7;
    group->alpha = 0.5;
}

EditDuplicateIcon::~EditDuplicateIcon() {
    group->removeSelf();
}

// The caption's x is negative, so its negation is the distance from the centre, and half the text
// width carries on to the left edge. With x = -64 and a width of 30 this gives 79.
double EditDuplicateIcon::leftReach() const {
    return -text->x + text->width() / 2;
}

// Any value other than 1 leads to the edit face.
void EditDuplicateIcon::setState(int state) {
    if (state == _state) return;
    if (state == 1)
        toDuplicate();
    else
        toEdit();
    _state = state;
}

// A swipe can reverse in the middle of a morph, and leftover or still delayed tweens would pull
// the same properties the other way. The group is left out, so tweens on it carry on.
void EditDuplicateIcon::stopTweens() {
    for (const DisplayObject* o : std::initializer_list<const DisplayObject*>{imgEdit.get(), listItem1.get(),
                                                                              listItem2.get(), text.get()})
        _timeWarp.removeTweens(*o);
}

// The image turns away while the bars turn upright and spread apart, the first one with a click.
void EditDuplicateIcon::toDuplicate() {
    stopTweens();
    TimeWarp& tw = _timeWarp;
    tw.to(imgEdit, {{&DisplayObject::alpha, 0}, {&DisplayObject::rotation, -45}},
          {.time = 100, .transition = Easing::InExpo});
    for (const RectShapePtr& bar : {listItem1, listItem2})
        tw.to(bar, {{&DisplayObject::alpha, 1}, {&DisplayObject::rotation, 0}},
              {.time = 100, .transition = Easing::InExpo});
    // For S = 100, h is 15 and the bars end at y = -22.5 and 22.5, leaving a gap of 30 between
    // them. The 100 ms delay matches the length of the turn, so the first bar moves once it is
    // upright, and the second follows 30 ms later.
    const double h = listItem1->height();
    tw.to(listItem1, {{&DisplayObject::y, -1.5 * h}},
          {.time = 180,
           .delay = 100,
           .transition = Easing::OutBack,
           .onStart = [this] { _sounds.playSound(SoundName::move_begin, {.pitch = 3.5}); },
           .owner = _alive});
    tw.to(listItem2, {{&DisplayObject::y, 1.5 * h}},
          {.time = 180, .delay = 130, .transition = Easing::OutBack});
    tw.to(text, {{&DisplayObject::alpha, 1}}, {.time = 200, .transition = Easing::InOutExpo});
}

void EditDuplicateIcon::toEdit() {
    stopTweens();
    TimeWarp& tw = _timeWarp;
    // Everything starts together here, without delays. The callback uses this, so the tween is
    // given _alive, which goes away with the icon.
    tw.to(listItem1, {{&DisplayObject::y, 0}},
          {.time = 200,
           .transition = Easing::InOutExpo,
           .onStart = [this] { _sounds.playSound(SoundName::move_begin, {.pitch = 3}); },
           .owner = _alive});
    tw.to(listItem2, {{&DisplayObject::y, 0}}, {.time = 200, .transition = Easing::InOutExpo});
    tw.to(imgEdit, {{&DisplayObject::alpha, 1}, {&DisplayObject::rotation, 0}},
          {.time = 200, .transition = Easing::InOutExpo});
    for (const RectShapePtr& bar : {listItem1, listItem2})
        tw.to(bar, {{&DisplayObject::alpha, 0}, {&DisplayObject::rotation, 45}},
              {.time = 200, .transition = Easing::InOutExpo});
    tw.to(text, {{&DisplayObject::alpha, 0}}, {.time = 200, .transition = Easing::OutBack});
}

}  // namespace quillet
