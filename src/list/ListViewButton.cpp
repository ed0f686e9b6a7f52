#include "list/ListViewButton.hpp"

#include "colour/Palette.hpp"
#include "colour/PieChart.hpp"
#include "list/ListLayout.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/NumberScan.hpp"
#include "list/UndoHistory.hpp"
#include "platform/Random.hpp"
#include "platform/time/Clock.hpp"
#include "sound/SoundManager.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet {

ListViewButton::ListViewButton(const RowParts& parts, const ListServices& services, const ListNodePtr& node,
                               const std::shared_ptr<ListView>& owner)
    : _parent(owner), _data(node ? node : std::make_shared<ListNode>()), _parts(parts), _services(services) {
    ListNode& n = *_data;
    if (!n.color) n.color = _services.palette.lastColor();
    // In a view that is not the one of all lists the list's colour wins, even over a colour the
    // node already had, so rows made after a recolouring follow their list.
    if (owner && !owner->showsAllLists()) n.color = owner->node()->color;
    if (!n.completed) n.completed = 0;
    // An id is taken just once per node; the item timers are keyed by it, so a second row made for
    // the same node finds the same timer.
    if (!n.id) n.id.emplace(std::in_place_type<std::int64_t>, _services.takeId());
}

ListViewButton::~ListViewButton() {
    if (_graphics) {
        // The edit window is cleared first, because the next row to borrow this drawing would
        // inherit it.
        _graphics->showEditing(std::nullopt);
        _parts.pool.giveBack(*_graphics);
    }
}

void ListViewButton::showGraphics(bool show) {
    if (show) {
        // If the pool lends nothing, the flag stays false and the next call tries again.
        if (!_showGraphics) {
            _graphics = _parts.pool.lend();
            if (_graphics) {
                _graphics->isVisible = false;
                // The window must be set before `updateData`: the text is shrunk to fit or left at
                // full size depending on it.
                _graphics->showEditing(editWindowEnd());
                // Measured before `updateData`, which builds the number plates from the node's
                // numbers.
                measureStoredNumbers();
                _graphics->updateData(_fakeData ? _fakeData->node : _data);
                _showGraphics = true;
                update();
            }
        }
        updatePosition();
    } else if (_showGraphics) {
        // Back in the pool as at rest.
        _graphics->showEditing(std::nullopt);
        _parts.pool.giveBack(*_graphics);
        _graphics.reset();
        _showGraphics = false;
    }
}

void ListViewButton::updatePosition() {
    if (!_showGraphics) return;
    // With a row size of 80, y 200 and fold 0.5, the drawing goes to 160. One full row further
    // down is 240, the same edge at which `update` hangs the open list (200 + 80 * 0.5).
    _graphics->y = _y - _parts.layout.size * (1 - _scale);
    _graphics->x = _x;
}

void ListViewButton::update() {
    if (_showGraphics) {
        ListViewButtonGraphics& g = *_graphics;
        g.foldTo(_scale);
        g.setChecksCovered(_checksCovered);
        if (_fakeData) {
            g.alpha = _fakeData->hasAlpha ? 0 : 1;
            g.showCompleted(static_cast<double>(_fakeData->node->completed.value_or(0)));
        } else {
            g.alpha = _alpha;
            g.showCompleted(static_cast<double>(_data->completed.value_or(0)));
        }
        g.isVisible = true;
        g.update();
    }
    // Done without graphics too, so the open list follows its row even outside the row window.
    if (_list) _list->hangBelow(_y + _parts.layout.size * _scale);
}

double ListViewButton::getContentHeight() const {
    return _scale * _parts.layout.size + (_list ? _list->getContentHeight() : 0);
}

// Toggles the tick. The node's fields are captured before and after, so that the undo history can
// record both sides of the step; a locked node is left as it is.
void ListViewButton::complete() {
    ListNode& n = *_data;
    if (n.locked) return;
    const auto fields = [&] {
        NodeFields f;
        f.completed = n.completed;
        f.completedDate = n.completedDate;
        if (n.id)
            if (const auto it = _services.itemTimers.timers().find(*n.id);
                it != _services.itemTimers.timers().end())
                f.timer = it->second;
        return f;
    };
    NodeFields before = fields();
    const double elapsed = std::max(1.0, _services.clock.now());
    // The floor of 1 keeps the division from zero and the result at 1 or below. Later times give
    // smaller values: 1000 gives 0.001, 2000 gives 0.0005.
    n.completedDate = 1.0 / elapsed;
    auto view = owner();
    const bool ticking = !n.isCompleted();
    // The tick goes through the entries, which keep the list's count of ticks.
    const auto tick = [&] {
        // Without a view, or when the row is not among its entries, the node is written directly.
        if (!view || !view->tick(*this, ticking)) n.completed = ticking ? 1 : 0;
    };
    if (ticking) {
        tick();
        if (n.timer && n.id) _services.itemTimers.removeTimer(*n.id);
        _services.sounds.playSound(SoundName::remove, {.pitch = 3 + 0.6 * _services.random.next()});
        // Asked after the tick has been counted, so the last open item is the one that sets off
        // the animation.
        if (view && view->entries().allTicked() && !view->node()->locked) view->animateComplete();
    } else {
        // The running timer is made again from the value still stored in the node.
        if (n.timer && n.id) _services.itemTimers.addTimer(*n.id, *n.timer, n);
        _services.sounds.playSound(SoundName::remove, {.pitch = 2});
        tick();
    }
    if (_showGraphics) _graphics->animateToValue(static_cast<double>(*n.completed));
    if (view && !view->node()->locked)
        _services.history.recordChange(StepKind::tick, view->node(), _data, std::move(before), fields());
    if (view && n.numbers && !n.numbers->empty()) view->recountTotals();
}

std::shared_ptr<ListView> ListViewButton::open() {
    _services.sounds.playSound(SoundName::click, {.pitch = 8});
    _services.sounds.playSound(SoundName::remove, {.pitch = 1.2});
    if (_data->color) _parts.opening.setColor(*_data->color);
    _list = _parts.opening.createView(_data, shared_from_this());
    mouseOver();
    if (auto view = owner()) view->toFront();
    return _list;
}

// The colour tween comes first in the result, then those of the folding list. `_list` stays set,
// so the row goes on hanging it and counting its height while it folds; `removeSelf` lets it go.
std::vector<TweenPtr> ListViewButton::close() {
    auto view = owner();
    if (view) view->toFront();
    _services.sounds.playSound(SoundName::remove, {.pitch = 1.1});
    const std::optional<int> target =
        view && view->node()->color ? view->node()->color : std::optional<int>(Palette::kNeutral);
    std::vector<TweenPtr> tweens;
    if (_list) tweens = _list->minimize();
    tweens.insert(tweens.begin(), _parts.opening.setColor(target));
    return tweens;
}

void ListViewButton::removeSelf() {
    if (_list) {
        _list->removeSelf();
        _list.reset();
    }
}

// Two halves of 80 ms follow the delay: the row folds to nothing, swaps its content, and unfolds.
// A flip begun while another runs replaces that one's `onComplete`.
void ListViewButton::flip(double delay, std::optional<FakeRecord> fake, std::function<void()> onComplete,
                          std::function<void(ListViewButton&)> onHalfWay, FlipSound sound) {
    TimeWarp& tw = _services.timeWarp;
    _flipComplete = std::move(onComplete);
    _fakeData = std::move(fake);
    if (_showGraphics) _graphics->updateData(_fakeData ? _fakeData->node : _data);
    const double y0 = _y;
    if (_showGraphics) {
        _graphics->endMouseOver();
        tw.removeTweens(*_graphics);
    }
    tw.removeTweens(*this);
    auto self = shared_from_this();
    std::weak_ptr<ListViewButton> weak = self;
    const double S = _parts.layout.size;

    TweenSettings shrink{.time = 80, .delay = delay, .transition = Easing::InSine};
    shrink.onComplete = [weak] {
        if (auto r = weak.lock()) r->switchToRealData();
    };
    tw.to(self, {{foldValue(), 0}}, std::move(shrink));
    TweenSettings down{.time = 80, .delay = delay, .transition = Easing::InSine};
    down.onComplete = [weak, onHalfWay = std::move(onHalfWay)] {
        auto r = weak.lock();
        if (r && onHalfWay) onHalfWay(*r);
    };
    // Moving down half a row with the same time and easing as the fold keeps the middle still: for
    // size 80 at y 200, half folded is y 220 and height 40, still centred on 240.
    tw.to(self, {{yValue(), y0 + S / 2}}, std::move(down));
    tw.to(self, {{foldValue(), 1}},
          TweenSettings{.time = 80, .delay = 80 + delay, .transition = Easing::OutSine});
    tw.to(self, {{yValue(), y0}},
          TweenSettings{.time = 80, .delay = 80 + delay, .transition = Easing::OutSine});
    // The tweens above change bare fields; this one spans the delay and both halves, and puts them
    // on the screen.
    TweenSettings drive{.time = 160 + delay};
    drive.onUpdate = [weak] {
        if (auto r = weak.lock()) {
            r->updatePosition();
            r->update();
        }
    };
    drive.onComplete = [weak] {
        auto r = weak.lock();
        if (r && r->_flipComplete) {
            // Moved into a local first, so the callback may start another flip without overwriting
            // the function being run.
            auto done = std::move(r->_flipComplete);
            done();
        }
    };
    tw.during(self, std::move(drive));
    _flipDelay = delay;
    _flipSound = sound;
    updatePosition();
    update();
}

void ListViewButton::switchToRealData() {
    if (_showGraphics) {
        _graphics->showText();
        _graphics->isVisible = true;
    }
    // The pitch rises with the delay, so rows flipped in turn climb: 0 ms plays at 1, 250 ms at
    // 1.5.
    if (_flipSound == FlipSound::flip)
        _services.sounds.playSound(SoundName::flip, {.pitch = 1 + _flipDelay / 500});
    _fakeData.reset();
    if (_showGraphics) _graphics->updateData(_data);
}

void ListViewButton::mouseOver(double delay) {
    if (_showGraphics) _graphics->mouseOver(delay);
}

void ListViewButton::endMouseOver() {
    if (_showGraphics) _graphics->endMouseOver();
}

bool ListViewButton::hasPatch() const {
    return _showGraphics && _graphics->calculator();
}

void ListViewButton::updateText() {
    // Changes the drawn text alone; the numbers and their plates wait for `updateData`.
    if (_showGraphics) _graphics->setText(_data->text.value_or(""));
}

void ListViewButton::measureStoredNumbers() {
    // Where the numbers stand was measured on the screen that wrote them, which may be another
    // one (a store carried from a phone to a tablet): the row measures them for its own, once.
    if (_numbersMeasured || !_data->numbers || _data->numbers->empty()) return;
    _numbersMeasured = true;
    auto view = owner();
    if (view && !view->showsAllLists()) updateNumberData(_parts.layout, _parts.measure, _services, *_data);
}

void ListViewButton::updateData() {
    auto view = owner();
    if (view && !view->showsAllLists()) updateNumberData(_parts.layout, _parts.measure, _services, *_data);
    updateParentNumber();
    if (_showGraphics) _graphics->updateData(_data);
}

// The reference leads into the node itself, so an edit changes the stored text at once while the
// drawing waits for `updateText` or `updateData`.
std::string& ListViewButton::text() {
    if (!_data->text) _data->text = "";
    return *_data->text;
}

TextObject* ListViewButton::drawnText() {
    // The pointer belongs to the borrowed drawing; do not keep it past the row's leaving the
    // window.
    return _showGraphics ? _graphics->text().get() : nullptr;
}

void ListViewButton::restoreText(const std::string& text) {
    _data->text = text;
    updateData();
}

void ListViewButton::recolour(int colorIndex) {
    _data->color = colorIndex;
    updateData();
}

std::optional<double> ListViewButton::editWindowEnd() const {
    if (!_edited) return std::nullopt;
    const double W = _parts.layout.W, S = _parts.layout.size;
    const auto view = owner();
    const bool addButton = view && !view->showsAllLists();
    // For a width of 400 and a row size of 80 the window ends at 300 beside the add button, and at
    // 380 without it.
    return (addButton ? W - S : W) - S / 4;
}

void ListViewButton::showEditing(bool editing) {
    // Remembered in the row, so a drawing borrowed during the edit gets the window as well.
    _edited = editing;
    if (_showGraphics) _graphics->showEditing(editWindowEnd());
}

void ListViewButton::keepInView(double from, double to) {
    if (_showGraphics) _graphics->keepInView(from, to);
}

BandShades ListViewButton::bandBehindText() const {
    return _graphics ? _graphics->band() : BandShades{};
}

void ListViewButton::updateParentNumber() {
    auto view = owner();
    if (!view) return;
    // Looks through the whole list again, since this row losing its numbers says nothing about the
    // others. Null children are skipped, and a list without data has none.
    bool any = false;
    ListNode& list = *view->node();
    if (list.data)
        for (const auto& c : *list.data)
            if (c && c->numbers && !c->numbers->empty()) any = true;
    list.hasNumbers = any;
}

}  // namespace quillet
