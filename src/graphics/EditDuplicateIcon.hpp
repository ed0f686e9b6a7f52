#pragma once
#include <memory>
#include <string>

#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"

namespace quillet {

class Display;
class SoundManager;
class TimeWarp;

// The icon that slides in at the left of a row swiped to the right: the edit image, morphing
// into a pair of bars captioned "2 x" when the swipe turns into a duplicate.
class EditDuplicateIcon {
public:
    // `size` is the row height S; `font` the row font.
    EditDuplicateIcon(Display& display, TimeWarp& timeWarp, SoundManager& sounds, double size,
                      const std::string& font);
    ~EditDuplicateIcon();
    EditDuplicateIcon(const EditDuplicateIcon&) = delete;
    EditDuplicateIcon& operator=(const EditDuplicateIcon&) = delete;

    // 0: edit, 1: duplicate. Asking for the state already shown changes nothing.
    void setState(int state);
    int state() const { return _state; }
    // How far the duplicate face ("2 x" and its bars) reaches left of the group's centre, unscaled.
    double leftReach() const;

    GroupPtr group;  // the swipe sets its position, scale and opacity
    ImageObjectPtr imgEdit;
    RectShapePtr listItem1, listItem2;
    TextObjectPtr text;

private:
    void stopTweens();
    void toDuplicate();
    void toEdit();

    TimeWarp& _timeWarp;
    SoundManager& _sounds;
    int _state = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
