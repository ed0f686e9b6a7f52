#pragma once
#include <memory>
#include <string>

#include "alert/AlertButtonPool.hpp"
#include "platform/display/Color.hpp"
#include "utils/TextHelper.hpp"

namespace quillet {

class SoundManager;
class TimeWarp;

// One button of an alert window: a pooled face, highlight and label, unfolding downward from
// its top edge as `scale` goes from 0 to 1.
class AlertButton : public std::enable_shared_from_this<AlertButton> {
    struct Key {};  // buttons are made through `create` only

public:
    struct Shades {
        Color face, highlight;
    };

    // Borrows `graphics` (taken from the pool by the window), labels it and puts it into
    // `parent` at `y`, folded away.
    static std::shared_ptr<AlertButton> create(TimeWarp& timeWarp, SoundManager& sounds,
                                               std::shared_ptr<AlertButtonGraphics> graphics,
                                               const std::string& label, double y, const GroupPtr& parent,
                                               TextHelper::Environment text);
    AlertButton(Key, TimeWarp& timeWarp, SoundManager& sounds);
    AlertButton(const AlertButton&) = delete;
    AlertButton& operator=(const AlertButton&) = delete;

    // Lights at once with a click; only when not lit yet.
    void mouseOver();
    // Fades out in 150 ms after `delay`; only when lit.
    void mouseOut(double delay);
    // Pops open in 200 ms after `delay`.
    void animateIn(double delay);
    // Gives the graphics back to the pool; the button is inert afterwards.
    void removeSelf(AlertButtonPool& pool);
    // Stops its own animations and the highlight's.
    void stopAnimations();

    // Fills the face and the highlight, and gives the label the ink that reads on what shows.
    void paint(const Shades& shades);
    // Puts the top edge at `y` and applies `scale`; hidden at 0.01 or less.
    void placeAt(double y);
    // The unfolded height: a row times the scale.
    double currentHeight() const;
    // Whether a screen height lies strictly inside the button's band; a hidden button has none.
    bool isUnder(double screenY) const;

    std::shared_ptr<AlertButtonGraphics> graphics;  // until removeSelf
    double scale = 0;
    bool _isMouseOver = false;

private:
    void updateInk();

    TimeWarp& _timeWarp;
    SoundManager& _sounds;
    Shades _shades{};
};

}  // namespace quillet
