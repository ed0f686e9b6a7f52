/*
 * Draws and runs one key: its face, label or image, press preview, long press, repeat and the
 * tweens that show and hide it. assign sets the key up and borrows a graphics record from a pool;
 * removeSelf stops timers and tweens and gives the record back. A life counter raised by assign
 * marks callbacks of an earlier use as stale. The tweens move _scale, which update copies to the
 * group, and tint works out face and ink together. Without a record, update, tint and a press
 * return at once.
 */
#include "keyboard/MonoKey.hpp"

#include <cmath>
#include <limits>

#include "colour/TextContrast.hpp"
#include "foundation/TimeWarp.hpp"
#include "platform/display/Display.hpp"
#include "platform/time/Clock.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

namespace {

constexpr Color kPressedFace{255, 255, 255};
constexpr Color kPressedInk{0, 0, 0};
constexpr double kFlashMs = 120;
// The label sits in the middle of the face; the ink must read on that band of the gradient.
constexpr double kLabelBandTop = 0.2, kLabelBandBottom = 0.8;
// A label leaves this share of its key's width free on each side, and at least 2 px.
constexpr double kLabelMargin = 0.08, kLabelMinMargin = 2;
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 255};
}

}  // namespace

MonoKey::MonoKey(KeyServices& services, const GroupPtr& parent, double x, double y, double width,
                 double height, std::string_view characters)
    : _x(x), _y(y), _width(width), _height(height), _services(services) {
    assign(parent, x, y, width, height, characters);
}

void MonoKey::assign(const GroupPtr& parent, double kx, double ky, double w, double h,
                     std::string_view keyString) {
    // Callbacks capture the count in force when they were made and compare it later, so those from
    // a previous use end without touching the new key.
    ++_life;
    _x = kx;
    _y = ky;
    _width = w;
    _height = h;
    _characters = keyString;
    _character = _characters.empty() ? std::string() : _services.utf8.sub(_characters, 1, 1);
    _role = KeyRole::letter;
    _selected = _isMouseOver = _removed = false;
    _scale = _popDelay = _delay = 0;
    _longPressTimer = _flashTimer = 0;
    _repeat = {};
    _imagePath.clear();
    onLongPress = nullptr;
    onRemoved = nullptr;
    _ink = Color{255, 255, 255};

    _graphics = _services.pool.take();
    // An empty pool gets one more chance: reclaim may free records, and a second take follows. If
    // that fails too, the key stays without graphics and is counted in starved.
    if (!_graphics && _services.reclaim) {
        _services.reclaim();
        _graphics = _services.pool.take();
    }
    if (!_graphics) {
        ++_services.starved;
        return;
    }

    KeyGraphics& g = *_graphics;
    if (parent) parent->insert(g.group);
    // The group's origin is the middle of the key's bottom edge, so that it grows upward.
    g.group->x = _x + _width / 2;
    g.group->y = _y + _height;
    g.group->xScale = 1;
    g.group->rotation = 0;
    g.group->alpha = 1;

    RectShape& face = *g.bg;
    face.setSize(_width, _height);
    face.pivotX = 0.5;
    face.pivotY = 1;
    face.x = face.y = 0;
    face.xScale = face.yScale = 1;
    face.alpha = 1;
    face.isVisible = true;

    TextObject& glyph = *g.text;
    glyph.setText(_character);
    glyph.pivotX = glyph.pivotY = 0;
    glyph.xScale = glyph.yScale = 1;
    glyph.alpha = 1;
    glyph.isVisible = true;
    place(_height / 3);

    g.group->yScale = 0.001;
    g.group->isVisible = false;
    tint(1);
}

MonoKey::~MonoKey() {
    // Cleared first, so that no handler is called with a key that is being destroyed.
    onRemoved = nullptr;
    removeSelf();
}

void MonoKey::place(double size) {
    TextObject& glyph = *_graphics->text;
    glyph.setSize(size);
    const auto env = _services.textEnvironment;
    const double h = TextHelper::getBoundsFromText(glyph, env).height;
    // Puts the label's box in the middle of the face, measured up from the bottom edge: a face 60
    // high and a box 20 high give -60 + 30 - 10 = -40.
    TextHelper::positionText(glyph, -_width / 2, -_height + _height / 2 - h / 2, env);
    _baseTextY = glyph.y;
    _labelLimit = kNoLimit;
    fit(size);
    centreGlyph();
}

// Wide letters (ш, ж, ض) outgrow a narrow key at the size its height allows: such a label is
// measured and drawn smaller until it fits the width inside the margins, its middle kept where
// the full-sized label's would be.
void MonoKey::fit(double size) {
    _labelSize = size;
    TextObject& glyph = *_graphics->text;
    const auto env = _services.textEnvironment;
    const auto middle = [&] {
        const auto box = TextHelper::getBoundsFromText(glyph, env);
        return box.y + box.height / 2;
    };
    glyph.setSize(size);
    glyph.y = _baseTextY;
    const double full = middle();
    // One pixel more for the rounding of the label's place to whole pixels.
    const double room = _width - 2 * std::max(kLabelMinMargin, kLabelMargin * _width) - 1;
    double fitted = std::min(size, _labelLimit);
    glyph.setSize(fitted);
    const auto drawnWidth = [&] { return glyph.width() * glyph.xScale; };
    if (drawnWidth() > room && room > 0) {
        // A first guess by proportion: room 24.2, size 13 and a drawn width of 32 give floor(9.83)
        // = 9. Text need not shrink in exact proportion, so the loop below goes down one size at a
        // time until the label fits.
        fitted = std::min(fitted, std::floor(fitted * room / drawnWidth()));
        glyph.setSize(fitted);
        while (fitted > 1 && drawnWidth() > room) glyph.setSize(--fitted);
    }
    // A smaller label has its middle elsewhere, so the difference is added back: with middles at
    // -40 and -44, the label moves 4 px down.
    _restTextY = fitted < size ? std::round(_baseTextY + full - middle()) : _baseTextY;
}

double MonoKey::labelSize() const {
    return _graphics ? _graphics->text->size() : 0;
}

void MonoKey::limitLabel(double size) {
    if (!_graphics || !_imagePath.empty()) return;
    _labelLimit = size;
    // Fits again from the size first asked for, not from the one drawn, so a later and higher cap
    // lets the label grow back.
    fit(_labelSize);
    centreGlyph();
}

void MonoKey::centreGlyph() {
    TextObject& glyph = *_graphics->text;
    glyph.x = std::round(-glyph.width() * glyph.xScale / 2);
    glyph.y = _restTextY;
}

void MonoKey::toUpperCase() {
    if (!_graphics || !_imagePath.empty()) return;
    if (!isCustom()) {
        _graphics->text->setText(_services.utf8.upper(_character));
        _labelLimit = kNoLimit;
        // A height of 60 gives 20 px for capitals and 24 in toLowerCase. Neither measures the base
        // y again, so both cases start from the y that place stored.
        fit(_height / 3);
    }
    centreGlyph();
}

void MonoKey::toLowerCase() {
    if (!_graphics || !_imagePath.empty()) return;
    if (!isCustom()) {
        // Small letters are drawn larger than capitals.
        _graphics->text->setText(_services.utf8.lower(_character));
        _labelLimit = kNoLimit;
        fit(_height / 2.5);
    }
    centreGlyph();
}

void MonoKey::setLabel(const std::string& label, double size) {
    if (!_graphics) return;
    _graphics->text->setText(label);
    place(size);
}

void MonoKey::tint(double brightness) {
    if (!_graphics) return;
    const Color c = *_services.color;
    // Sets the two ends of the gradient and returns the ink for the band behind the label, not for
    // the whole face. If a channel of 200 is scaled with f = 1, the face runs from 120 to 104 and
    // the band from 116.8 to 107.2.
    const auto face = [&](double f, Color& top, Color& bottom) {
        top = c.scaled(0.6 * f).withAlpha(255);
        bottom = c.scaled(0.52 * f).withAlpha(255);
        return TextContrast::readableOn({mix(top, bottom, kLabelBandTop), mix(top, bottom, kLabelBandBottom)})
            .color;
    };
    Color top, bottom;
    _ink = face(brightness, top, bottom);
    // A brighter shade in the middle tones leaves neither ink readable; it then goes brighter
    // still until dark ink reads.
    const auto readable = [&] {
        return TextContrast::worstContrast(
                   {_ink, {}}, 1, {mix(top, bottom, kLabelBandTop), mix(top, bottom, kLabelBandBottom)}) >=
               TextContrast::kReadable;
    };
    // Runs only for shades above 1 and stops at the first readable one: from 1.2 it tries 1.25,
    // 1.3 and so on, at most 40 steps up to 3.2. Each try replaces top and bottom too, so face and
    // ink stay a pair.
    for (int step = 1; brightness > 1 && !readable() && step <= 40; ++step)
        _ink = face(brightness + 0.05 * step, top, bottom);
    // A pressed key keeps its white face, while the new ink is still stored in _ink and drawn on
    // release. A toggle takes the gradient even when pressed.
    if (!_isMouseOver || _role == KeyRole::toggle) _graphics->bg->setGradient(top, bottom);
    if (!_isMouseOver) drawInk();
}

void MonoKey::updateColors(double brightness) {
    tint(brightness);
}

void MonoKey::drawInk() {
    _graphics->text->setTextColor(_ink);
    if (_graphics->image) _graphics->image->tint = _ink;
}

void MonoKey::drawPressed() {
    _graphics->bg->setFillColor(kPressedFace);
    _graphics->text->setTextColor(kPressedInk);
    if (_graphics->image && _role != KeyRole::toggle) _graphics->image->tint = kPressedInk;
}

void MonoKey::loadImage(const std::string& path, double scale) {
    if (!_graphics) return;
    // A path that is not empty makes limitLabel and the case changes return early, so they cannot
    // bring back the label blanked here.
    _imagePath = path;
    _graphics->text->setText("");
    if (_graphics->image) _graphics->image->removeSelf();
    _graphics->image = _services.display.makeImage(_graphics->group, path);
    ImageObject& img = *_graphics->image;
    // An image without height would divide by zero. Otherwise a key 60 high, a scale of 0.5 and an
    // image 120 high give 60 * 0.5 / 120 = 0.25.
    const double ih = img.height() > 0 ? img.height() : 1;
    img.xScale = img.yScale = _height * scale / ih;
    img.pivotX = img.pivotY = 0.5;
    img.x = 0;
    img.y = -_height / 2;
    img.tint = _ink;
}

void MonoKey::animateIn(double delayMs) {
    // Kept for the way out: with 280 the key starts to grow after 330 ms, and animateOut later
    // waits 180.
    _delay = delayMs;
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*this);
    // The tween belongs to the key: gone with it, so its callbacks may name the key plainly.
    TweenSettings s{.time = 170, .delay = delayMs + 50, .transition = Easing::OutBack};
    s.onUpdate = [this, life = _life] {
        if (life == _life) update();
    };
    tw.to(shared_from_this(), {{&MonoKey::_scale, 1}}, std::move(s));
}

void MonoKey::animateOut() {
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*this);
    TweenSettings s{.time = 140, .delay = _delay - 100, .transition = Easing::InExpo};
    s.onUpdate = [this, life = _life] {
        if (life == _life) update();
    };
    tw.to(shared_from_this(), {{&MonoKey::_scale, 0}}, std::move(s));
}

void MonoKey::animateOutAndDestroy(double delayMultiplier) {
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*this);
    TweenSettings s{.time = 100, .delay = delayMultiplier * _delay - 100, .transition = Easing::InExpo};
    s.onUpdate = [this, life = _life] {
        if (life == _life) update();
    };
    s.onComplete = [this, life = _life] {
        // Without this test a late completion would remove a key that has meanwhile been assigned
        // again.
        if (life != _life) return;
        const auto self = shared_from_this();  // giving back may let go of the key
        removeSelf();
    };
    tw.to(shared_from_this(), {{&MonoKey::_scale, 0}}, std::move(s));
}

void MonoKey::update() {
    if (!_graphics) return;
    Group& group = *_graphics->group;
    if (_scale > 0.01) {
        group.yScale = _scale;
        group.isVisible = true;
    } else {
        group.isVisible = false;
    }
    if (_role == KeyRole::toggle) {
        // The shift key keeps its shade while pressed.
        tint(brightness());
        drawInk();
    }
}

void MonoKey::removeSelf() {
    if (_removed) return;
    // Set before anything else, so a second call, from the destructor or from inside onRemoved,
    // finds nothing to do.
    _removed = true;
    stopTimers();
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*this);
    if (_graphics) {
        // The record goes to another key next; nothing of this one may keep moving it.
        tw.removeTweens(*_graphics->bg);
        tw.removeTweens(*_graphics->text);
        _services.pool.give(std::move(_graphics));
        _graphics.reset();
    }
    // Works on a copy, since the handler may assign the key again, which clears the member it was
    // called from.
    if (auto fn = onRemoved) fn(*this);
}

void MonoKey::mouseOver() {
    if (!_graphics) return;
    if (_isMouseOver) {
        update();
        return;
    }
    Timers& timers = _services.timers;
    if (!isCustom() && _services.utf8.len(_characters) > 1 && !_longPressTimer) {
        // The timer's owner is the key: it never runs once the key is gone.
        _longPressTimer = timers.after(
            kLongPressMs,
            [this, life = _life] {
                if (life != _life) return;
                const auto self = shared_from_this();
                _longPressTimer = 0;
                if (onLongPress) onLongPress(*this);
            },
            weak_from_this());
    }
    _graphics->group->toFront();
    if (!isCustom()) {
        // The preview stands above the finger.
        _graphics->bg->xScale = 1.8;
        _graphics->bg->yScale = 2.4;
        // Moves the label up the enlarged face: with a height of 60 the face reaches from 0 to
        // -144, and the label goes to -96.
        _graphics->text->y = -_height - 0.6 * _height;
    }
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*_graphics->bg);
    tw.removeTweens(*_graphics->text);
    timers.cancel(_flashTimer);
    _flashTimer = 0;
    _isMouseOver = true;
    drawPressed();
    if (repeats()) {
        startRepeat();
        // The first repeat clicks at once, and its handler may have removed the key.
        if (!_graphics) return;
    }
    update();
}

void MonoKey::mouseOut() {
    if (!_isMouseOver) return;
    Timers& timers = _services.timers;
    timers.cancel(_longPressTimer);
    timers.cancel(_repeat.timer);
    _longPressTimer = _repeat.timer = 0;
    // Must come before tint below, which leaves the pressed face in place on a key that is no
    // toggle while this is true.
    _isMouseOver = false;
    if (!_graphics) return;
    _graphics->text->xScale = _graphics->text->yScale = 1;
    TimeWarp& tw = _services.timeWarp;
    const auto weak = weak_from_this();
    const auto redraw = [this, life = _life] {
        if (life == _life) update();
    };
    TweenSettings face{.time = 150, .transition = Easing::OutExpo, .onUpdate = redraw, .owner = weak};
    tw.to(_graphics->bg, {{&DisplayObject::xScale, 1}, {&DisplayObject::yScale, 1}}, std::move(face));
    TweenSettings glyph{.time = 100, .transition = Easing::OutExpo, .onUpdate = redraw, .owner = weak};
    tw.to(_graphics->text, {{&DisplayObject::y, _restTextY}}, std::move(glyph));
    tint(brightness());
    drawInk();
}

void MonoKey::startRepeat() {
    _repeat = {.start = _services.clock.now()};
    fireRepeat();
}

void MonoKey::fireRepeat() {
    const auto self = shared_from_this();
    ++_repeat.count;
    // The schedule runs from the press, so late frames never stretch it: firings at 0, 250,
    // 500, 750, then every 125 ms up to the tenth at 1500, then every 60 ms.
    const int k = _repeat.count;
    _repeat.offset += k <= 3 ? 250 : k <= 9 ? 125 : 60;
    // Subtracts the time already gone: a second firing 20 ms late, at 270, waits 230 ms for the
    // third at 500.
    const double wait = _repeat.start + _repeat.offset - _services.clock.now();
    // Armed before the click goes out, so a handler that releases or removes the key can cancel
    // it. The other way round, the repeat would be set on a key just let go.
    _repeat.timer = _services.timers.after(
        wait,
        [this, life = _life] {
            if (life != _life) return;
            _repeat.timer = 0;
            fireRepeat();
        },
        weak_from_this());
    dispatchEvent(MonoKeyEvent::onClick);
}

void MonoKey::stopTimers() {
    Timers& timers = _services.timers;
    timers.cancel(_longPressTimer);
    timers.cancel(_repeat.timer);
    timers.cancel(_flashTimer);
    _longPressTimer = _repeat.timer = _flashTimer = 0;
}

void MonoKey::select(bool on) {
    _selected = on;
    update();
}

void MonoKey::onClick() {
    const auto self = shared_from_this();
    Event e;
    e.currentTarget = this;
    dispatchEvent(MonoKeyEvent::onClick, e);
}

void MonoKey::flash() {
    if (!_graphics || _isMouseOver) return;
    Timers& timers = _services.timers;
    // A second flash restarts the 120 ms instead of being cut short by the first timer.
    timers.cancel(_flashTimer);
    drawPressed();
    _flashTimer = timers.after(
        kFlashMs,
        [this, life = _life] {
            if (life != _life) return;
            _flashTimer = 0;
            if (!_graphics || _isMouseOver) return;
            tint(brightness());
            drawInk();
        },
        weak_from_this());
}

Bounds MonoKey::screenRect() const {
    if (!_graphics || !_graphics->group->parent()) return {};
    // Uses the place given to assign, so neither the growing tween nor the enlarged preview
    // changes the result. Without a record or a parent the bounds are the default ones.
    return _graphics->group->parent()->worldTransform().mapBounds(_x, _y, _x + _width, _y + _height);
}

}  // namespace quillet
