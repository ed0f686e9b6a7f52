#include "calculator/TotalSum.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "colour/Palette.hpp"
#include "platform/display/Display.hpp"
#include "settings/SettingsManager.hpp"

namespace quillet {

namespace {
constexpr double kCountMs = 120;   // the totals move to their new values
constexpr double kSettleMs = 250;  // the pieces follow the changing widths
constexpr double kSlideInShare = 1.4;
constexpr double kShade = 0.55;  // of the list's colour, the background's
}  // namespace

void TotalSum::Total::showExact() {
    // At rest the exact digits show: a sum past what a double holds keeps every digit.
    text->setText(sum.toString());
    shown = -1;
}

void TotalSum::Total::showNear(double value) {
    const double whole = std::round(value);
    if (whole == shown) return;
    shown = whole;
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", std::max(0.0, whole));
    text->setText(digits);
}

TotalSum::TotalSum(Services services, const GroupPtr& parent)
    : _services(std::move(services)), _S(_services.rowHeight), _W(_services.screenWidth) {
    Display& d = _services.display;
    _group = d.makeGroup(parent);
    _group->name = "totalSum";
    _bg = d.makeRect(_group, _W, _S);
    _bg->pivotX = _bg->pivotY = 0;
    _totals = d.makeGroup(_group);
    _totals->x = _W - _S / 3;
    _totals->y = _S / 2;
    const auto box = [&](const char* file) {
        ImageObjectPtr image = d.makeImage(_totals, file);
        image->setSize(_S / 1.5, _S / 1.5);
        image->pivotX = 0;
        return image;
    };
    const auto total = [&] {
        TextObjectPtr text =
            d.makeText(_totals, "0", _services.font, std::round(1.4 * _services.rowTextSize));
        text->pivotX = 0;
        return text;
    };
    _emptyBox = box("images/checkempty.png");
    _open.text = total();
    _filledBox = box("images/checkfilled.png");
    _completed.text = total();
    moveBar();
    layout(false);
}

TotalSum::~TotalSum() {
    _services.timeWarp.removeTweens(*_motion);
    _group->removeSelf();
}

bool TotalSum::enabled() const {
    return _services.settings.get(Setting::calculator) == 1;
}

void TotalSum::moveBar() {
    _group->y = _services.usableHeight - _motion->procent * _S;
    _group->isVisible = _motion->procent > 0;
}

void TotalSum::layout(bool animate) {
    const double gap = _S / 8, box = _S / 1.5;
    const double wc = _completed.text->width(), wo = _open.text->width();
    // Right to left from the ticked total, whose left edge is the reference.
    const double completedX = -wc;
    const double filledX = completedX - gap - box;
    const double openX = filledX - gap - wo;
    const double emptyX = openX - gap - box;
    const auto place = [animate](DisplayObject& piece, double x) {
        piece.x = animate ? piece.x + (x - piece.x) / 2 : x;
    };
    place(*_completed.text, completedX);
    place(*_filledBox, filledX);
    place(*_open.text, openX);
    place(*_emptyBox, emptyX);
    const double room = _W - 1.15 * _S;
    const double width = -emptyX;
    const double scale = width > room ? room / width : 1;
    _totals->xScale = _totals->yScale = scale;
}

void TotalSum::follow(TweenPtr& running, TweenPtr next) {
    if (running) _services.timeWarp.cancel(running);
    running = std::move(next);
}

namespace {
// A sum of many numbers: those that fit a machine word are added up in one, which goes into the
// whole number only before it could overflow; longer ones go there at once.
class Adder {
public:
    void add(const std::string& digits) {
        if (digits.size() > kShort) {
            _sum.addDigits(digits);
            return;
        }
        std::int64_t value = 0;
        for (const char c : digits)
            if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
        _word += value;
        if (_word >= kFlush) flush();
    }
    WholeNumber take() {
        flush();
        return std::move(_sum);
    }

private:
    static constexpr std::size_t kShort = 18;                          // below 10^18
    static constexpr std::int64_t kFlush = 8'000'000'000'000'000'000;  // + 10^18 still fits
    void flush() {
        _sum.addClamped(_word);
        _word = 0;
    }
    WholeNumber _sum;
    std::int64_t _word = 0;
};

constexpr std::size_t kAhead = 16;  // items ahead whose nodes are fetched; their numbers at a quarter

void prefetchNode(const ListNode* node) {
#if defined(__GNUC__)
    if (!node) return;
    __builtin_prefetch(&node->completed);
    __builtin_prefetch(&node->numbers);
#else
    (void)node;
#endif
}

void prefetchNumbers(const ListNode* node) {
#if defined(__GNUC__)
    if (node && node->numbers && !node->numbers->empty()) __builtin_prefetch(node->numbers->data());
#else
    (void)node;
#endif
}
}  // namespace

void TotalSum::updateValue(bool animate) {
    Adder open, completed;
    if (const ListNodePtr list = _services.openList(); list && list->data) {
        const std::vector<ListNodePtr>& items = *list->data;
        const std::size_t n = items.size();
        for (std::size_t i = 0; i < n; ++i) {
            // The nodes lie all over memory: the ones a few steps on are asked for early, so
            // that a long list is counted at the speed of its reading, not of its waits.
            if (i + kAhead < n) prefetchNode(items[i + kAhead].get());
            if (i + kAhead / 4 < n) prefetchNumbers(items[i + kAhead / 4].get());
            const ListNode* item = items[i].get();
            if (!item || !item->numbers) continue;
            Adder& total = item->isCompleted() ? completed : open;
            for (const NumberEntry& e : *item->numbers) total.add(e.value);
        }
    }
    _open.sum = open.take();
    _completed.sum = completed.take();
    TimeWarp& tw = _services.timeWarp;
    follow(_count, nullptr);
    follow(_settle, nullptr);
    if (!animate || !enabled()) {
        _motion->open = _open.sum.approximate();
        _motion->completed = _completed.sum.approximate();
        _open.showExact();
        _completed.showExact();
        layout(false);
        return;
    }
    TweenSettings count{.time = kCountMs, .transition = Easing::InOutSine, .owner = _alive};
    count.onUpdate = [this] {
        _open.showNear(_motion->open);
        _completed.showNear(_motion->completed);
    };
    count.onComplete = [this] {
        _open.showExact();
        _completed.showExact();
    };
    _count =
        tw.to(_motion,
              {{&Motion::open, _open.sum.approximate()}, {&Motion::completed, _completed.sum.approximate()}},
              std::move(count));
    TweenSettings settle{.time = kSettleMs, .owner = _alive};
    settle.onComplete = [this] { layout(false); };
    _settle = tw.during(_motion, std::move(settle), [this](double) { layout(true); });
}

TweenPtr TotalSum::animateIn(double delay) {
    if (_animated || !enabled()) return nullptr;
    const ListNodePtr list = _services.openList();
    const Color c = Palette::color(list && list->color ? *list->color : Palette::kNeutral);
    _bg->setFillColor(c.scaled(kShade).withAlpha(255));
    _animated = true;
    TweenSettings slide{.time = kSlideInShare * _services.listAnimationMs,
                        .delay = delay,
                        .transition = Easing::InOutExpo,
                        .owner = _alive};
    slide.onUpdate = [this] { moveBar(); };
    follow(_slide, _services.timeWarp.to(_motion, {{&Motion::procent, 1}}, std::move(slide)));
    updateValue(false);
    return _slide;
}

TweenPtr TotalSum::animateOut(double delay) {
    // Also with the setting off: a bar still shown when it was switched off goes with its list.
    if (!_animated) return nullptr;
    _animated = false;
    TweenSettings slide{
        .time = _services.listAnimationMs, .delay = delay, .transition = Easing::InOutExpo, .owner = _alive};
    slide.onUpdate = [this] { moveBar(); };
    follow(_slide, _services.timeWarp.to(_motion, {{&Motion::procent, 0}}, std::move(slide)));
    return _slide;
}

void TotalSum::updateColor(Color listColor) {
    if (_motion->procent > 0) _bg->setFillColor(listColor.scaled(kShade).withAlpha(255));
}

Json TotalSum::describe() const {
    return {{"shown", _animated},
            {"share", _motion->procent},
            {"open", openText()},
            {"completed", completedText()},
            {"scale", _totals->xScale}};
}

}  // namespace quillet
