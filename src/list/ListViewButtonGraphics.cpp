/*
 * Draws one row from bands, text, check images and edge lines that are built once and refitted by
 * `updateData` to whichever node the row shows. Text and ring colours are chosen for legibility
 * from the band's shades and the text's place, so fills and layout must be settled before
 * `chooseLooks`. `update` carries fold, flash and tick into the shapes, skipping values equal to
 * those last drawn. While a text is edited it keeps its full size behind a clipped window, which
 * `keepInView` scrolls. The tick and flash animations are tweens that hold the drawing weakly.
 */
#include "list/ListViewButtonGraphics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "colour/Palette.hpp"
#include "colour/TextContrast.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListLayout.hpp"
#include "platform/display/Display.hpp"
#include "utils/TextHelper.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

namespace {
// NaN differs from every number and from itself, so a drawn value set to this makes the next
// comparison in `update` redraw.
constexpr double kStale = std::numeric_limits<double>::quiet_NaN();
// The bands darken towards their bottom edge by this share.
constexpr double kBandFall = 0.12;
}  // namespace

ListViewButtonGraphics::ListViewButtonGraphics(const ListLayout& layout, const std::string& font,
                                               const ListServices& services, const ListNodePtr& node)
    : _layout(layout),
      _services(services),
      _drawnScale(kStale),
      _drawnFlash(kStale),
      _drawnCompleted(kStale) {
    Display& d = _services.display;
    const double W = layout.W, S = layout.size;
    // Pivots at the top left let a band cover the row from 0, 0; the thin edge lines are the same
    // shape resized afterwards.
    const auto band = [&](Color c) {
        auto r = std::make_shared<RectShape>(W, S);
        r->pivotX = r->pivotY = 0;
        r->setFillColor(c);
        insert(r);
        return r;
    };
    _flash = band({255, 255, 255, 150});
    _flash->alpha = 0;
    _background = band({});
    _overlay = band({});
    const double textSize = std::round(S / ListBrowser::fontSize);
    _textField = d.makeGroup(nullptr);
    insert(_textField);
    _text = d.makeText(_textField, "", font, textSize);
    // At least one pixel, so small rows keep a shadow: size 80 gives 1, size 140 gives 2.
    _text->shadowOffset = std::max(1.0, std::round(S / 70));
    _information = d.makeText(nullptr, "", font, std::round(S / ListBrowser::fontSize / 1.6));
    insert(_information);
    _shade = band({0, 0, 0, 120});
    _shade->alpha = 0;
    _emptyCheck = d.makeImage(nullptr, "images/checkempty.png");
    _filledCheck = d.makeImage(nullptr, "images/checkfilled.png");
    // An image without height falls back to the row size, which avoids dividing by zero.
    const double ih = _emptyCheck->height() > 0 ? _emptyCheck->height() : S;
    // The box takes 0.57 of the row's height: for size 80 and an image 160 high the scale is
    // 0.285, which draws it 45.6 high.
    _checkScale = S / ih * 0.57;
    for (const auto& img : {_emptyCheck, _filledCheck}) {
        img->xScale = img->yScale = _checkScale;
        // Both images use the empty one's width, so the filled box lies exactly over the empty
        // one.
        img->x = W - S / 8 - _emptyCheck->width() * _checkScale / 2;
        img->y = S / 2;
        insert(img);
    }
    _lowerLine = band({0, 0, 0, 30});
    _lowerLine->setSize(W, 1);
    _lowerLine->y = S - 1;
    _upperLine = band({255, 255, 255, 50});
    _upperLine->setSize(W, 1);
    // Comes last, because it places and colours the parts made above.
    updateData(node);
}

// Needs the object to be held by a shared pointer already, so nothing the constructor calls may
// come here.
std::weak_ptr<ListViewButtonGraphics> ListViewButtonGraphics::weakSelf() {
    return std::static_pointer_cast<ListViewButtonGraphics>(shared_from_this());
}

void ListViewButtonGraphics::fillGradients(int c) {
    const Color base = Palette::color(c);
    // An item's base band is darkened to 0.7 and shows as the bright overlay fades on ticking; its
    // bottom edge comes to 0.7 * 0.88 = 0.616 of the colour. `_type` must be set before this runs.
    const double f = _type == NodeKind::checkbox ? 0.7 : 1.0;
    _background->setGradient(base.scaled(f), base.scaled(f * (1 - kBandFall)));
    _overlay->setGradient(base, base.scaled(1 - kBandFall));
}

namespace {
// What the looks of a row are chosen from: the top shades of its open and done bands, and where
// its text and its check box's ring lie on them (shares of the row's height).
struct LooksKey {
    Color open, done;
    double top, bottom, ringTop;
    // The comparison is exact, down to the doubles, so a slightly different text height makes a
    // new entry.
    bool operator==(const LooksKey&) const = default;
};
struct Looks {
    TextLook open, done;
    // The opacity of the text once it is fully faded; the ring colours tint the empty and the
    // filled box.
    double doneAlpha;
    Color openRing, doneRing;
};

Looks chooseFor(const LooksKey& k) {
    using namespace TextContrast;
    const auto shades = [&](Color c, double top, double bottom) {
        // The band's shade at a given height: text from 0.25 to 0.75 of the row lies on 0.97 to
        // 0.91 of the top shade.
        return std::pair{c.scaled(1 - kBandFall * top), c.scaled(1 - kBandFall * bottom)};
    };
    Looks out;
    const auto [openTop, openBottom] = shades(k.open, k.top, k.bottom);
    out.open = readableOn({openTop, openBottom});
    const auto [doneTop, doneBottom] = shades(k.done, k.top, k.bottom);
    out.done = readableOn({doneTop, doneBottom});
    out.doneAlpha = fadeOpacity(out.done, 0.5, {doneTop, doneBottom});
    // The check box is a mark, not text: it reaches the faded floor, the ring on the band it shows
    // open, the filled box on the band it shows done.
    const auto ringInk = [&](Color c) {
        // The box is centred on the row, so its lower edge mirrors the upper: 0.215 from the top
        // gives 0.785.
        const auto [top, bottom] = shades(c, k.ringTop, 1 - k.ringTop);
        return readableOn({top, bottom}, kFaded).color;
    };
    out.openRing = ringInk(k.open);
    out.doneRing = ringInk(k.done);
    return out;
}

// The rows of a list share their colours and their text's place, and rows are made afresh as a
// list scrolls: the few looks in use are worked out once, not for every row that enters.
const Looks& looksFor(const LooksKey& key) {
    // Once all 16 places are taken the oldest is overwritten. The returned reference points into
    // this store and may change with a later call, so the caller copies what it needs at once.
    // There is no lock: call it from one thread.
    constexpr std::size_t kKept = 16;
    static std::array<std::pair<LooksKey, Looks>, kKept> kept{};
    static std::size_t count = 0, next = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (kept[i].first == key) return kept[i].second;
    auto& slot = kept[next];
    slot = {key, chooseFor(key)};
    next = (next + 1) % kKept;
    count = std::min(count + 1, kKept);
    return slot.second;
}
}  // namespace

void ListViewButtonGraphics::chooseLooks() {
    // An item shows the bright overlay until ticked, then the darker base band with its text
    // faded; a list shows its base band at full colour, its text faded once every item is done.
    const double S = _layout.size;
    // Reads the fills and the text's place as they are now; a call before either is settled
    // chooses for the wrong background.
    const LooksKey key{
        .open = (_type == NodeKind::checkbox ? *_overlay : *_background).fill.top,
        .done = _background->fill.top,
        .top = std::clamp(_text->y / S, 0.0, 1.0),
        .bottom = std::clamp((_text->y + _text->height() * _text->yScale) / S, 0.0, 1.0),
        .ringTop = std::clamp(0.5 - _emptyCheck->height() * _checkScale / S / 2, 0.0, 1.0),
    };
    const Looks& looks = looksFor(key);
    _openLook = looks.open;
    _doneLook = looks.done;
    _doneAlpha = looks.doneAlpha;
    _emptyCheck->tint = looks.openRing;
    _filledCheck->tint = looks.doneRing;
    _information->color = _openLook.color;
    _information->shadowColor = _openLook.shadow;
    _information->shadowOffset = _text->shadowOffset;
    // The text's own colour and opacity are applied in `update`, which this forces to run its tick
    // step again.
    _drawnCompleted = kStale;
}

void ListViewButtonGraphics::showTextLook(bool done, double fade) {
    const TextLook& look = done ? _doneLook : _openLook;
    _text->color = look.color;
    _text->shadowColor = look.shadow;
    // The fade of a done row goes only as far as keeps its text legible.
    _text->alpha = done ? 1 - (1 - _doneAlpha) * fade : 1;
}

BandShades ListViewButtonGraphics::band() const {
    // Blends the overlay at its present opacity over the base band, so a half-finished tick gives
    // the shades in between.
    BandShades seen{_background->fill.top, _background->fill.bottom};
    if (_overlay->isVisible) {
        seen.top = TextContrast::over(_overlay->fill.top, _overlay->alpha, seen.top);
        seen.bottom = TextContrast::over(_overlay->fill.bottom, _overlay->alpha, seen.bottom);
    }
    return seen;
}

void ListViewButtonGraphics::updateData(const ListNodePtr& node) {
    _data = node ? node : std::make_shared<ListNode>();
    ListNode& n = *_data;
    const bool checkbox = n.isCheckbox();
    // An item with a timer and an id shows no check box; the result is kept so that
    // `setChecksCovered` can bring back only boxes the node really has.
    _checksForNode = checkbox && !(n.timer && n.id);
    _emptyCheck->isVisible = _filledCheck->isVisible = _checksForNode && !_checksCovered;

    _drawnCompleted = kStale;
    _type = n.type ? n.type->kind() : std::nullopt;
    // The drawing may have flashed for another node before.
    _mouseOverAlpha = 0;
    _completed = static_cast<double>(n.completed.value_or(0));
    // The default is written into the node itself, as is a missing count of a group below.
    if (!n.color) n.color = Palette::kNeutral;
    setText(n.text.value_or(""));
    fillGradients(*n.color);
    _overlay->isVisible = checkbox;

    if (n.name && *n.name == "lists") {
        _information->setText(std::to_string(n.childCount()));
        _information->isVisible = true;
    } else if (n.isGroup()) {
        n.children();
        if (!n.completed) n.completed = 0;
        // Reads as done out of all, such as 3/8.
        _information->setText(std::to_string(*n.completed) + "/" + std::to_string(n.childCount()));
        _information->isVisible = true;
    } else {
        _information->isVisible = false;
    }
    placeInformation();
    placeTextField();  // the window ends short of the count placed just now
    // `setText` above chose looks too, but from the previous node's fills; they are chosen again
    // now that the gradients are new.
    chooseLooks();
    // An untick leaves the filled box at a scale of 0.01, which would otherwise carry over to this
    // node.
    _filledCheck->xScale = _filledCheck->yScale = _emptyCheck->xScale;
    updateNumbers();
}

void ListViewButtonGraphics::updateNumbers() {
    // Dropped before the checks, so a node without numbers, or marking switched off, leaves no old
    // plate behind.
    _calculator.reset();
    const ListNode& n = *_data;
    if (!n.numbers || n.numbers->empty() || !_services.marksNumbers || !_services.marksNumbers()) return;
    _calculator = std::make_unique<CalculatorPlate>(_services.display, _textField, *n.numbers, _layout.size,
                                                    Palette::color(n.color.value_or(Palette::kNeutral)));
    // The same left margin and shrink as the text gets in `setText`, to keep the plates with their
    // digits.
    _calculator->scaleWith(_layout.size / 4, _text->xScale);
    _calculator->setVisible(!n.isCompleted());
}

void ListViewButtonGraphics::placeInformation() {
    const auto device = _services.textEnvironment;
    const double S = _layout.size;
    _information->pivotX = 1;
    _information->pivotY = 0;
    // The measured height centres the count: 30 high in a row of 80 starts at 25. The pivot at its
    // right edge keeps it a quarter row from the side however many digits it has.
    const double h = TextHelper::getBoundsFromText(*_information, device).height;
    TextHelper::positionText(*_information, _layout.W - S / 4, S / 2 - h / 2, device);
}

void ListViewButtonGraphics::setText(const std::string& value) {
    const auto device = _services.textEnvironment;
    const double S = _layout.size, W = _layout.W;
    _text->setText(_services.utf8.sub(value, 1, ListBrowser::maxCharacters));
    // Back to full size first, or a text that now fits would keep the shrink of a longer one.
    _text->xScale = _text->yScale = 1;
    // At rest a long text shrinks to fit; edited, it keeps its size and scrolls in its window.
    if (!_windowEnd && _text->width() > 0.75 * W) _text->xScale = _text->yScale = 0.75 * W / _text->width();
    _text->pivotX = _text->pivotY = 0;
    const double h = TextHelper::getBoundsFromText(*_text, device).height;
    TextHelper::positionText(*_text, S / 4, S / 2 - h / 2, device);
    if (_calculator) _calculator->scaleWith(S / 4, _text->xScale);
    placeTextField();
    if (_data) chooseLooks();
}

void ListViewButtonGraphics::showEditing(std::optional<double> windowEnd) {
    // An unchanged window returns early and keeps its scroll; a new one starts at the beginning of
    // the text, which is set again because its shrink depends on the window.
    if (windowEnd == _windowEnd) return;
    _windowEnd = windowEnd;
    _textScroll = 0;
    _keptTo = 0;
    setText(_text->text());
}

// Scrolls just far enough to show the span: in a window of 200, an end at 260 scrolls to 60, and a
// later start at 40 scrolls back to 40. If the span is wider than the window, its end wins.
void ListViewButtonGraphics::keepInView(double from, double to) {
    if (!_windowEnd) return;
    const double width = windowWidth();
    if (to - _textScroll > width)
        _textScroll = to - width;
    else if (from < _textScroll)
        _textScroll = from;
    _keptTo = to;
    placeTextField();
}

// Call only while a window is set. With the text at 20 and the window's end at 380, a count
// beginning at 350 in a row of 80 moves the end to 330, leaving 310.
double ListViewButtonGraphics::windowWidth() const {
    double end = *_windowEnd;
    // A list's count keeps clear of its name as the add button does of an item's text.
    if (_information->isVisible) {
        const Bounds count =
            _information->localTransform().mapBounds(0, 0, _information->width(), _information->height());
        end = std::min(end, count.xMin - _layout.size / 4);
    }
    return std::max(0.0, end - _text->x);
}

void ListViewButtonGraphics::placeTextField() {
    if (!_windowEnd) {
        _textScroll = 0;
        _textField->x = 0;
        _textField->clipTo(std::nullopt);
        return;
    }
    const double left = _text->x;
    const double width = windowWidth();
    // Scrolled no further than the text (its shadow, or the bar after its last letter) reaches:
    // a shortened text comes back into the window.
    const double reach = std::max(_text->width() + _text->shadowOffset, _keptTo);
    // A reach of 260 in a window of 200 allows a scroll of up to 60; a reach of 150 allows none.
    _textScroll = std::clamp(_textScroll, 0.0, std::max(0.0, reach - width));
    // The window stays in its place on the row while the field moves under it.
    _textField->x = -_textScroll;
    // The clip is given in the field's own coordinates, so it shifts against the field's move:
    // text at 20 scrolled by 60 is clipped from 80, which on the row is 20 again.
    _textField->clipTo(Bounds{left + _textScroll, 0, left + _textScroll + width, _layout.size});
}

void ListViewButtonGraphics::setChecksCovered(bool covered) {
    if (covered == _checksCovered) return;
    _checksCovered = covered;
    _emptyCheck->isVisible = _filledCheck->isVisible = _checksForNode && !_checksCovered;
}

void ListViewButtonGraphics::update() {
    // A row folded this far is left as last drawn, and its stale marks wait until it unfolds.
    if (_scale > 0.01) {
        isVisible = true;
        if (_scale != _drawnScale) {
            // The shade deepens as the row folds: at a fold of 0.25 it stands at 0.75.
            _shade->alpha = 1 - _scale;
            _drawnScale = _scale;
        }
        if (_mouseOverAlpha != _drawnFlash) {
            _flash->alpha = _mouseOverAlpha;
            _drawnFlash = _mouseOverAlpha;
        }
        if (_completed != _drawnCompleted) {
            // A group's value is a count and can exceed 1, while opacities must not.
            const double c = std::min(_completed, 1.0);
            _overlay->alpha = 1 - c;
            _filledCheck->alpha = c;
            // An item changes to its done colours half-way through. A group does so when its count
            // equals its number of children, which an empty group, 0 of 0, also meets.
            if (_type == NodeKind::checkbox)
                showTextLook(c >= 0.5, c);
            else
                showTextLook(
                    _type == NodeKind::group && _completed == static_cast<double>(_data->childCount()), 1);
            _drawnCompleted = _completed;
        }
        // Overrides the opacities set above for as long as the tick animation runs, so the filled
        // box is seen growing or shrinking by scale instead of fading.
        if (_isAnimating) {
            _filledCheck->alpha = 1;
            _overlay->alpha = 1;
        }
    }
    if (_calculator) _calculator->setVisible(!_data->isCompleted());
}

void ListViewButtonGraphics::animateToValue(double value, std::function<void()> handler) {
    _isAnimating = true;
    _handler = std::move(handler);
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*_filledCheck);
    auto weak = weakSelf();
    TweenSettings s;
    s.time = 170;
    s.onComplete = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto h = std::move(self->_handler)) h();
        self->_isAnimating = false;
        // The override left both opacities at 1, so the next `update` must apply the real value
        // again.
        self->_drawnCompleted = kStale;
    };
    if (value >= 1) {
        // Grows from almost nothing to the empty box's size; no redraw is needed here, as the
        // flash started below calls `update` for longer than the 170 ms this takes.
        _filledCheck->xScale = _filledCheck->yScale = 0.01;
        s.transition = Easing::OutExpo;
        tw.to(_filledCheck,
              {{&DisplayObject::xScale, _emptyCheck->xScale}, {&DisplayObject::yScale, _emptyCheck->yScale}},
              std::move(s));
        mouseOver();
    } else {
        // Starts at full size even if a growing tick was cut short. No flash runs on this path, so
        // the tween redraws by itself.
        _filledCheck->xScale = _filledCheck->yScale = _emptyCheck->xScale;
        s.transition = Easing::InExpo;
        s.onUpdate = [weak] {
            if (auto self = weak.lock()) self->update();
        };
        tw.to(_filledCheck, {{&DisplayObject::xScale, 0.01}, {&DisplayObject::yScale, 0.01}}, std::move(s));
    }
}

void ListViewButtonGraphics::mouseOver(double delay) {
    TimeWarp& tw = _services.timeWarp;
    // An earlier flash is dropped, or two sets of tweens would pull at the same value.
    tw.removeTweens(*this);
    auto weak = weakSelf();
    const auto redraw = [weak] {
        if (auto self = weak.lock()) self->update();
    };
    auto self = std::static_pointer_cast<ListViewButtonGraphics>(shared_from_this());
    TweenSettings in{.time = 150, .delay = delay};
    in.onUpdate = redraw;
    tw.to(self, {{&ListViewButtonGraphics::_mouseOverAlpha, 1}}, std::move(in));
    // Begins as the rise ends, so a flash lasts 350 ms after its delay.
    TweenSettings out{.time = 200, .delay = delay + 150};
    out.onUpdate = redraw;
    tw.to(self, {{&ListViewButtonGraphics::_mouseOverAlpha, 0}}, std::move(out));
    _flash->toFront();
}

void ListViewButtonGraphics::endMouseOver() {
    _services.timeWarp.removeTweens(*this);
    _mouseOverAlpha = 0;
    // Clears the flash from the screen at once, since no tween is left to redraw it.
    update();
}

}  // namespace quillet
