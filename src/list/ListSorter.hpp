#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "list/ListServices.hpp"
#include "platform/time/FrameTicker.hpp"
#include "platform/time/Timers.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class ListView;

enum class SortOrder { name, completed };

// Sorting the open list by its items' text or completion, and taking off all its check marks.
// Both change the list in place and show it by turning the visible rows over one after another,
// each showing its old content until it folds; the view refuses input until the last has turned.
// Each is a step of the undo history.
class ListSorter {
public:
    static constexpr double kTurnStep = 40;    // ms between the turns of neighbouring rows
    static constexpr double kSortRest = 400;   // when the bottom row has nothing to turn
    static constexpr double kClearRest = 600;  // when no row is visible

    // Items whose keys are made in one frame; a shorter list is sorted at once.
    static constexpr std::size_t kKeysPerFrame = 25000;

    explicit ListSorter(const ListServices& services);
    ~ListSorter();
    ListSorter(const ListSorter&) = delete;
    ListSorter& operator=(const ListSorter&) = delete;

    // Direction 0 puts the highest key first, any other value the lowest. Dropped while the view
    // refuses input or another sort is under way. A list longer than a frame's keys is sorted
    // over several frames, refusing input meanwhile; its rows turn once the order is in place.
    void sort(ListView& view, SortOrder order, int direction);
    // The list of all lists keeps its counts.
    void clear(ListView& view);

    // The letters key: each byte's decimal value (a–z taken as A–Z), the numerals joined, so that
    // every byte of a non-ASCII letter sorts before A.
    static void appendLettersKey(std::string_view text, std::string& out);
    static std::string lettersKey(std::string_view text);
    // Open items lie in [0, 1), completed ones in [1, 2); within one run a later tick is smaller.
    static double completionKey(const ListNode& item);
    // A sort has begun and its order is not in place yet.
    bool isSorting() const { return _job != nullptr; }

private:
    struct Job;
    // Makes the keys of up to `count` more items; true once every item has its key (or the sort
    // cannot go on).
    bool makeKeys(std::size_t count);
    void sortKeys();
    // Puts the list in the keys' order and turns the rows.
    void place();
    // The end of a sort or a clear, when its last turn has ended or its rest has passed.
    void finish(const std::weak_ptr<ListView>& view);
    void finishAfter(const std::shared_ptr<ListView>& view, double ms);

    const ListServices& _services;
    Timers::Id _endTimer = 0;
    std::unique_ptr<Job> _job;
    FrameTicker::Id _tick = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
