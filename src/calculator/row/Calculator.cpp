/*
 * Lets the user change a number inside a row's text with minus and plus buttons, then writes the
 * result back into the item. open() builds a Session holding the overlay, the count and the screen
 * claim; clicks go through click() to CalculatorCount and on to the result text and the bubble. A
 * touch off the row, the idle timer or close() ends the counting: the text is written at once,
 * while the number flies home and fadeAway() later drops the session. A closing session may
 * overlap a new opening, so callbacks hold their own session weakly and never assume it is the
 * current one.
 */
#include "calculator/row/Calculator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calculator/row/CalculatorBubble.hpp"
#include "foundation/TimeWarp.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/UndoHistory.hpp"
#include "platform/display/Display.hpp"
#include "platform/input/Input.hpp"
#include "sound/SoundManager.hpp"
#include "utils/TextHelper.hpp"

namespace quillet {

// --- the count ---------------------------------------------------------------------------------

CalculatorCount::CalculatorCount(std::string_view digits)
    : _value(WholeNumber::fromDigits(digits)), _result(_value) {}

// Keeps the result equal to the starting value plus the signed change, with the change stored as a
// magnitude and a sign. Returns false when the step was cut off at 0: from 5, a step of -10 gives
// result 0 and change -5.
bool CalculatorCount::add(std::int64_t step) {
    if (_result.addClamped(step)) {
        // Down to 0 and no further: the change is the whole number taken away.
        _change = _value;
        _sign = _value.isZero() ? 0 : -1;
        return false;
    }
    if (step == 0) return true;
    const int stepSign = step > 0 ? 1 : -1;
    const std::uint64_t size =
        step > 0 ? static_cast<std::uint64_t>(step) : std::uint64_t{0} - static_cast<std::uint64_t>(step);
    // First step, or one in the direction of the change so far: the magnitudes add up.
    if (_sign == 0 || _sign == stepSign) {
        _change.addClamped(static_cast<std::int64_t>(size));
        // Against the change but smaller than it: +5 and a step of -3 leave +2, and the sign
        // stays.
        _sign = stepSign;
    } else if (WholeNumber(size) < _change) {
        _change.addClamped(-static_cast<std::int64_t>(size));
    } else {
        // Across 0: what is left of the step is below it, so it fits a machine integer.
        const std::uint64_t before = std::stoull(_change.toString());
        // +5 and a step of -8 leave 3 with the sign turned to -1; a step of -5 leaves 0, whose
        // sign must be 0. The conversion above cannot overflow, as the change is no larger than
        // `size` here.
        _change = WholeNumber(size - before);
        _sign = _change.isZero() ? 0 : stepSign;
    }
    return true;
}

std::string CalculatorCount::changeText() const {
    std::string text = _change.toString();
    if (_sign < 0) text.insert(text.begin(), '-');
    return text;
}

// --- one opening -------------------------------------------------------------------------------

struct Calculator::Session {
    // Weak, as the view and the row may go away while the calculator is open or closing.
    std::weak_ptr<ListView> view;
    std::weak_ptr<ListViewButton> row;
    ListNodePtr node;  // written even when the row is gone by then
    // A copy, so the text around the number stays as it was at opening even if the node's numbers
    // are replaced.
    NumberEntry entry;
    CalculatorCount count;
    bool active = true;     // open and counting; cleared when closing starts
    bool viewHolds = true;  // the view's calculator, until closing hands the screen back
    Timers::Id timer = 0;
    Input::Id touches = 0;
    InputCapture::Claim claim;
    double rowTop = 0, rowBottom = 0;  // the row's band on the screen
    GroupPtr layer;
    RectShapePtr cover;
    TextObjectPtr result;
    std::string shown;                           // the result's digits on screen
    double homeX = 0, homeY = 0, homeScale = 1;  // the number's place in the row
    std::shared_ptr<CalculatorButton> minus, plus;
    std::unique_ptr<CalculatorBubble> bubble;
    // The owner token given to this opening's timers, tweens and listeners. Declared last, it is
    // destroyed before the other members.
    std::shared_ptr<char> alive = std::make_shared<char>();

    explicit Session(const NumberEntry& e) : entry(e), count(e.value) {}
    ~Session() {
        if (layer) layer->removeSelf();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

namespace {
constexpr double kLiftMs = 400;
constexpr Easing kLift = Easing::InOutExpo;
}  // namespace

Calculator::Calculator(Services services) : _services(std::move(services)) {}

Calculator::~Calculator() {
    // The screen goes back with the session's claim; its listener and timer hold it weakly.
    if (_session) _services.lists.services().timers.cancel(_session->timer);
}

bool Calculator::open(ListView& view, ListViewButton& row, double x, double y) {
    // A session that is only closing does not block a new opening; one still counting does,
    // whichever view it belongs to.
    if (isOpen(view) || (_session && _session->active) || !row.hasPatch()) return false;
    const ListNodePtr node = row.node();
    const auto& graphics = row.graphics();
    if (!node || !node->numbers || node->isCompleted()) return false;
    const std::optional<int> index = graphics->calculator()->isInside(x);
    // The plates and the node's numbers are separate lists, so the index is checked against the
    // numbers before use.
    if (!index || static_cast<std::size_t>(*index) >= node->numbers->size()) return false;
    (void)y;  // the row's whole height counts: the view found the row under the point

    ListBrowser& lists = _services.lists;
    const ListServices& ls = lists.services();
    Display& display = ls.display;
    TimeWarp& tw = ls.timeWarp;
    const double S = lists.size, W = lists.W;

    auto s = std::make_shared<Session>((*node->numbers)[static_cast<std::size_t>(*index)]);
    // An earlier session still flying home needs an owner until its fade ends: its callbacks hold
    // it weakly, and its destructor takes the layer off the screen.
    if (_session) _leaving.push_back(std::move(_session));
    _session = s;
    s->view = view.shared_from_this();
    s->row = row.shared_from_this();
    s->node = node;
    const Bounds band = graphics->background()->screenBounds();
    s->rowTop = band.yMin;
    s->rowBottom = band.yMax;

    // The list stands still and takes no touches while the calculator holds the screen.
    view.scrollTo(view.scroll());
    view.endScroll();
    // The session owns the buttons and the buttons own their listeners, so a strong pointer
    // captured there would form a cycle and keep the session alive for good.
    const std::weak_ptr<Session> weak = s;
    // The phone's keys leave a count alone: it ends by a touch off the row or by itself.
    s->claim = _services.capture.claim(InputCapture::Rank::screen, InputCapture::Holder{}, s->alive);
    s->touches = ls.input.addTouchListener(
        [this, weak](const TouchEvent& e) {
            if (auto self = weak.lock()) onTouch(self, e);
        },
        s->alive);

    // Everything stands on a layer at the row's top-left corner, above the rows.
    s->layer = display.makeGroup(display.stage());
    s->layer->y = s->rowTop;
    const BandShades shades = graphics->band();
    // Painted in the row's own shades, the cover hides the row's text under the moving number. It
    // is made first so that the buttons and the number stand above it.
    s->cover = display.makeRect(s->layer, W, S);
    s->cover->pivotX = s->cover->pivotY = 0;
    s->cover->setGradient(shades.top, shades.bottom);
    s->cover->alpha = 0;
    tw.to(s->cover, {{&DisplayObject::alpha, 1}}, TweenSettings{.time = 100, .owner = s->alive});

    const auto makeButton = [&](const char* face, int value, double x0, double delay) {
        auto b = CalculatorButton::make(_services.buttons, face, value);
        s->layer->insert(b->group);
        b->group->x = x0;
        b->group->y = S / 2;
        b->showOn(shades.top, shades.bottom);
        b->addEventListener(
            CalculatorButtonEvent::onClick, s.get(),
            [this, weak](const Event& e) {
                auto self = weak.lock();
                if (self && e.currentTarget)
                    click(self, *static_cast<const CalculatorButton*>(e.currentTarget));
            },
            s->alive);
        b->animateIn(delay);
        return b;
    };
    // With W = 800 and S = 100 the groups are placed at 650 and 750, one button's width apart;
    // plus appears 50 ms after minus.
    s->minus = makeButton("-", -1, W - 1.5 * S, 50);
    s->plus = makeButton("+", 1, W - S / 2, 100);

    // The number lifts out of the text: drawn at twice the row's size, it starts at the size
    // and place it has in the row and grows to full size at the row's left.
    const TextObject& rowText = *graphics->text();
    const double textScale = rowText.xScale;
    const double rowSize = std::round(S / ListBrowser::fontSize);
    s->result = display.makeText(s->layer, s->count.result().toString(), lists.font, 2 * rowSize);
    s->shown = s->result->text();
    s->result->color = rowText.color;
    s->result->shadowColor = rowText.shadowColor;
    s->result->shadowOffset = rowText.shadowOffset;
    s->result->pivotX = 0;
    s->result->pivotY = 0.5;
    // Half undoes the doubled font size: at a text scale of 0.8 this is 0.4, and 2 × 0.4 is again
    // 0.8 of the row's size.
    s->homeScale = 0.5 * textScale;
    // The row's text scales about S / 4, so only the distance from there shrinks: with S = 100,
    // entry.x = 125 and scale 0.8 this is 25 + 100 × 0.8 = 105, plus the text field's offset.
    s->homeX = S / 4 + (s->entry.x - S / 4) * textScale + graphics->textField()->x;
    s->homeY = s->entry.y + s->entry.height / 2;
    s->result->x = s->homeX;
    s->result->y = s->homeY;
    s->result->xScale = s->result->yScale = s->homeScale;
    tw.to(s->result,
          {{&DisplayObject::x, S / 4},
           {&DisplayObject::y, S / 2},
           {&DisplayObject::xScale, 1},
           {&DisplayObject::yScale, 1}},
          TweenSettings{.time = kLiftMs, .transition = kLift, .owner = s->alive});

    s->bubble = std::make_unique<CalculatorBubble>(
        display, tw, s->layer,
        CalculatorBubble::Geometry{W, S, s->rowTop, rowSize, lists.font, ls.textEnvironment}, *lists._color,
        s->alive);
    // Needs the bubble made above. The digits are already on screen, so this first call only gives
    // the bubble a change of 0.
    showResult(*s);
    armTimer(s);
    return true;
}

// Stays true until close() has released the screen claim, slightly longer than isActive().
bool Calculator::isOpen(const ListView& view) const {
    return _session && _session->viewHolds && _session->view.lock().get() == &view;
}

bool Calculator::isActive() const {
    return _session && _session->active;
}

// Restarts the idle countdown. The old timer is cancelled first, so a session has one at most and
// each click buys a full kAutoCloseMs.
void Calculator::armTimer(const std::shared_ptr<Session>& s) {
    Timers& timers = _services.lists.services().timers;
    timers.cancel(s->timer);
    const std::weak_ptr<Session> weak = s;
    s->timer = timers.after(
        kAutoCloseMs,
        [this, weak] {
            if (auto self = weak.lock()) close(self);
        },
        s->alive);
}

void Calculator::click(const std::shared_ptr<Session>& s, const CalculatorButton& button) {
    if (!s->active) return;
    armTimer(s);
    // The button's value gives the direction and its multiplier the size: -1 held long enough for
    // a multiplier of 3 takes away 3 at a time.
    const std::int64_t step = static_cast<std::int64_t>(button.value) * button.multiplier;
    // A step cut off at 0 is silent.
    if (s->count.add(step)) _services.lists.services().sounds.playSound(SoundName::flip, {.pitch = 10});
    showResult(*s);
}

void Calculator::showResult(Session& s) {
    // The digits are set, and drawn again, only when they change.
    std::string digits = s.count.result().toString();
    if (digits != s.shown) {
        s.shown = std::move(digits);
        s.result->setText(s.shown);
    }
    s.bubble->updateValue(s.count.sign(), s.count.change().toString());
}

// Only the end of a touch can close, judged by height alone: lifting anywhere along the row, not
// just on the buttons, keeps the count open.
void Calculator::onTouch(const std::shared_ptr<Session>& s, const TouchEvent& e) {
    if (!s->active || e.phase != TouchPhase::Ended) return;
    // Strictly between the row's edges is on the row: the buttons stand there.
    if (e.y > s->rowTop && e.y < s->rowBottom) return;
    close(s);
}

void Calculator::close() {
    if (_session) close(_session);
}

// Runs once per session however it is reached, because `active` is cleared on the first pass. The
// text is written here, not after the animation, so the item is up to date while the number still
// flies.
void Calculator::close(const std::shared_ptr<Session>& s) {
    if (!s->active) return;
    const ListServices& ls = _services.lists.services();
    TimeWarp& tw = ls.timeWarp;
    s->bubble->animateOut();
    s->active = false;
    ls.input.removeTouchListener(s->touches);
    ls.timers.cancel(s->timer);

    // Closing within the first 400 ms catches the number still growing; dropping that tween lets
    // it turn back from where it is.
    tw.removeTweens(*s->result);
    tw.to(s->result,
          {{&DisplayObject::x, s->homeX},
           {&DisplayObject::y, s->homeY},
           {&DisplayObject::xScale, s->homeScale},
           {&DisplayObject::yScale, s->homeScale}},
          TweenSettings{.time = kLiftMs, .transition = kLift, .owner = s->alive});
    s->minus->animateOut(50);
    s->plus->animateOut(100);

    s->claim.release();
    // Cleared before the text is written, so whatever runs from there on, `wrote` included, finds
    // isOpen() false.
    s->viewHolds = false;

    // Written even unchanged: the number's leading zeros go.
    NodeFields before;
    // The old fields must be taken before the assignment to the text below, or the undo step would
    // hold the new state twice.
    before.text = s->node->text;
    before.color = s->node->color;
    before.numbers = s->node->numbers;
    const auto view = s->view.lock();
    const std::optional<bool> listNumbersBefore = view ? view->node()->hasNumbers : std::nullopt;
    // Joins the scanned text around the number with the new digits: "Buy 007 eggs" raised by one
    // becomes "Buy 8 eggs". The surroundings date from the opening, so an edit made to the text in
    // between would be overwritten.
    s->node->text = s->entry.text1 + s->count.result().toString() + s->entry.text2;
    // The row may show another item by now; then only the node is written.
    if (auto row = s->row.lock(); row && row->node() == s->node) row->updateData();
    // A count is undone as an edit of the text would be.
    if (view && s->node->text != before.text) {
        NodeFields after;
        after.text = s->node->text;
        after.color = s->node->color;
        after.numbers = s->node->numbers;
        TreeStep* step = ls.history.recordChange(StepKind::edit, view->node(), s->node, std::move(before),
                                                 std::move(after));
        if (step) step->listNumbers = {listNumbersBefore, view->node()->hasNumbers};
    }
    if (_services.wrote) _services.wrote();

    const std::weak_ptr<Session> weak = s;
    // Waits for the number's flight. The buttons are gone by then, as the later one ends at 100 +
    // 150 = 250 ms.
    ls.timers.after(
        kLiftMs,
        [this, weak] {
            if (auto self = weak.lock()) fadeAway(self);
        },
        s->alive);
}

void Calculator::fadeAway(const std::shared_ptr<Session>& s) {
    TimeWarp& tw = _services.lists.services().timeWarp;
    const std::weak_ptr<Session> weak = s;
    TweenSettings fade{.time = 150, .owner = s->alive};
    fade.onComplete = [this, weak] {
        // This pointer keeps the session alive while its owner below lets go of it.
        auto self = weak.lock();
        if (!self) return;
        self->layer->removeSelf();
        // The session is in one of two places: still current, or moved to `_leaving` by a newer
        // opening, which must not be reset here.
        if (_session == self) _session.reset();
        std::erase(_leaving, self);
        if (_services.removed) _services.removed();
    };
    tw.to(s->cover, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 150, .owner = s->alive});
    // The number's flight home ends on this same frame: it is left to finish.
    tw.to(s->result, {{&DisplayObject::alpha, 0}}, std::move(fade));
}

// Reports a closing session too, until its fade has ended; after that just `open` as false.
Json Calculator::describe() const {
    if (!_session) return Json{{"open", false}};
    const Session& s = *_session;
    const auto box = [](const CalculatorButton& b) {
        const Bounds r = b.shade()->screenBounds();
        return Json{{"x", std::round(r.xMin)},
                    {"y", std::round(r.yMin)},
                    {"width", std::round(r.xMax - r.xMin)},
                    {"height", std::round(r.yMax - r.yMin)},
                    {"shown", b.isShown()}};
    };
    const std::string change = s.count.changeText();
    // Up to 17 characters, a minus sign included, fit a long long, so std::stoll cannot overflow;
    // a longer change is given as text.
    Json added = change.size() < 18 ? Json(std::stoll(change)) : Json(change);
    return Json{{"open", s.active},
                {"closing", !s.active},
                {"value", s.entry.value},
                {"added", std::move(added)},
                {"result", s.count.result().toString()},
                {"bubbleBelow", s.bubble->isBelowRow()},
                {"minus", box(*s.minus)},
                {"plus", box(*s.plus)}};
}

// Null when there is no session. The pointer reaches into the session, so it must not be kept past
// the fade that ends it; the same holds for resultText() and bubble().
const CalculatorCount* Calculator::count() const {
    return _session ? &_session->count : nullptr;
}

std::shared_ptr<CalculatorButton> Calculator::minusButton() const {
    return _session ? _session->minus : nullptr;
}

std::shared_ptr<CalculatorButton> Calculator::plusButton() const {
    return _session ? _session->plus : nullptr;
}

const TextObject* Calculator::resultText() const {
    return _session ? _session->result.get() : nullptr;
}

const CalculatorBubble* Calculator::bubble() const {
    return _session ? _session->bubble.get() : nullptr;
}

}  // namespace quillet
