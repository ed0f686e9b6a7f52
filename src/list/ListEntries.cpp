#include "list/ListEntries.hpp"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "list/ListViewButton.hpp"

namespace quillet {

ListEntries::ListEntries(ListNodePtr list, RowFactory makeRow)
    : list_(std::move(list)), makeRow_(std::move(makeRow)) {}

void ListEntries::build() {
    entries_.clear();
    if (!list_->data) return;
    entries_.reserve(list_->data->size());
    for (const ListNodePtr& child : *list_->data) {
        if (!child->completed) child->completed = 0;
        entries_.push_back({child, nullptr});
    }
    if (matches_) refilter();
}

const std::shared_ptr<ListViewButton>& ListEntries::row(std::size_t index) {
    ListEntry& e = entries_[index];
    if (!e.row) e.row = makeRow_(e.node, static_cast<int>(index) + 1);
    return e.row;
}

std::size_t ListEntries::indexOf(const ListNode& node) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].node.get() == &node) return i;
    return npos;
}

void ListEntries::renumberFrom(std::size_t index) {
    for (std::size_t i = index; i < entries_.size(); ++i)
        if (entries_[i].row) entries_[i].row->position = static_cast<int>(i) + 1;
}

void ListEntries::countIn(const ListNode& node, int sign) {
    if (node.isCompleted()) list_->completed = list_->completed.value_or(0) + sign;
}

const ListEntry& ListEntries::insert(std::size_t index, ListNodePtr node) {
    index = std::min(index, entries_.size());
    if (!node->completed) node->completed = 0;
    auto& kids = children();
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(index), node);
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), ListEntry{node, nullptr});
    countIn(*node, +1);
    renumberFrom(index + 1);
    if (matches_) {
        for (std::size_t& f : filtered_)
            if (f >= index) ++f;
        if (matches_(*node))
            filtered_.insert(std::lower_bound(filtered_.begin(), filtered_.end(), index), index);
    }
    return entries_[index];
}

ListEntry ListEntries::remove(std::size_t index) {
    ListEntry removed = std::move(entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    auto& kids = children();
    kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(index));
    countIn(*removed.node, -1);
    renumberFrom(index);
    if (matches_) {
        std::erase(filtered_, index);
        for (std::size_t& f : filtered_)
            if (f > index) --f;
    }
    return removed;
}

bool ListEntries::moveByOne(std::size_t index, int direction) {
    const std::size_t other = direction < 0 ? index - 1 : index + 1;
    if (direction == 0 || index >= entries_.size() || (direction < 0 && index == 0) ||
        other >= entries_.size())
        return false;
    std::swap(entries_[index], entries_[other]);
    std::swap(children()[index], children()[other]);
    for (const std::size_t i : {index, other})
        if (entries_[i].row) entries_[i].row->position = static_cast<int>(i) + 1;
    if (matches_) {
        const bool hasIndex = std::binary_search(filtered_.begin(), filtered_.end(), index);
        const bool hasOther = std::binary_search(filtered_.begin(), filtered_.end(), other);
        if (hasIndex != hasOther) {
            std::replace(filtered_.begin(), filtered_.end(), hasIndex ? index : other,
                         hasIndex ? other : index);
            std::sort(filtered_.begin(), filtered_.end());
        }
    }
    return true;
}

void ListEntries::reorder(const std::vector<std::size_t>& order) {
    std::vector<ListEntry> next;
    next.reserve(entries_.size());
    for (const std::size_t i : order) next.push_back(std::move(entries_[i]));
    entries_ = std::move(next);
    auto& kids = children();
    for (std::size_t i = 0; i < entries_.size(); ++i) kids[i] = entries_[i].node;
    renumberFrom(0);
    if (matches_) refilter();
}

void ListEntries::sort(const std::function<bool(const ListNode&, const ListNode&)>& before) {
    std::vector<std::size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return before(*entries_[a].node, *entries_[b].node);
    });
    reorder(order);
}

void ListEntries::filter(std::function<bool(const ListNode&)> matches) {
    matches_ = std::move(matches);
    refilter();
}

void ListEntries::clearFilter() {
    matches_ = nullptr;
    filtered_.clear();
}

void ListEntries::refilter() {
    filtered_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (matches_(*entries_[i].node)) filtered_.push_back(i);
}

std::optional<std::string> ListEntries::fault(bool countTicks) const {
    std::ostringstream out;
    const std::size_t kids = list_->childCount();
    if (kids != entries_.size()) {
        out << entries_.size() << " entries for " << kids << " children";
        return out.str();
    }
    std::int64_t done = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ListEntry& e = entries_[i];
        if (e.node != (*list_->data)[i]) out << "entry " << i + 1 << " is not child " << i + 1 << "; ";
        if (e.row && e.row->position != static_cast<int>(i) + 1)
            out << "row " << i + 1 << " numbered " << e.row->position << "; ";
        if (e.row && e.row->_data != e.node) out << "row " << i + 1 << " shows another node; ";
        done += e.node->isCompleted() ? 1 : 0;
    }
    if (countTicks && done != list_->completed.value_or(0))
        out << "completed " << list_->completed.value_or(0) << " for " << done << " ticked; ";
    for (std::size_t k = 0; k < filtered_.size(); ++k)
        if (filtered_[k] >= entries_.size() || (k > 0 && filtered_[k] <= filtered_[k - 1]))
            out << "filter out of order at " << k + 1 << "; ";
    const std::string text = out.str();
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace quillet
