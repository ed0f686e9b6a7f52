#include "list/ListEntries.hpp"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "list/ListViewButton.hpp"

namespace quillet {

ListEntries::ListEntries(ListNodePtr list, RowFactory makeRow)
    : _list(std::move(list)), _makeRow(std::move(makeRow)) {}

void ListEntries::build() {
    _entries.clear();
    if (!_list->data) return;
    _entries.reserve(_list->data->size());
    for (const ListNodePtr& child : *_list->data) {
        if (!child->completed) child->completed = 0;
        _entries.push_back({child, nullptr});
    }
    if (_matches) refilter();
}

const std::shared_ptr<ListViewButton>& ListEntries::row(std::size_t index) {
    ListEntry& e = _entries[index];
    if (!e.row) {
        e.row = _makeRow(e.node);
        e.row->_position = static_cast<int>(index) + 1;
    }
    return e.row;
}

std::size_t ListEntries::indexOf(const ListNode& node) const {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].node.get() == &node) return i;
    return npos;
}

void ListEntries::renumberFrom(std::size_t index) {
    for (std::size_t i = index; i < _entries.size(); ++i)
        if (_entries[i].row) _entries[i].row->_position = static_cast<int>(i) + 1;
}

void ListEntries::countIn(const ListNode& node, int sign) {
    if (node.isCompleted()) _list->completed = _list->completed.value_or(0) + sign;
}

const ListEntry& ListEntries::insert(std::size_t index, ListNodePtr node) {
    index = std::min(index, _entries.size());
    if (!node->completed) node->completed = 0;
    auto& kids = children();
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(index), node);
    _entries.insert(_entries.begin() + static_cast<std::ptrdiff_t>(index), ListEntry{node, nullptr});
    countIn(*node, +1);
    renumberFrom(index + 1);
    if (_matches) {
        for (std::size_t& f : _filtered)
            if (f >= index) ++f;
        if (_matches(*node))
            _filtered.insert(std::lower_bound(_filtered.begin(), _filtered.end(), index), index);
    }
    return _entries[index];
}

ListEntry ListEntries::remove(std::size_t index) {
    ListEntry removed = std::move(_entries[index]);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(index));
    auto& kids = children();
    kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(index));
    countIn(*removed.node, -1);
    renumberFrom(index);
    if (_matches) {
        std::erase(_filtered, index);
        for (std::size_t& f : _filtered)
            if (f > index) --f;
    }
    return removed;
}

bool ListEntries::moveByOne(std::size_t index, int direction) {
    const std::size_t other = direction < 0 ? index - 1 : index + 1;
    if (direction == 0 || index >= _entries.size() || (direction < 0 && index == 0) ||
        other >= _entries.size())
        return false;
    std::swap(_entries[index], _entries[other]);
    std::swap(children()[index], children()[other]);
    for (const std::size_t i : {index, other})
        if (_entries[i].row) _entries[i].row->_position = static_cast<int>(i) + 1;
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
    ListNode& node = *_entries[index].node;
    if (node.isCompleted() == ticked) return false;
    if (!ticked) countIn(node, -1);  // counted while it is still ticked
    node.completed = ticked ? 1 : 0;
    if (ticked) countIn(node, +1);
    return true;
}

void ListEntries::untickAllExcept(const ListNode& keep) {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].node.get() != &keep) tick(i, false);
}

bool ListEntries::allTicked() const {
    return _list->completed.value_or(0) == static_cast<std::int64_t>(_entries.size());
}

void ListEntries::reorder(const std::vector<std::size_t>& order) {
    std::vector<ListEntry> next;
    next.reserve(_entries.size());
    for (const std::size_t i : order) next.push_back(std::move(_entries[i]));
    _entries = std::move(next);
    // Child i is entry i: the children move in the same order, touching no node (a long list's
    // nodes lie far apart).
    auto& kids = children();
    std::vector<ListNodePtr> nextKids;
    nextKids.reserve(kids.size());
    for (const std::size_t i : order) nextKids.push_back(std::move(kids[i]));
    kids = std::move(nextKids);
    renumberFrom(0);
    if (_matches) refilter();
}

void ListEntries::sort(const std::function<bool(const ListNode&, const ListNode&)>& before) {
    std::vector<std::size_t> order(_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return before(*_entries[a].node, *_entries[b].node);
    });
    reorder(order);
}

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
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_matches(*_entries[i].node)) _filtered.push_back(i);
}

std::optional<std::string> ListEntries::fault(bool countTicks) const {
    std::ostringstream out;
    const std::size_t kids = _list->childCount();
    if (kids != _entries.size()) {
        out << _entries.size() << " entries for " << kids << " children";
        return out.str();
    }
    std::int64_t done = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const ListEntry& e = _entries[i];
        if (e.node != (*_list->data)[i]) out << "entry " << i + 1 << " is not child " << i + 1 << "; ";
        if (e.row && e.row->position() != static_cast<int>(i) + 1)
            out << "row " << i + 1 << " numbered " << e.row->position() << "; ";
        if (e.row && e.row->node() != e.node) out << "row " << i + 1 << " shows another node; ";
        done += e.node->isCompleted() ? 1 : 0;
    }
    if (countTicks && done != _list->completed.value_or(0))
        out << "completed " << _list->completed.value_or(0) << " for " << done << " ticked; ";
    for (std::size_t k = 0; k < _filtered.size(); ++k)
        if (_filtered[k] >= _entries.size() || (k > 0 && _filtered[k] <= _filtered[k - 1]))
            out << "filter out of order at " << k + 1 << "; ";
    const std::string text = out.str();
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace quillet
