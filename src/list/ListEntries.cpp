/*
 * Keeps a sparse set of rows, sorted by index, beside a list node's children, so that an entry's
 * row is found by binary search and need not exist. insert() and remove() edit the children first,
 * then shift and renumber the rows behind that point and correct the completed count and the
 * filter's indices. reorder() rebuilds rows and filter for the new order. An index taken before
 * such a change may name another entry after it.
 */
#include "list/ListEntries.hpp"

#include <algorithm>
#include <new>
#include <numeric>
#include <sstream>

#include "list/ListViewButton.hpp"

namespace quillet {

RowBlocks::~RowBlocks() {
    for (void* block : _spare) ::operator delete(block);
}

// No size is known until the first block comes back, so the first calls go to operator new; later,
// only requests of the kept size are served from the spares.
void* RowBlocks::take(std::size_t bytes) {
    if (bytes == _bytes && !_spare.empty()) {
        void* block = _spare.back();
        _spare.pop_back();
        return block;
    }
    return ::operator new(bytes);
}

// The first block returned fixes the size kept. At most 32 wait as spares, and the constructor
// reserved that room, so push_back does not allocate while memory is being freed.
void RowBlocks::giveBack(void* block, std::size_t bytes) {
    if (_bytes == 0) _bytes = bytes;
    if (bytes == _bytes && _spare.size() < kSpare)
        _spare.push_back(block);
    else
        ::operator delete(block);
}

ListEntries::ListEntries(ListNodePtr list, RowFactory makeRow)
    : _list(std::move(list)), _makeRow(std::move(makeRow)) {}

void ListEntries::build() {
    _rows.clear();
    if (_matches) refilter();
}

const std::vector<ListNodePtr>& ListEntries::nodes() const {
    static const std::vector<ListNodePtr> kNone;
    return _list->data ? *_list->data : kNone;
}

// Gives the first held row at or after `index`, which may be a later entry's: with rows for 3, 4
// and 7, asking for 5 finds that of 7. Callers must compare the index before taking it as a match.
std::vector<ListEntries::Held>::iterator ListEntries::heldAt(std::size_t index) {
    return std::lower_bound(_rows.begin(), _rows.end(), index,
                            [](const Held& h, std::size_t i) { return h.index < i; });
}

std::vector<ListEntries::Held>::const_iterator ListEntries::heldAt(std::size_t index) const {
    return std::lower_bound(_rows.begin(), _rows.end(), index,
                            [](const Held& h, std::size_t i) { return h.index < i; });
}

void ListEntries::number(Held& h) {
    h.row->_position = static_cast<int>(h.index) + 1;
}

const ListEntries::RowPtr& ListEntries::row(std::size_t index) {
    auto it = heldAt(index);
    if (it != _rows.end() && it->index == index) return it->row;
    // `it` stays in use across _makeRow, so the factory must not change _rows. The returned
    // reference points into _rows and lasts only until rows are next added or removed.
    Held h{index, _makeRow(node(index))};
    number(h);
    return _rows.insert(it, std::move(h))->row;
}

const ListEntries::RowPtr& ListEntries::liveRow(std::size_t index) const {
    static const RowPtr kNone;
    const auto it = heldAt(index);
    return it != _rows.end() && it->index == index ? it->row : kNone;
}

void ListEntries::releaseOutside(std::size_t first, std::size_t last) {
    // Only this holds a row that nothing else uses; a row held elsewhere stays, so that an entry
    // never gets a second row while the first is still about.
    std::erase_if(
        _rows, [&](const Held& h) { return (h.index < first || h.index > last) && h.row.use_count() == 1; });
}

std::size_t ListEntries::indexOf(const ListNode& node) const {
    const auto& kids = nodes();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == &node) return i;
    return npos;
}

void ListEntries::shiftFrom(std::vector<Held>::iterator it, std::ptrdiff_t by) {
    for (; it != _rows.end(); ++it) {
        it->index = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->index) + by);
        number(*it);
    }
}

void ListEntries::countIn(const ListNode& node, int sign) {
    if (node.isCompleted()) _list->completed = _list->completed.value_or(0) + sign;
}

void ListEntries::insert(std::size_t index, ListNodePtr node) {
    index = std::min(index, size());
    if (!node->completed) node->completed = 0;
    auto& kids = children();
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(index), node);
    countIn(*node, +1);
    shiftFrom(heldAt(index), +1);
    // The filter's indices are raised before the new one joins, or it would be raised too.
    // Inserting a match at 2 turns 1, 2, 4 into 1, 3, 5 and then 1, 2, 3, 5.
    if (_matches) {
        for (std::size_t& f : _filtered)
            if (f >= index) ++f;
        if (_matches(*node))
            _filtered.insert(std::lower_bound(_filtered.begin(), _filtered.end(), index), index);
    }
}

ListEntry ListEntries::remove(std::size_t index) {
    auto& kids = children();
    ListEntry removed{std::move(kids[index]), nullptr};
    kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(index));
    auto it = heldAt(index);
    if (it != _rows.end() && it->index == index) {
        removed.row = std::move(it->row);
        it = _rows.erase(it);
    }
    shiftFrom(it, -1);
    countIn(*removed.node, -1);
    if (_matches) {
        // The removed index must go before the others drop: with 2 and 3 shown and entry 2
        // removed, dropping first would turn 3 into a second 2 and lose both.
        std::erase(_filtered, index);
        for (std::size_t& f : _filtered)
            if (f > index) --f;
    }
    return removed;
}

bool ListEntries::moveByOne(std::size_t index, int direction) {
    const std::size_t n = size();
    // For index 0 going up this wraps round to a huge value, which the next line rejects before it
    // is used.
    const std::size_t other = direction < 0 ? index - 1 : index + 1;
    if (direction == 0 || index >= n || (direction < 0 && index == 0) || other >= n) return false;
    std::swap(children()[index], children()[other]);
    // The two indices are neighbours: their rows, if any, lie side by side and stay in order
    // once swapped.
    const std::size_t low = std::min(index, other), high = std::max(index, other);
    auto it = heldAt(low);
    const bool hasLow = it != _rows.end() && it->index == low;
    // If low has no row, heldAt(low) already points to the first row beyond it, which is high's if
    // there is one.
    const auto highIt = hasLow ? it + 1 : it;
    const bool hasHigh = highIt != _rows.end() && highIt->index == high;
    if (hasLow && hasHigh) {
        std::swap(it->row, highIt->row);
        number(*it);
        number(*highIt);
    } else if (hasLow || hasHigh) {
        Held& h = hasLow ? *it : *highIt;
        h.index = hasLow ? high : low;
        number(h);
    }
    // Being shown follows the node, so the indices change only if just one of the two is shown:
    // with 1 and 4 shown, swapping 1 and 2 gives 2 and 4.
    if (_matches) {
        const bool hasIndex = std::binary_search(_filtered.begin(), _filtered.end(), index);
        const bool hasOther = std::binary_search(_filtered.begin(), _filtered.end(), other);
        if (hasIndex != hasOther) {
            std::replace(_filtered.begin(), _filtered.end(), hasIndex ? index : other,
                         hasIndex ? other : index);
            std::sort(_filtered.begin(), _filtered.end());
        }
    }
    return true;
}

bool ListEntries::tick(std::size_t index, bool ticked) {
    ListNode& n = *node(index);
    if (n.isCompleted() == ticked) return false;
    if (!ticked) countIn(n, -1);  // counted while it is still ticked
    n.completed = ticked ? 1 : 0;
    if (ticked) countIn(n, +1);
    return true;
}

void ListEntries::untickAllExcept(const ListNode& keep) {
    for (std::size_t i = 0; i < size(); ++i)
        if (node(i).get() != &keep) tick(i, false);
}

// True for an empty list without ticks, where 0 equals 0.
bool ListEntries::allTicked() const {
    return _list->completed.value_or(0) == static_cast<std::int64_t>(size());
}

void ListEntries::reorder(const std::vector<std::size_t>& order) {
    // Child i is entry i: the children move in the given order, touching no node (a long list's
    // nodes lie far apart).
    auto& kids = children();
    std::vector<ListNodePtr> nextKids;
    nextKids.reserve(kids.size());
    // The pointers are moved out, so an index given twice would yield a null child.
    for (const std::size_t i : order) nextKids.push_back(std::move(kids[i]));
    kids = std::move(nextKids);
    if (!_rows.empty()) {
        std::vector<Held> moved;
        moved.reserve(_rows.size());
        // Walking the new positions upwards keeps the rows sorted without a sort, and the walk
        // stops once all are found: order 2, 0, 1 with rows for 0 and 2 puts them at 1 and 0.
        for (std::size_t k = 0; k < order.size() && moved.size() < _rows.size(); ++k) {
            const auto it = heldAt(order[k]);
            if (it != _rows.end() && it->index == order[k]) moved.push_back({k, std::move(it->row)});
        }
        _rows = std::move(moved);
        for (Held& h : _rows) number(h);
    }
    if (_matches) refilter();
}

// Sorts indices rather than the children, so that reorder() can carry the rows along with their
// nodes.
void ListEntries::sort(const std::function<bool(const ListNode&, const ListNode&)>& before) {
    const auto& kids = nodes();
    std::vector<std::size_t> order(kids.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(*kids[a], *kids[b]); });
    reorder(order);
}

// `matches` must be callable, as refilter() calls it for each child; clearFilter() is what ends a
// search.
void ListEntries::filter(std::function<bool(const ListNode&)> matches) {
    _matches = std::move(matches);
    refilter();
}

void ListEntries::clearFilter() {
    _matches = nullptr;
    _filtered.clear();
}

void ListEntries::refilter() {
    _filtered.clear();
    const auto& kids = nodes();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (_matches(*kids[i])) _filtered.push_back(i);
}

std::optional<std::string> ListEntries::fault(bool countTicks) const {
    std::ostringstream out;
    const auto& kids = nodes();
    for (std::size_t k = 0; k < _rows.size(); ++k) {
        const Held& h = _rows[k];
        // A row past the last child is reported and skipped, since the checks below read kids at
        // its index.
        if (h.index >= kids.size()) {
            out << "a row for entry " << h.index + 1 << " of " << kids.size() << "; ";
            continue;
        }
        if (k > 0 && h.index <= _rows[k - 1].index)
            out << "rows out of order at entry " << h.index + 1 << "; ";
        if (!h.row) {
            out << "entry " << h.index + 1 << " holds no row; ";
            continue;
        }
        if (h.row->position() != static_cast<int>(h.index) + 1)
            out << "row " << h.index + 1 << " numbered " << h.row->position() << "; ";
        if (h.row->node() != kids[h.index]) out << "row " << h.index + 1 << " shows another node; ";
    }
    std::int64_t done = 0;
    for (const ListNodePtr& child : kids) done += child->isCompleted() ? 1 : 0;
    if (countTicks && done != _list->completed.value_or(0))
        out << "completed " << _list->completed.value_or(0) << " for " << done << " ticked; ";
    for (std::size_t k = 0; k < _filtered.size(); ++k)
        if (_filtered[k] >= kids.size() || (k > 0 && _filtered[k] <= _filtered[k - 1]))
            out << "filter out of order at " << k + 1 << "; ";
    const std::string text = out.str();
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace quillet
