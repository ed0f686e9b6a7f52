#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/model/ListNode.hpp"

namespace quillet {

class ListViewButton;

// One entry per child of a shown list: a light record until it first enters the row window, a
// row from then on.
struct ListEntry {
    ListNodePtr node;
    std::shared_ptr<ListViewButton> row;
};

// The entries of one list view, kept in step with the list node. After every operation:
// entry i and child i of the node are the same node; every row's `position` is its entry's
// 1-based index; the node's `completed` counts its completed children. Each operation costs what
// it must: a move by one place touches two entries, a removal or insertion renumbers only the
// rows after it.
class ListEntries {
public:
    using RowFactory = std::function<std::shared_ptr<ListViewButton>(const ListNodePtr& node)>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    ListEntries(ListNodePtr list, RowFactory makeRow);

    // Entries for the node's children, in order; a child without `completed` gets 0.
    void build();

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const ListEntry& operator[](std::size_t index) const { return _entries[index]; }
    const std::vector<ListEntry>& all() const { return _entries; }
    // The row of an entry (0-based), made the first time it is asked for.
    const std::shared_ptr<ListViewButton>& row(std::size_t index);
    std::size_t indexOf(const ListNode& node) const;

    // Inserts the node as entry and child `index` (0-based, at most the size).
    const ListEntry& insert(std::size_t index, ListNodePtr node);
    // Removes entry and child `index`; the returned entry keeps its row.
    ListEntry remove(std::size_t index);
    // Swaps entry `index` with its neighbour above (-1) or below (+1); false when there is none.
    bool moveByOne(std::size_t index, int direction);
    // Puts the entries in a new order: entry k afterwards is the entry at `order[k]` before.
    // `order` must be a permutation of the indices.
    void reorder(const std::vector<std::size_t>& order);
    // A stable sort of the entries (and children) by `before`.
    void sort(const std::function<bool(const ListNode&, const ListNode&)>& before);

    // Ticks (or unticks) the node of entry `index`; the list's count follows. False when the node
    // already was so.
    bool tick(std::size_t index, bool ticked);
    // Unticks every entry but the one of `keep`: a list of single choice holds one tick.
    void untickAllExcept(const ListNode& keep);
    // Every entry is ticked, by the list's count.
    bool allTicked() const;

    // Search: only the entries whose node matches are shown, in list order, until cleared. The
    // operations above keep the filter in step (a removed entry leaves it; an inserted one joins
    // it when it matches).
    void filter(std::function<bool(const ListNode&)> matches);
    void clearFilter();
    bool isFiltered() const { return _matches != nullptr; }
    // The entries the row window is cut from: the filter's while it is active.
    std::size_t shownSize() const { return _matches ? _filtered.size() : _entries.size(); }
    std::size_t shownIndex(std::size_t k) const { return _matches ? _filtered[k] : k; }
    const std::shared_ptr<ListViewButton>& shownRow(std::size_t k) { return row(shownIndex(k)); }

    // What breaks the promises above, if anything: for tests. The settings lists keep no count of
    // their ticks, so the count is checked only when asked.
    std::optional<std::string> fault(bool countTicks) const;

private:
    std::vector<ListNodePtr>& children() { return _list->children(); }
    void renumberFrom(std::size_t index);
    void countIn(const ListNode& node, int sign);
    void refilter();

    ListNodePtr _list;
    RowFactory _makeRow;
    std::vector<ListEntry> _entries;
    std::function<bool(const ListNode&)> _matches;
    std::vector<std::size_t> _filtered;  // indices of the shown entries, ascending
};

}  // namespace quillet
