#pragma once
#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace quillet {

// A map that forgets its least recently used entries once it holds more than `maxCount`
// entries or more than `maxCost` in total. Hash and KeyEqual may be transparent, so lookups
// can go by a view of the key without building one.
template <class Key, class Value, class Hash, class KeyEqual>
class LruCache {
public:
    LruCache(std::size_t maxCount, std::size_t maxCost) : maxCount_(maxCount), maxCost_(maxCost) {}

    template <class K>
    Value* find(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }

    // An entry costlier than the whole budget is not kept.
    void insert(Key key, Value value, std::size_t cost) {
        if (auto it = index_.find(key); it != index_.end()) erase(it);
        if (cost > maxCost_) return;
        entries_.push_front(Entry{std::move(key), std::move(value), cost});
        index_.emplace(entries_.front().key, entries_.begin());
        cost_ += cost;
        while (entries_.size() > maxCount_ || cost_ > maxCost_) erase(index_.find(entries_.back().key));
    }

    std::size_t size() const { return entries_.size(); }
    std::size_t cost() const { return cost_; }
    void clear() {
        index_.clear();
        entries_.clear();
        cost_ = 0;
    }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };
    using Iterator = typename std::list<Entry>::iterator;
    using Index = std::unordered_map<Key, Iterator, Hash, KeyEqual>;

    void erase(typename Index::iterator it) {
        cost_ -= it->second->cost;
        auto entry = it->second;
        index_.erase(it);
        entries_.erase(entry);
    }

    std::size_t maxCount_, maxCost_;
    std::size_t cost_ = 0;
    std::list<Entry> entries_;
    Index index_;
};

}  // namespace quillet
