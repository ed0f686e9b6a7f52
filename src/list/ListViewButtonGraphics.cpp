#include "list/ListViewButtonGraphics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/Palette.hpp"
#include "colour/TextContrast.hpp"
#include "list/ListBrowser.hpp"
#include "platform/display/Display.hpp"
#include "utils/TextHelper.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

namespace {
constexpr double kStale = std::numeric_limits<double>::quiet_NaN();
// The bands darken towards their bottom edge by this share.
constexpr double kBandFall = 0.12;
}  // namespace

ListViewButtonGraphics::ListViewButtonGraphics(ListBrowser& browser, const ListServices& services,
                                               const ListNodePtr& node)
    : _browser(browser),
      _services(services),
      _drawnScale(kStale),
      _drawnFlash(kStale),
      _drawnCompleted(kStale) {
    Display& d = _services.display;
    const double W = browser.W, S = browser.size;
    const auto band = [&](Color c) {
        auto r = std::make_shared<RectShape>(W, S);
        r->pivotX = r->pivotY = 0;
        r->setFillColor(c);
        insert(r);
        return r;
    };
    flash = band({255, 255, 255, 150});
    flash->alpha = 0;
    background = band({});
    overlay = band({});
    const double textSize = std::round(S / ListBrowser::fontSize);
    text = d.makeText(nullptr, "", browser.font, textSize);
    text->shadowOffset = std::max(1.0, std::round(S / 70));
    insert(text);
    information = d.makeText(nullptr, "", browser.font, std::round(S / ListBrowser::fontSize / 1.6));
    insert(information);
    shade = band({0, 0, 0, 120});
    shade->alpha = 0;
    emptyCheck = d.makeImage(nullptr, "images/checkempty.png");
    filledCheck = d.makeImage(nullptr, "images/checkfilled.png");
    const double ih = emptyCheck->height() > 0 ? emptyCheck->height() : S;
    _checkScale = S / ih * 0.57;
    for (const auto& img : {emptyCheck, filledCheck}) {
        img->xScale = img->yScale = _checkScale;
        img->x = W - S / 8 - emptyCheck->width() * _checkScale / 2;
        img->y = S / 2;
        insert(img);
    }
    lowerLine = band({0, 0, 0, 30});
    lowerLine->setSize(W, 1);
    lowerLine->y = S - 1;
    upperLine = band({255, 255, 255, 50});
    upperLine->setSize(W, 1);
    updateData(node);
}

std::weak_ptr<ListViewButtonGraphics> ListViewButtonGraphics::weakSelf() {
    return std::static_pointer_cast<ListViewButtonGraphics>(shared_from_this());
}

void ListViewButtonGraphics::fillGradients(int c) {
    const Color base = Palette::color(c);
    const double f = type == NodeKind::checkbox ? 0.7 : 1.0;
    background->setGradient(base.scaled(f), base.scaled(f * (1 - kBandFall)));
    overlay->setGradient(base, base.scaled(1 - kBandFall));
}

void ListViewButtonGraphics::chooseLooks() {
    using namespace TextContrast;
    // The shades of a band's gradient where the text lies, from the top of its box to the bottom.
    const double S = _browser.size;
    const double top = std::clamp(text->y / S, 0.0, 1.0);
    const double bottom = std::clamp((text->y + text->height() * text->yScale) / S, 0.0, 1.0);
    const auto shades = [&](const RectShape& band) {
        const Color c = band.fill.top;
        return std::pair{c.scaled(1 - kBandFall * top), c.scaled(1 - kBandFall * bottom)};
    };
    // An item shows the bright overlay until ticked, then the darker base band with its text
    // faded; a list shows its base band at full colour, its text faded once every item is done.
    const auto [openTop, openBottom] = shades(type == NodeKind::checkbox ? *overlay : *background);
    _openLook = readableOn({openTop, openBottom});
    const auto [doneTop, doneBottom] = shades(*background);
    _doneLook = readableOn({doneTop, doneBottom});
    _doneAlpha = fadeOpacity(_doneLook, 0.5, {doneTop, doneBottom});
    // The check box is a mark, not text: it reaches the faded floor, the ring on the band it shows
    // open, the filled box on the band it shows done.
    const double ringTop = std::clamp(0.5 - emptyCheck->height() * _checkScale / S / 2, 0.0, 1.0);
    const auto ringInk = [&](const RectShape& band) {
        const Color c = band.fill.top;
        return readableOn({c.scaled(1 - kBandFall * ringTop), c.scaled(1 - kBandFall * (1 - ringTop))},
                          kFaded)
            .color;
    };
    emptyCheck->tint = ringInk(type == NodeKind::checkbox ? *overlay : *background);
    filledCheck->tint = ringInk(*background);
    information->color = _openLook.color;
    information->shadowColor = _openLook.shadow;
    information->shadowOffset = text->shadowOffset;
    _drawnCompleted = kStale;
}

void ListViewButtonGraphics::showTextLook(bool done, double fade) {
    const TextLook& look = done ? _doneLook : _openLook;
    text->color = look.color;
    text->shadowColor = look.shadow;
    // The fade of a done row goes only as far as keeps its text legible.
    text->alpha = done ? 1 - (1 - _doneAlpha) * fade : 1;
}

BandShades ListViewButtonGraphics::band() const {
    BandShades seen{background->fill.top, background->fill.bottom};
    if (overlay->isVisible) {
        seen.top = TextContrast::over(overlay->fill.top, overlay->alpha, seen.top);
        seen.bottom = TextContrast::over(overlay->fill.bottom, overlay->alpha, seen.bottom);
    }
    return seen;
}

void ListViewButtonGraphics::updateData(const ListNodePtr& node) {
    data = node ? node : std::make_shared<ListNode>();
    ListNode& n = *data;
    const bool checkbox = n.isCheckbox();
    _checksForNode = checkbox && !(n.timer && n.id);
    emptyCheck->isVisible = filledCheck->isVisible = _checksForNode && !_checksCovered;

    _drawnCompleted = kStale;
    type = n.type ? n.type->kind() : std::nullopt;
    _mouseOverAlpha = 0;
    _completed = static_cast<double>(n.completed.value_or(0));
    if (!n.color) n.color = Palette::kNeutral;
    setText(n.text.value_or(""));
    fillGradients(*n.color);
    overlay->isVisible = checkbox;

    if (n.name && *n.name == "lists") {
        information->setText(std::to_string(n.childCount()));
        information->isVisible = true;
    } else if (n.isGroup()) {
        n.children();
        if (!n.completed) n.completed = 0;
        information->setText(std::to_string(*n.completed) + "/" + std::to_string(n.childCount()));
        information->isVisible = true;
    } else {
        information->isVisible = false;
    }
    placeInformation();
    chooseLooks();
    filledCheck->xScale = filledCheck->yScale = emptyCheck->xScale;
}

void ListViewButtonGraphics::placeInformation() {
    const auto device = _services.textEnvironment;
    const double S = _browser.size;
    information->pivotX = 1;
    information->pivotY = 0;
    const double h = TextHelper::getBoundsFromText(*information, device).height;
    TextHelper::positionText(*information, _browser.W - S / 4, S / 2 - h / 2, device);
}

void ListViewButtonGraphics::setText(const std::string& value) {
    const auto device = _services.textEnvironment;
    const double S = _browser.size, W = _browser.W;
    text->setText(_services.utf8.sub(value, 1, ListBrowser::maxCharacters));
    text->xScale = text->yScale = 1;
    if (text->width() > 0.75 * W) text->xScale = text->yScale = 0.75 * W / text->width();
    text->pivotX = text->pivotY = 0;
    const double h = TextHelper::getBoundsFromText(*text, device).height;
    TextHelper::positionText(*text, S / 4, S / 2 - h / 2, device);
    if (data) chooseLooks();
}

void ListViewButtonGraphics::setChecksCovered(bool covered) {
    if (covered == _checksCovered) return;
    _checksCovered = covered;
    emptyCheck->isVisible = filledCheck->isVisible = _checksForNode && !_checksCovered;
}

void ListViewButtonGraphics::update() {
    if (scale > 0.01) {
        isVisible = true;
        if (scale != _drawnScale) {
            shade->alpha = 1 - scale;
            _drawnScale = scale;
        }
        if (_mouseOverAlpha != _drawnFlash) {
            flash->alpha = _mouseOverAlpha;
            _drawnFlash = _mouseOverAlpha;
        }
        if (_completed != _drawnCompleted) {
            const double c = std::min(_completed, 1.0);
            overlay->alpha = 1 - c;
            filledCheck->alpha = c;
            if (type == NodeKind::checkbox)
                showTextLook(c >= 0.5, c);
            else
                showTextLook(type == NodeKind::group && _completed == static_cast<double>(data->childCount()),
                             1);
            _drawnCompleted = _completed;
        }
        if (_isAnimating) {
            filledCheck->alpha = 1;
            overlay->alpha = 1;
        }
    }
}

void ListViewButtonGraphics::animateToValue(double value, std::function<void()> handler) {
    _isAnimating = true;
    _handler = std::move(handler);
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*filledCheck);
    auto weak = weakSelf();
    TweenSettings s;
    s.time = 170;
    s.onComplete = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto h = std::move(self->_handler)) h();
        self->_isAnimating = false;
        self->_drawnCompleted = kStale;
    };
    if (value >= 1) {
        filledCheck->xScale = filledCheck->yScale = 0.01;
        s.transition = Easing::OutExpo;
        tw.to(filledCheck,
              {{&DisplayObject::xScale, emptyCheck->xScale}, {&DisplayObject::yScale, emptyCheck->yScale}},
              std::move(s));
        mouseOver();
    } else {
        filledCheck->xScale = filledCheck->yScale = emptyCheck->xScale;
        s.transition = Easing::InExpo;
        s.onUpdate = [weak] {
            if (auto self = weak.lock()) self->update();
        };
        tw.to(filledCheck, {{&DisplayObject::xScale, 0.01}, {&DisplayObject::yScale, 0.01}}, std::move(s));
    }
}

void ListViewButtonGraphics::mouseOver(double delay) {
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*this);
    auto weak = weakSelf();
    const auto redraw = [weak] {
        if (auto self = weak.lock()) self->update();
    };
    auto self = std::static_pointer_cast<ListViewButtonGraphics>(shared_from_this());
    TweenSettings in{.time = 150, .delay = delay};
    in.onUpdate = redraw;
    tw.to(self, {{&ListViewButtonGraphics::_mouseOverAlpha, 1}}, std::move(in));
    TweenSettings out{.time = 200, .delay = delay + 150};
    out.onUpdate = redraw;
    tw.to(self, {{&ListViewButtonGraphics::_mouseOverAlpha, 0}}, std::move(out));
    flash->toFront();
}

void ListViewButtonGraphics::endMouseOver() {
    _services.timeWarp.removeTweens(*this);
    _mouseOverAlpha = 0;
    update();
}

}  // namespace quillet
