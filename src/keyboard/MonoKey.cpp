#include "keyboard/MonoKey.hpp"

#include <cmath>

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

Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 255};
}

}  // namespace

MonoKey::MonoKey(KeyServices& services, const GroupPtr& parent, double x, double y, double width,
                 double height, std::string_view characters)
    : x(x), y(y), width(width), height(height), _services(services) {
    assign(parent, x, y, width, height, characters);
}

void MonoKey::assign(const GroupPtr& parent, double kx, double ky, double w, double h,
                     std::string_view keyString) {
    ++_life;
    x = kx;
    y = ky;
    width = w;
    height = h;
    characters = keyString;
    character = characters.empty() ? std::string() : _services.utf8.sub(characters, 1, 1);
    custom = selectable = selected = interval = lock = false;
    _scale = delay = originalDelay = 0;
    _isMouseOver = false;
    timer = _flashTimer = 0;
    _intervalCounter = 0;
    removed = false;
    imagePath.clear();
    onLongPress = nullptr;
    onRemoved = nullptr;
    _ink = Color{255, 255, 255};

    graphics = _services.pool.take();
    if (!graphics && _services.reclaim) {
        _services.reclaim();
        graphics = _services.pool.take();
    }
    if (!graphics) {
        ++_services.starved;
        return;
    }

    KeyGraphics& g = *graphics;
    if (parent) parent->insert(g.group);
    // The group's origin is the middle of the key's bottom edge, so that it grows upward.
    g.group->x = x + width / 2;
    g.group->y = y + height;
    g.group->xScale = 1;
    g.group->rotation = 0;
    g.group->alpha = 1;

    RectShape& face = *g.bg;
    face.setSize(width, height);
    face.pivotX = 0.5;
    face.pivotY = 1;
    face.x = face.y = 0;
    face.xScale = face.yScale = 1;
    face.alpha = 1;
    face.isVisible = true;

    TextObject& glyph = *g.text;
    glyph.setText(character);
    glyph.pivotX = glyph.pivotY = 0;
    glyph.xScale = glyph.yScale = 1;
    glyph.alpha = 1;
    glyph.isVisible = true;
    place(height / 3);

    g.group->yScale = 0.001;
    g.group->isVisible = false;
    tint(1);
}

MonoKey::~MonoKey() {
    onRemoved = nullptr;
    removeSelf();
}

void MonoKey::place(double size) {
    TextObject& glyph = *graphics->text;
    glyph.setSize(size);
    const auto env = _services.textEnvironment;
    const double h = TextHelper::getBoundsFromText(glyph, env).height;
    TextHelper::positionText(glyph, -width / 2, -height + height / 2 - h / 2, env);
    originalTextY = glyph.y;
    centreGlyph();
}

void MonoKey::centreGlyph() {
    TextObject& glyph = *graphics->text;
    glyph.x = std::round(-glyph.width() * glyph.xScale / 2);
    glyph.y = originalTextY;
}

void MonoKey::toUpperCase() {
    if (!graphics || !imagePath.empty()) return;
    if (!custom) {
        graphics->text->setText(_services.utf8.upper(character));
        graphics->text->setSize(height / 3);
    }
    centreGlyph();
}

void MonoKey::toLowerCase() {
    if (!graphics || !imagePath.empty()) return;
    if (!custom) {
        // Small letters are drawn larger than capitals.
        graphics->text->setText(_services.utf8.lower(character));
        graphics->text->setSize(height / 2.5);
    }
    centreGlyph();
}

void MonoKey::setLabel(const std::string& label, double size) {
    if (!graphics) return;
    graphics->text->setText(label);
    place(size);
}

void MonoKey::tint(double brightness) {
    if (!graphics) return;
    const Color c = *_services.color;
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
    for (int step = 1; brightness > 1 && !readable() && step <= 40; ++step)
        _ink = face(brightness + 0.05 * step, top, bottom);
    if (!_isMouseOver || selectable) graphics->bg->setGradient(top, bottom);
    if (!_isMouseOver) drawInk();
}

void MonoKey::updateColors(double brightness) {
    tint(brightness);
}

void MonoKey::drawInk() {
    graphics->text->setTextColor(_ink);
    if (graphics->image) graphics->image->tint = _ink;
}

void MonoKey::drawPressed() {
    graphics->bg->setFillColor(kPressedFace);
    graphics->text->setTextColor(kPressedInk);
    if (graphics->image && !selectable) graphics->image->tint = kPressedInk;
}

void MonoKey::loadImage(const std::string& path, double scale) {
    if (!graphics) return;
    imagePath = path;
    graphics->text->setText("");
    if (graphics->image) graphics->image->removeSelf();
    graphics->image = _services.display.makeImage(graphics->group, path);
    ImageObject& img = *graphics->image;
    const double ih = img.height() > 0 ? img.height() : 1;
    img.xScale = img.yScale = height * scale / ih;
    img.pivotX = img.pivotY = 0.5;
    img.x = 0;
    img.y = -height / 2;
    img.tint = _ink;
}

void MonoKey::animateIn(double delayMs) {
    delay = delayMs;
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
    TweenSettings s{.time = 140, .delay = delay - 100, .transition = Easing::InExpo};
    s.onUpdate = [this, life = _life] {
        if (life == _life) update();
    };
    tw.to(shared_from_this(), {{&MonoKey::_scale, 0}}, std::move(s));
}

void MonoKey::animateOutAndDestroy(double delayMultiplier) {
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*this);
    TweenSettings s{.time = 100, .delay = delayMultiplier * delay - 100, .transition = Easing::InExpo};
    s.onUpdate = [this, life = _life] {
        if (life == _life) update();
    };
    s.onComplete = [this, life = _life] {
        if (life != _life) return;
        const auto self = shared_from_this();  // giving back may let go of the key
        removeSelf();
    };
    tw.to(shared_from_this(), {{&MonoKey::_scale, 0}}, std::move(s));
}

void MonoKey::update() {
    if (!graphics) return;
    Group& group = *graphics->group;
    if (_scale > 0.01) {
        group.yScale = _scale;
        group.isVisible = true;
    } else {
        group.isVisible = false;
    }
    if (selectable) {
        // The shift key keeps its shade while pressed.
        tint(brightness());
        drawInk();
    }
}

void MonoKey::removeSelf() {
    if (removed) return;
    removed = true;
    Timers& timers = _services.timers;
    timers.cancel(timer);
    timers.cancel(_flashTimer);
    timer = _flashTimer = 0;
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*this);
    if (graphics) {
        // The record goes to another key next; nothing of this one may keep moving it.
        tw.removeTweens(*graphics->bg);
        tw.removeTweens(*graphics->text);
        _services.pool.give(std::move(graphics));
        graphics.reset();
    }
    if (auto fn = onRemoved) fn(*this);
}

void MonoKey::mouseOver() {
    if (!graphics) return;
    if (_isMouseOver) {
        update();
        return;
    }
    Timers& timers = _services.timers;
    if (!custom && _services.utf8.len(characters) > 1 && !timer) {
        // The timer's owner is the key: it never runs once the key is gone.
        timer = timers.after(
            kLongPressMs,
            [this, life = _life] {
                if (life != _life) return;
                const auto self = shared_from_this();
                timer = 0;
                if (onLongPress) onLongPress(*this);
            },
            weak_from_this());
    }
    graphics->group->toFront();
    if (!custom) {
        // The preview stands above the finger.
        graphics->bg->xScale = 1.8;
        graphics->bg->yScale = 2.4;
        graphics->text->y = -height - 0.6 * height;
    }
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*graphics->bg);
    tw.removeTweens(*graphics->text);
    timers.cancel(_flashTimer);
    _flashTimer = 0;
    _isMouseOver = true;
    drawPressed();
    if (interval && custom) {
        _intervalCounter = 0;
        _repeatStart = _services.clock.now();
        _repeatOffset = 0;
        fireRepeat();
        if (!graphics) return;
    }
    update();
}

void MonoKey::mouseOut() {
    if (!_isMouseOver) return;
    _services.timers.cancel(timer);
    timer = 0;
    _isMouseOver = false;
    if (!graphics) return;
    graphics->text->xScale = graphics->text->yScale = 1;
    TimeWarp& tw = _services.timeWarp;
    const auto weak = weak_from_this();
    const auto redraw = [this, life = _life] {
        if (life == _life) update();
    };
    TweenSettings face{.time = 150, .transition = Easing::OutExpo, .onUpdate = redraw, .owner = weak};
    tw.to(graphics->bg, {{&DisplayObject::xScale, 1}, {&DisplayObject::yScale, 1}}, std::move(face));
    TweenSettings glyph{.time = 100, .transition = Easing::OutExpo, .onUpdate = redraw, .owner = weak};
    tw.to(graphics->text, {{&DisplayObject::y, originalTextY}}, std::move(glyph));
    tint(brightness());
    drawInk();
}

void MonoKey::fireRepeat() {
    const auto self = shared_from_this();
    ++_intervalCounter;
    // The schedule runs from the press, so late frames never stretch it: firings at 0, 250,
    // 500, 750, then every 125 ms up to the tenth at 1500, then every 60 ms.
    const int k = _intervalCounter;
    _repeatOffset += k <= 3 ? 250 : k <= 9 ? 125 : 60;
    const double wait = _repeatStart + _repeatOffset - _services.clock.now();
    timer = _services.timers.after(
        wait,
        [this, life = _life] {
            if (life != _life) return;
            timer = 0;
            fireRepeat();
        },
        weak_from_this());
    dispatchEvent(MonoKeyEvent::onClick);
}

void MonoKey::onClick() {
    const auto self = shared_from_this();
    Event e;
    e.currentTarget = this;
    dispatchEvent(MonoKeyEvent::onClick, e);
}

void MonoKey::flash() {
    if (!graphics || _isMouseOver) return;
    Timers& timers = _services.timers;
    timers.cancel(_flashTimer);
    drawPressed();
    _flashTimer = timers.after(
        kFlashMs,
        [this, life = _life] {
            if (life != _life) return;
            _flashTimer = 0;
            if (!graphics || _isMouseOver) return;
            tint(brightness());
            drawInk();
        },
        weak_from_this());
}

Bounds MonoKey::screenRect() const {
    if (!graphics || !graphics->group->parent()) return {};
    return graphics->group->parent()->worldTransform().mapBounds(x, y, x + width, y + height);
}

}  // namespace quillet
