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

// The memory of a view's rows, kept for the next rows once a row is gone: rows come and go as
// the list scrolls, and a row is destroyed as ever (its weak handles expire), only its block
// stays. Shared by the blocks' allocators, so it lasts as long as the last block.
class RowBlocks {
public:
    RowBlocks() { _spare.reserve(kSpare); }
    ~RowBlocks();
    RowBlocks(const RowBlocks&) = delete;
    RowBlocks& operator=(const RowBlocks&) = delete;

    void* take(std::size_t bytes);
    void giveBack(void* block, std::size_t bytes);

private:
    static constexpr std::size_t kSpare = 32;  // more than a screenful and its margins
    std::size_t _bytes = 0;                    // the one size kept: a row with its control block
    std::vector<void*> _spare;
};

template <class T>
struct RowAllocator {
    using value_type = T;
    explicit RowAllocator(std::shared_ptr<RowBlocks> blocks) : _blocks(std::move(blocks)) {}
    template <class U>
    RowAllocator(const RowAllocator<U>& other) : _blocks(other._blocks) {}
    T* allocate(std::size_t n) { return static_cast<T*>(_blocks->take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { _blocks->giveBack(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RowAllocator<U>& other) const {
        return _blocks == other._blocks;
    }

private:
    template <class U>
    friend struct RowAllocator;
    std::shared_ptr<RowBlocks> _blocks;
};

// A removed entry: its node, and its row if it had one.
struct ListEntry {
    ListNodePtr node;
    std::shared_ptr<ListViewButton> row;
};

// The entries of one list view, kept in step with the list node. Entry i is child i of the node,
// so the entries are the children themselves and opening a list builds nothing per child; rows
// exist for the entries about the row window, and for any other row something still holds (the
// touched, carried, edited or open row), keyed by index.
//
// After every operation: every row's `position` is its entry's 1-based index and it shows its
// entry's node; no entry has two rows; the node's `completed` counts its completed children.
// Each operation costs what it must: a move by one place touches two entries, a removal or
// insertion renumbers only the rows after it.
class ListEntries {
public:
    using RowPtr = std::shared_ptr<ListViewButton>;
    using RowFactory = std::function<RowPtr(const ListNodePtr& node)>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    ListEntries(ListNodePtr list, RowFactory makeRow);

    // Starts over from the node's children: no rows yet, the filter (if any) applied again.
    void build();

    std::size_t size() const { return _list->childCount(); }
    bool empty() const { return size() == 0; }
    const ListNodePtr& node(std::size_t index) const { return (*_list->data)[index]; }
    // The entries' nodes, in order: the node's children (none when it has no `data`).
    const std::vector<ListNodePtr>& nodes() const;
    // The row of an entry (0-based), made when it has none.
    const RowPtr& row(std::size_t index);
    // The row of an entry if it has one, without making it.
    const RowPtr& liveRow(std::size_t index) const;
    std::size_t liveRows() const { return _rows.size(); }
    // Lets go of the rows of the entries outside `first` … `last` (0-based, inclusive) that
    // nothing else holds: they left the screen. A range with `first > last` holds no entry.
    void releaseOutside(std::size_t first, std::size_t last);
    void releaseAll() { releaseOutside(1, 0); }
    // Where the view makes its rows.
    RowAllocator<ListViewButton> rowAllocator() const { return RowAllocator<ListViewButton>(_blocks); }
    std::size_t indexOf(const ListNode& node) const;

    // Inserts the node as entry and child `index` (0-based, at most the size).
    void insert(std::size_t index, ListNodePtr node);
    // Removes entry and child `index`; the returned entry keeps its row, if it had one.
    ListEntry remove(std::size_t index);
    // Swaps entry `index` with its neighbour above (-1) or below (+1); false when there is none.
    bool moveByOne(std::size_t index, int direction);
    // Puts the entries in a new order: entry k afterwards is the entry at `order[k]` before.
    // `order` must be a permutation of the indices.
    void reorder(const std::vector<std::size_t>& order);
    // A stable sort of the entries (and children) by `before`.
    void sort(const std::function<bool(const ListNode&, const ListNode&)>& before);

    // Ticks (or unticks) the node of entry `index`; the list's count follows. False when the node
    // already was so (a node without `completed` is open).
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
    std::size_t shownSize() const { return _matches ? _filtered.size() : size(); }
    std::size_t shownIndex(std::size_t k) const { return _matches ? _filtered[k] : k; }
    const RowPtr& shownRow(std::size_t k) { return row(shownIndex(k)); }

    // What breaks the promises above, if anything: for tests. The settings lists keep no count of
    // their ticks, so the count is checked only when asked.
    std::optional<std::string> fault(bool countTicks) const;

private:
    struct Held {
        std::size_t index;
        RowPtr row;
    };
    std::vector<ListNodePtr>& children() { return _list->children(); }
    std::vector<Held>::iterator heldAt(std::size_t index);
    std::vector<Held>::const_iterator heldAt(std::size_t index) const;
    // Moves the rows from `it` on by `by` places, numbering them again.
    void shiftFrom(std::vector<Held>::iterator it, std::ptrdiff_t by);
    static void number(Held& h);
    void countIn(const ListNode& node, int sign);
    void refilter();

    ListNodePtr _list;
    RowFactory _makeRow;
    std::vector<Held> _rows;  // ascending by index
    std::shared_ptr<RowBlocks> _blocks = std::make_shared<RowBlocks>();
    std::function<bool(const ListNode&)> _matches;
    std::vector<std::size_t> _filtered;  // indices of the shown entries, ascending
};

}  // namespace quillet
