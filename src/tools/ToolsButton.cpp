/*
 * Draws one button whose faces turn by horizontal scaling, and makes clicks out of touches.
 * _currentSide is a running position, 1 for the first face: turnTo() animates it, drawFaces()
 * derives the scales from it and value() wraps it to a face index. On a click the handler runs
 * before the sound and the automatic flip, so it gets the face the user saw.
 */
#include "tools/ToolsButton.hpp"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "list/TouchGesture.hpp"
#include "platform/Random.hpp"
#include "platform/display/Display.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

namespace {
// fmod keeps the sign of its first argument, so a negative result is moved up by n: −1 with n = 2
// gives 1.
double positiveMod(double a, double n) {
    const double m = std::fmod(a, n);
    return m < 0 ? m + n : m;
}
}  // namespace

ToolsButton::ToolsButton(const ToolsButtonServices& services, const std::vector<std::string>& faces,
                         double width, int id)
    : _services(services), _width(width), _id(id) {
    Display& d = _services.display;
    const double S = _services.rowHeight;
    _group = d.makeGroup(nullptr);
    _bg = d.makeRect(_group, width, S);
    _bg->pivotX = _bg->pivotY = 0;
    _bg->setFillColor({0, 0, 0, 0});
    for (const std::string& face : faces) {
        _faceFiles.push_back(getUrlBySize(face, _services.screenHeight));
        auto image = d.makeImage(_group, _faceFiles.back());
        // The faces are drawn for a third of the screen height; a row holds them at its height.
        image->setSize(S, S);
        image->x = width / 2;
        image->y = S / 2;
        _image.push_back(std::move(image));
    }
    drawFaces();
    _services.gesture.addEventListener(
        GestureEventName::touch, this, [this](const GestureEvent& e) { eventTouch(e); }, _alive);
}

ToolsButton::~ToolsButton() {
    _services.gesture.removeEventListener(GestureEventName::touch, this);
    _group->removeSelf();
}

std::string ToolsButton::getUrlBySize(const std::string& face, double screenHeight) {
    static constexpr int kSizes[] = {240, 360, 480, 640};
    const double third = screenHeight / 3;
    // The strict comparison below keeps the smaller size on a tie: a height of 900 gives 300,
    // equally far from 240 and 360, so 240 stays.
    int best = kSizes[0];
    for (int s : kSizes)
        if (std::abs(s - third) < std::abs(best - third)) best = s;
    const std::string stem = face.ends_with(".png") ? face.substr(0, face.size() - 4) : face;
    return stem + "@" + std::to_string(best) + ".png";
}

int ToolsButton::value() const {
    const int n = static_cast<int>(_image.size());
    // Rounding picks the nearer face during a turn: with two faces, position 1.6 gives 1, and
    // position 3 wraps to 0.
    return n == 0 ? 0 : static_cast<int>(positiveMod(std::round(_currentSide) - 1, n));
}

bool ToolsButton::isInside(double x, double y) const {
    const Bounds b = _bg->screenBounds();
    return x > b.xMin && x < b.xMax && y > b.yMin && y < b.yMax;
}

void ToolsButton::eventTouch(const GestureEvent& e) {
    if (e.phase == TouchPhase::Began) {
        _clickedInside = isInside(e.x, e.y);
        if (_clickedInside) _group->toFront();
        return;
    }
    if (e.phase != TouchPhase::Ended || !isInside(e.x, e.y)) return;
    const bool began = _clickedInside;
    _clickedInside = false;
    if (!_active || !_shown || !began || !_services.acceptsInput()) return;
    const int clicked = value();
    // The handler may destroy this button. The weak token lives on the stack, so it can still be
    // asked afterwards, before a member is touched.
    auto alive = std::weak_ptr<const void>(_alive);
    if (_onClick) _onClick({*this, clicked});
    if (alive.expired()) return;
    if (sound) _services.sounds.playSound(SoundName::move_begin, {.pitch = 4 + _services.random.next()});
    if (_image.size() > 1 && autoFlip) flipToNext();
}

void ToolsButton::setActive(bool active) {
    _active = active;
    if (_fade) _services.timeWarp.cancel(_fade);
    _fade = _services.timeWarp.to(_group, {{&DisplayObject::alpha, active ? 1.0 : 0.3}},
                                  TweenSettings{.time = 300, .owner = _alive});
}

void ToolsButton::flipToNext() {
    // Positions grow without wrapping: from the second of two faces the turn goes on to 3, not
    // back to 1. A call at 1.4, during a turn, still aims at 2.
    flipTo(std::floor(_currentSide) + 1);
}

void ToolsButton::flipTo(double side) {
    _lastSide = _currentSide;
    turnTo(std::round(side));
}

void ToolsButton::flipBack() {
    if (!_lastSide || !autoFlip) return;
    const double back = *_lastSide;
    _lastSide.reset();
    turnTo(back);
}

void ToolsButton::turnTo(double side) {
    // This pointer leads to the button but shares only the count of _alive, so the tween gets a
    // target without owning the button.
    auto target = std::shared_ptr<ToolsButton>(_alive, this);
    _services.timeWarp.removeTweens(*this);
    _services.timeWarp.during(target,
                              TweenSettings{.time = 350, .transition = Easing::OutExpo, .owner = _alive},
                              [this, from = _currentSide, side](double p) {
                                  _currentSide = from + (side - from) * p;
                                  drawFaces();
                              });
}

void ToolsButton::drawFaces() {
    const double n = static_cast<double>(_image.size());
    // With two faces at position 1.25, the first gets cos(0.25π), about 0.71, and shows; the
    // second gets cos(1.25π), about −0.71, and is hidden. At 1.5 both are edge-on and hidden.
    for (std::size_t i = 0; i < _image.size(); ++i) {
        const double scale =
            std::cos(positiveMod(_currentSide - static_cast<double>(i + 1), n) * std::numbers::pi);
        _image[i]->xScale = scale;
        _image[i]->isVisible = scale >= 0.01;
    }
}

}  // namespace quillet
