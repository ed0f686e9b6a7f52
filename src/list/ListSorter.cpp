#include "list/ListSorter.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/UndoHistory.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet {

namespace {

// One item's key, or the part of it a sort is comparing, beside the item's index.
struct SortKey {
    std::uint64_t word = 0;
    std::uint32_t index = 0;
};
bool byWord(const SortKey& a, const SortKey& b) {
    return a.word < b.word;
}

// A double's bits, reordered so that they compare as unsigned numbers as the doubles do.
std::uint64_t orderedBits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// A letters key packed 18 digits to a word, in base 11: a digit d counts d + 1 and the end of the
// key 0, so that comparing the words in turn compares the keys as text (a prefix first), and a
// sort compares numbers instead of strings that share a long beginning.
constexpr std::size_t kDigitsPerWord = 18;

// Packs a text's letters key straight from its bytes, without writing the digits out; returns the
// number of digits.
std::size_t packLettersKey(std::string_view text, std::vector<std::uint64_t>& words) {
    std::uint64_t w = 0;
    std::size_t inWord = 0, count = 0;
    const auto put = [&](unsigned digit) {
        w = w * 11 + digit + 1;
        if (++inWord == kDigitsPerWord) {
            words.push_back(w);
            w = 0;
            inWord = 0;
        }
    };
    for (const char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
        if (b >= 100) put(b / 100u);
        if (b >= 10) put(b / 10u % 10u);
        put(b % 10u);
        count += b >= 100 ? 3 : b >= 10 ? 2 : 1;
    }
    if (inWord > 0) {
        for (; inWord < kDigitsPerWord; ++inWord) w *= 11;  // the end of the key counts 0
        words.push_back(w);
    }
    return count;
}

// Sorts keys[from, to) by word `level` of their keys (`spans`: an item's first word and its number
// of digits), then each run that agrees so far and goes on by the next word.
void sortByWords(std::vector<SortKey>& keys, std::size_t from, std::size_t to, std::size_t level,
                 const std::vector<std::uint64_t>& words,
                 const std::vector<std::pair<std::size_t, std::size_t>>& spans) {
    for (std::size_t k = from; k < to; ++k) {
        const auto [first, length] = spans[keys[k].index];
        keys[k].word = level * kDigitsPerWord < length ? words[first + level] : 0;
    }
    const auto first = keys.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = keys.begin() + static_cast<std::ptrdiff_t>(to);
    // Texts that begin alike ("Buy …") agree on their first words: nothing to sort there.
    if (std::any_of(first, last, [&](const SortKey& k) { return k.word != first->word; }))
        std::sort(first, last, byWord);
    for (std::size_t a = from; a < to;) {
        std::size_t b = a + 1;
        while (b < to && keys[b].word == keys[a].word) ++b;
        // Equal words that hold the end of one key hold the end of each.
        if (b - a > 1 && spans[keys[a].index].second > (level + 1) * kDigitsPerWord)
            sortByWords(keys, a, b, level + 1, words, spans);
        a = b;
    }
}

}  // namespace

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

// A sort under way: the keys are made a slice of items a frame, so that a long list never holds
// a frame; the order is put in place at once when they are all made.
struct ListSorter::Job {
    std::weak_ptr<ListView> view;
    SortOrder order = SortOrder::name;
    int direction = 0;
    std::size_t size = 0;   // of the list when the sort began
    std::size_t next = 0;   // the first item without its key
    bool recorded = false;  // a step of the history; the settings' own lists are not
    bool keysSorted = false;
    bool lost = false;  // the view went, or its list changed under the sort
    std::vector<SortKey> keys;
    // The history holds each node twice, before and after: both references are taken while the
    // node is at hand, and the second is only moved into its new place.
    std::vector<ListNodePtr> before, again;
    std::vector<std::uint64_t> words;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
};

ListSorter::ListSorter(const ListServices& services) : _services(services) {}

ListSorter::~ListSorter() {
    if (_tick) _services.frames.remove(_tick);
}

void ListSorter::sort(ListView& view, SortOrder order, int direction) {
    // The settings' lists and the root keep their order.
    if (!view.isActive() || _job || view.node()->locked) return;
    view.setActive(false);
    if (_endTimer) _services.timers.cancel(_endTimer);
    _endTimer = 0;
    for (const auto& row : view.windowRows()) row->endMouseOver();

    _job = std::make_unique<Job>();
    Job& job = *_job;
    job.view = view.shared_from_this();
    job.order = order;
    job.direction = direction;
    job.size = view.entries().size();
    job.keys.resize(job.size);
    if (order == SortOrder::name) job.spans.resize(job.size);
    job.recorded = !view.node()->locked;
    if (job.recorded) {
        job.before.reserve(job.size);
        job.again.reserve(job.size);
    }
    // A short list is sorted at once; a long one makes its keys over frames, sorts them in the
    // next and is put in order in the one after, so that no frame does all the work.
    if (makeKeys(kKeysPerFrame)) {
        sortKeys();
        place();
        return;
    }
    _tick = _services.frames.add(
        [this] {
            if (!_job->lost && _job->next < _job->size) {
                makeKeys(kKeysPerFrame);
            } else if (!_job->lost && !_job->keysSorted) {
                sortKeys();
            } else {
                _services.frames.remove(_tick);
                _tick = 0;
                place();
            }
        },
        _alive, [] { return true; });
}

void ListSorter::sortKeys() {
    Job& job = *_job;
    job.keysSorted = true;
    if (job.lost) return;
    if (job.order == SortOrder::name)
        sortByWords(job.keys, 0, job.size, 0, job.words, job.spans);
    else
        std::sort(job.keys.begin(), job.keys.end(), byWord);
    if (job.direction == 0) std::reverse(job.keys.begin(), job.keys.end());
}

bool ListSorter::makeKeys(std::size_t count) {
    Job& job = *_job;
    const auto view = job.view.lock();
    if (!view || view->entries().size() != job.size) {
        job.lost = true;  // place() lets it go
        return true;
    }
    const ListEntries& entries = view->entries();
    const std::size_t n = job.size, end = std::min(n, job.next + count);
    for (std::size_t i = job.next; i < end; ++i) {
        // The items lie all over memory once sorted: ask for the ones ahead while this one is read.
        if (i + 16 < n) {
            const ListNode* ahead = entries.node(i + 16).get();
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->date);
            __builtin_prefetch(&ahead->completedDate);
        }
        if (i + 8 < n && entries.node(i + 8)->text) __builtin_prefetch(entries.node(i + 8)->text->data());
        ListNode& item = *entries.node(i);
        if (job.recorded) {
            job.before.push_back(entries.node(i));
            job.again.push_back(entries.node(i));
        }
        if (!item.completedDate) item.completedDate = 0;
        if (!item.date) item.date = "0";
        job.keys[i].index = static_cast<std::uint32_t>(i);
        if (job.order == SortOrder::name) {
            const std::size_t first = job.words.size();
            job.spans[i] = {
                first,
                packLettersKey(item.text ? std::string_view(*item.text) : std::string_view(), job.words)};
        } else {
            job.keys[i].word = orderedBits(completionKey(item));
        }
    }
    job.next = end;
    return end == n;
}

void ListSorter::place() {
    const std::unique_ptr<Job> job = std::move(_job);
    const auto held = job->view.lock();
    if (!held) return;
    ListView& view = *held;
    ListEntries& entries = view.entries();
    const std::size_t n = job->size;
    // The list changed under the sort (nothing should change it while it refuses input): let go.
    if (job->lost || entries.size() != n) {
        finish(job->view);
        return;
    }
    const std::vector<SortKey>& keys = job->keys;
    std::vector<ListNodePtr> shown;
    for (const auto& row : view.windowRows()) shown.push_back(row->node());
    view.releaseWindow();

    std::vector<std::size_t> sorted(n);
    for (std::size_t i = 0; i < n; ++i) sorted[i] = keys[i].index;
    entries.reorder(sorted);
    if (job->recorded) {
        std::vector<ListNodePtr> after;
        after.reserve(n);
        for (const std::size_t i : sorted) after.push_back(std::move(job->again[i]));
        _services.history.recordSort(view.node(), std::move(job->before), std::move(after));
    }

    view.layOutFrozen();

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
    if (view.showsAllLists() || view.node()->locked) return;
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
        const ListNodePtr& node = entries.node(i);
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
    for (const auto& node : entries.nodes()) node->completed = 0;
    list->completed = 0;
    if (!list->locked) _services.history.recordClear(list, std::move(cleared));

    if (rows.empty()) finishAfter(self, kClearRest);
    view.setActive(false);
    if (list->hasNumbers.value_or(false)) view.recountTotals();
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
