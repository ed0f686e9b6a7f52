#pragma once
#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>

namespace quillet {

// Display objects of one type, made once at start-up and lent to whoever shows one; nothing is
// made or destroyed while the program runs. The object given back longest ago is lent next.
//
// When every object is out, `lend` gives nothing: the borrower shows nothing until an object comes
// back, rather than sharing an object that is already on screen somewhere else. `dryLends` counts
// such refusals, so that a pool sized too small shows up in tests and benchmarks.
//
// A lent object is shown; a given-back object is hidden, whoever held it and whatever they did
// with it, so nothing given back can stay drawn.
template <class T>
class LendingPool {
public:
    using Ptr = std::shared_ptr<T>;

    // Adds a hidden object to the pool.
    void add(Ptr object) {
        if (!object) return;
        object->isVisible = false;
        _free.push_front(std::move(object));
    }

    Ptr lend() {
        if (_free.empty()) {
            ++_dryLends;
            return nullptr;
        }
        Ptr object = std::move(_free.back());
        _free.pop_back();
        object->isVisible = true;
        _out.push_back(object);
        return object;
    }

    // Giving back an object that is not out changes nothing.
    void giveBack(const T& object) {
        const auto it =
            std::find_if(_out.begin(), _out.end(), [&](const Ptr& p) { return p.get() == &object; });
        if (it == _out.end()) return;
        Ptr p = std::move(*it);
        _out.erase(it);
        p->isVisible = false;
        _free.push_front(std::move(p));
    }

    bool isLent(const T& object) const {
        return std::any_of(_out.begin(), _out.end(), [&](const Ptr& p) { return p.get() == &object; });
    }
    std::size_t freeCount() const { return _free.size(); }
    std::size_t lentCount() const { return _out.size(); }
    std::size_t size() const { return _free.size() + _out.size(); }
    std::size_t dryLends() const { return _dryLends; }

private:
    std::deque<Ptr> _free;  // lent from the back, refilled at the front
    std::deque<Ptr> _out;
    std::size_t _dryLends = 0;
};

}  // namespace quillet
