#include "tools/SearchPass.hpp"

#include <algorithm>

#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "platform/time/Timers.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

SearchPass::SearchPass(ListBrowser& lists) : _lists(lists) {}

SearchPass::~SearchPass() {
    _lists.services().timers.cancel(_endTimer);
}

bool SearchPass::holds(std::string_view text, std::string_view upperQuery, std::string& scratch) {
    if (upperQuery.empty()) return true;
    Utf8::upperInto(text, scratch);
    return scratch.find(upperQuery) != std::string::npos;
}

std::function<bool(const ListNode&)> SearchPass::matcher(std::string_view query) {
    std::string upper;
    Utf8::upperInto(query, upper);
    // The lambda is mutable because it keeps its own buffer from item to item. A node without text
    // is matched as empty text, so it passes only an empty query.
    return [upper = std::move(upper), scratch = std::string()](const ListNode& node) mutable {
        return holds(node.text ? std::string_view(*node.text) : std::string_view(), upper, scratch);
    };
}

void SearchPass::run(ListView& view, const std::string& query, std::function<void()> onEnd) {
    const double S = _lists.size;
    const auto R = static_cast<std::size_t>(_lists.rows);
    // From here an earlier pass can no longer end: its number is stale, its onEnd is overwritten
    // uncalled and its timer is cancelled.
    const std::uint64_t pass = ++_pass;
    _onEnd = std::move(onEnd);
    _lists.services().timers.cancel(_endTimer);
    _endTimer = 0;
    view.setActive(false);

    // What each slot shows before the pass; a slot without a row stands for nothing.
    std::vector<FakeRecord> was;
    // The old nodes must be taken before filter() and releaseWindow() change the window. The flag
    // set for an empty slot is what the second loop reads as hasAlpha.
    was.reserve(R);
    const auto& before = view.windowRows();
    for (std::size_t k = 0; k < R; ++k) {
        if (k < before.size()) {
            was.push_back({before[k]->node()});
            before[k]->endMouseOver();
        } else {
            auto blank = std::make_shared<ListNode>();
            blank->text = "";
            was.push_back({std::move(blank), true});
        }
    }

    view.rememberFilter(query);
    view.entries().filter(matcher(query));
    view.releaseWindow();
    view.scrollTo(0);
    view.layOutFrozen();

    const auto self = view.shared_from_this();
    const std::weak_ptr<ListView> weakView = self;
    const std::weak_ptr<char> alive = _alive;
    const auto& rows = view.windowRows();
    for (std::size_t k = 0; k < R; ++k) {
        // With 8 slots the delays run from 0 to 280 ms, and only slot 7 carries done.
        const double delay = kTurnStep * static_cast<double>(k);
        const bool last = k + 1 == R;
        std::function<void()> done;
        if (last)
            done = [this, alive, pass, weakView] {
                if (alive.lock()) finish(pass, weakView);
            };
        if (k < rows.size()) {
            rows[k]->flip(delay, was[k], std::move(done), nullptr);
            continue;
        }
        if (was[k].hasAlpha) {
            // Nothing before, nothing now: the slot has nothing to turn, but its time still ends
            // the pass when it is the last.
            if (last)
                _endTimer = _lists.services().timers.after(
                    delay + 160,
                    [this, pass, weakView] {
                        _endTimer = 0;
                        finish(pass, weakView);
                    },
                    _alive);
            continue;
        }
        // A stand-in with the old item's id (taking none from the counter) turns to nothing.
        auto blank = std::make_shared<ListNode>();
        blank->text = "";
        blank->id = was[k].node->id;
        if (!blank->id) blank->id.emplace(std::in_place_type<std::int64_t>, 0);
        auto standIn = std::make_shared<ListViewButton>(
            RowParts{_lists.layout(), _lists.rowGraphics(), _lists.functionText(), _lists}, _lists.services(),
            blank, self);
        standIn->settleAt(static_cast<double>(k) * S);
        standIn->fadeTo(0);
        standIn->showGraphics(true);
        _standIns.push_back(standIn);
        const ListViewButton* raw = standIn.get();
        standIn->flip(
            delay, was[k],
            [this, alive, raw, done = std::move(done)] {
                if (!alive.lock()) return;
                dropStandIn(*raw);
                if (done) done();
            },
            nullptr, ListViewButton::FlipSound::silent);
    }
}

void SearchPass::dropStandIn(const ListViewButton& row) {
    const auto it = std::find_if(_standIns.begin(), _standIns.end(),
                                 [&](const std::shared_ptr<ListViewButton>& r) { return r.get() == &row; });
    if (it == _standIns.end()) return;
    (*it)->showGraphics(false);
    _standIns.erase(it);
}

void SearchPass::finish(std::uint64_t pass, const std::weak_ptr<ListView>& view) {
    if (pass != _pass) return;
    if (const auto v = view.lock()) {
        v->thawLayout();
        v->setActive(true);
    }
    // Moved out and cleared before the call: isRunning() is already false inside onEnd, and onEnd
    // may start another run() without its new callback being wiped.
    auto onEnd = std::move(_onEnd);
    _onEnd = nullptr;
    if (onEnd) onEnd();
}

}  // namespace quillet
