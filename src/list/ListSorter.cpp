#include "list/ListSorter.hpp"

#include <algorithm>
#include <numeric>

#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/UndoHistory.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet {

void ListSorter::appendLettersKey(std::string_view text, std::string& out) {
    for (const char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
        if (b >= 100) out.push_back(static_cast<char>('0' + b / 100));
        if (b >= 10) out.push_back(static_cast<char>('0' + b / 10 % 10));
        out.push_back(static_cast<char>('0' + b % 10));
    }
}

std::string ListSorter::lettersKey(std::string_view text) {
    std::string out;
    appendLettersKey(text, out);
    return out;
}

double ListSorter::completionKey(const ListNode& item) {
    return static_cast<double>(item.completed.value_or(0)) + item.completedDate.value_or(0);
}

void ListSorter::sort(ListView& view, SortOrder order, int direction) {
    if (!view.isActive()) return;
    view.setActive(false);
    if (_endTimer) _services.timers.cancel(_endTimer);
    _endTimer = 0;

    std::vector<ListNodePtr> shown;
    for (const auto& row : view.windowRows()) {
        shown.push_back(row->node());
        row->endMouseOver();
    }
    view.releaseWindow();

    ListEntries& entries = view.entries();
    const std::size_t n = entries.size();
    std::vector<ListNodePtr> before;
    before.reserve(n);
    // Every key once per item: all letters keys in one buffer, each a view into it.
    std::string letters;
    std::vector<std::pair<std::size_t, std::size_t>> spans(order == SortOrder::name ? n : 0);
    std::vector<double> completion(order == SortOrder::completed ? n : 0);
    for (std::size_t i = 0; i < n; ++i) {
        ListNode& item = *entries[i].node;
        before.push_back(entries[i].node);
        if (!item.completedDate) item.completedDate = 0;
        if (!item.date) item.date = "0";
        if (order == SortOrder::name) {
            const std::size_t from = letters.size();
            appendLettersKey(item.text ? std::string_view(*item.text) : std::string_view(), letters);
            spans[i] = {from, letters.size() - from};
        } else {
            completion[i] = completionKey(item);
        }
    }
    const auto key = [&](std::size_t i) {
        return std::string_view(letters).substr(spans[i].first, spans[i].second);
    };
    std::vector<std::size_t> sorted(n);
    std::iota(sorted.begin(), sorted.end(), 0);
    const bool ascending = direction != 0;
    if (order == SortOrder::name)
        std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
            return ascending ? key(a) < key(b) : key(b) < key(a);
        });
    else
        std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
            return ascending ? completion[a] < completion[b] : completion[b] < completion[a];
        });
    entries.reorder(sorted);
    if (!view.node()->locked) {
        std::vector<ListNodePtr> after;
        after.reserve(n);
        for (const auto& e : entries.all()) after.push_back(e.node);
        _services.history.recordSort(view.node(), std::move(before), std::move(after));
    }

    view.thawLayout();
    view.update();
    view.freezeLayout();

    const auto self = view.shared_from_this();
    const std::weak_ptr<ListView> weakView = self;
    const std::weak_ptr<char> alive = _alive;
    const auto& rows = view.windowRows();
    bool bottomTurns = false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const ListNodePtr was = k < shown.size() ? shown[k] : nullptr;
        if (rows[k]->node() == was) continue;
        const bool bottom = k + 1 == rows.size();
        std::function<void()> done;
        if (bottom) {
            bottomTurns = true;
            done = [this, alive, weakView] {
                if (alive.lock()) finish(weakView);
            };
        }
        std::optional<FakeRecord> fake;
        if (was) fake = FakeRecord{was};
        rows[k]->flip(kTurnStep * static_cast<double>(k + 1), std::move(fake), std::move(done), nullptr);
    }
    if (!bottomTurns) finishAfter(self, kSortRest);
}

void ListSorter::clear(ListView& view) {
    if (view.showsAllLists()) return;
    view.freezeLayout();
    const ListNodePtr& list = view.node();
    const auto self = view.shared_from_this();
    const std::weak_ptr<ListView> weakView = self;
    const std::weak_ptr<char> alive = _alive;
    MonoTimer* itemTimers = &_services.itemTimers;
    const auto& rows = view.windowRows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const ListNode& item = *rows[k]->node();
        auto fake = std::make_shared<ListNode>();
        fake->id = item.id;
        fake->timer = item.timer;
        fake->completed = item.completed;
        fake->text = item.text;
        fake->type = item.type;
        fake->color = item.color ? item.color : list->color;
        std::function<void()> done;
        if (k + 1 == rows.size())
            done = [this, alive, weakView] {
                if (alive.lock()) finish(weakView);
            };
        // A reminder of an item taken off starts again as it shows open.
        auto restart = [alive, itemTimers](ListViewButton& row) {
            ListNode& n = *row.node();
            if (alive.lock() && n.id && n.timer) itemTimers->addTimer(*n.id, *n.timer, n);
        };
        rows[k]->flip(kTurnStep * static_cast<double>(k + 1), FakeRecord{std::move(fake)}, std::move(done),
                      std::move(restart));
    }

    ListEntries& entries = view.entries();
    std::vector<ChangedNode> cleared;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ListNodePtr& node = entries[i].node;
        if (!node->isCompleted()) continue;
        NodeFields before;
        before.completed = node->completed;
        before.completedDate = node->completedDate;
        if (node->id)
            if (const auto it = _services.itemTimers.timers().find(*node->id);
                it != _services.itemTimers.timers().end())
                before.timer = it->second;
        NodeFields after = before;
        after.completed = 0;
        after.timer.reset();
        entries.tick(i, false);
        cleared.push_back({node, std::move(before), std::move(after)});
    }
    for (const auto& e : entries.all()) e.node->completed = 0;
    list->completed = 0;
    if (!list->locked) _services.history.recordClear(list, std::move(cleared));

    if (rows.empty()) finishAfter(self, kClearRest);
    view.setActive(false);
    // The total sum bar of a list of numbers recomputes here once it exists.
}

void ListSorter::finishAfter(const std::shared_ptr<ListView>& view, double ms) {
    const std::weak_ptr<ListView> weakView = view;
    _endTimer = _services.timers.after(
        ms,
        [this, weakView] {
            _endTimer = 0;
            finish(weakView);
        },
        _alive);
}

void ListSorter::finish(const std::weak_ptr<ListView>& view) {
    const auto v = view.lock();
    if (!v) return;
    v->thawLayout();
    v->setActive(true);
}

}  // namespace quillet
