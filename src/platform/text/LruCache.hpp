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
    LruCache(std::size_t maxCount, std::size_t maxCost) : _maxCount(maxCount), _maxCost(maxCost) {}

    template <class K>
    Value* find(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return nullptr;
        _entries.splice(_entries.begin(), _entries, it->second);
        return &it->second->value;
    }

    // An entry costlier than the whole budget is not kept.
    void insert(Key key, Value value, std::size_t cost) {
        if (auto it = _index.find(key); it != _index.end()) erase(it);
        if (cost > _maxCost) return;
        _entries.push_front(Entry{std::move(key), std::move(value), cost});
        _index.emplace(_entries.front().key, _entries.begin());
        _cost += cost;
        while (_entries.size() > _maxCount || _cost > _maxCost) erase(_index.find(_entries.back().key));
    }

    std::size_t size() const { return _entries.size(); }
    std::size_t cost() const { return _cost; }
    void clear() {
        _index.clear();
        _entries.clear();
        _cost = 0;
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
        _cost -= it->second->cost;
        auto entry = it->second;
        _index.erase(it);
        _entries.erase(entry);
    }

    std::size_t _maxCount, _maxCost;
    std::size_t _cost = 0;
    std::list<Entry> _entries;
    Index _index;
};

}  // namespace quillet
