/*
 * Runs one button of an alert on a set of graphics that it is handed at creation and gives back to
 * a pool at removal. Tweens change the button's scale and the highlight's opacity; the scale
 * reaches the screen only through placeAt, so that has to be called again while the button pops
 * in. The label's ink is worked out anew whenever the highlight or the shades change. Without
 * graphics the drawing methods do nothing.
 */
#include "alert/AlertButton.hpp"

#include "colour/TextContrast.hpp"
#include "foundation/TimeWarp.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {
namespace {

constexpr double kFadeMs = 150;
constexpr double kPopMs = 200;
constexpr double kHiddenScale = 0.01;

// Linear per channel and always opaque: t = 0 gives a, t = 1 gives b.
Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 255};
}

}  // namespace

AlertButton::AlertButton(Key, TimeWarp& timeWarp, SoundManager& sounds)
    : _timeWarp(timeWarp), _sounds(sounds) {}

std::shared_ptr<AlertButton> AlertButton::create(TimeWarp& timeWarp, SoundManager& sounds,
                                                 std::shared_ptr<AlertButtonGraphics> graphics,
                                                 const std::string& label, double y, const GroupPtr& parent,
                                                 TextHelper::Environment text) {
    auto b = std::make_shared<AlertButton>(Key{}, timeWarp, sounds);
    b->graphics = std::move(graphics);
    if (!b->graphics) return b;
    AlertButtonGraphics& g = *b->graphics;
    g.highlight->alpha = 0;
    g.label->setText(label);
    const TextHelper::GlyphBox glyphs = TextHelper::getBoundsFromText(*g.label, text);
    // Centres the measured glyphs on the face: a face 200 wide with glyphs 80 wide puts them at x
    // = 60.
    TextHelper::positionText(*g.label, (g.face->width() - glyphs.width) / 2,
                             g.face->height() / 2 - glyphs.height / 2, text);
    if (parent) parent->insert(g.group);
    b->placeAt(y);
    return b;
}

void AlertButton::mouseOver() {
    if (_isMouseOver || !graphics) return;
    _isMouseOver = true;
    _sounds.playSound(SoundName::keyboard_press, {.pitch = 2});
    // A fade left running by mouseOut would pull the opacity down again.
    _timeWarp.removeTweens(*graphics->highlight);
    graphics->highlight->alpha = 1;
    updateInk();
}

void AlertButton::mouseOut(double delay) {
    if (!_isMouseOver || !graphics) return;
    _isMouseOver = false;
    // The callback holds the button weakly, so a waiting fade doesn't keep it alive.
    std::weak_ptr<AlertButton> weak = weak_from_this();
    _timeWarp.removeTweens(*graphics->highlight);
    _timeWarp.to(graphics->highlight, {{&DisplayObject::alpha, 0}},
                 {.time = kFadeMs,
                  .delay = delay,
                  .onUpdate =
                      [weak] {
                          if (auto self = weak.lock()) self->updateInk();
                      },
                  .owner = weak});
}

void AlertButton::animateIn(double delay) {
    _timeWarp.to(shared_from_this(), {{&AlertButton::scale, 1}},
                 {.time = kPopMs, .delay = delay, .transition = Easing::OutBack});
}

void AlertButton::stopAnimations() {
    _timeWarp.removeTweens(*this);
    if (graphics) _timeWarp.removeTweens(*graphics->highlight);
}

void AlertButton::removeSelf(AlertButtonPool& pool) {
    // Must come before the graphics are let go, as the highlight's tweens are reached through
    // them.
    stopAnimations();
    if (!graphics) return;
    // The next button to take these graphics must not inherit a lit highlight or a half-popped
    // scale.
    graphics->highlight->alpha = 0;
    graphics->group->yScale = 1;
    _isMouseOver = false;
    pool.give(graphics);
    graphics.reset();
}

void AlertButton::paint(const Shades& shades) {
    _shades = shades;
    if (!graphics) return;
    graphics->face->setFillColor(shades.face.withAlpha(255));
    graphics->highlight->setFillColor(shades.highlight.withAlpha(255));
    updateInk();
}

// The label sits on the face with the highlight over it at its current opacity.
void AlertButton::updateInk() {
    if (!graphics) return;
    const double a = graphics->highlight->alpha;
    graphics->label->setTextColor(TextContrast::readableOn(mix(_shades.face, _shades.highlight, a)).color);
}

void AlertButton::placeAt(double y) {
    if (!graphics) return;
    GroupPtr& g = graphics->group;
    g->y = y;
    g->yScale = scale;
    // A group hidden here also stops counting as hit in isUnder.
    g->isVisible = scale > kHiddenScale;
}

double AlertButton::currentHeight() const {
    // Follows the pop: a face 80 high at scale 0.5 takes up 40.
    return graphics ? graphics->face->height() * scale : 0;
}

bool AlertButton::isUnder(double screenY) const {
    if (!graphics || !graphics->group->isVisible) return false;
    const Bounds b = graphics->face->screenBounds();
    // Only the vertical position counts, and the edges themselves are outside.
    return screenY > b.yMin && screenY < b.yMax;
}

}  // namespace quillet
