#include "foundation/DisplayPool.hpp"

#include "platform/display/Display.hpp"

namespace quillet {

DisplayPool::DisplayPool(Display& display)
    : _poolHolder(display.makeGroup()), _pool(display.makeGroup(_poolHolder)) {
    _poolHolder->name = "poolHolder";
    _pool->name = "pool";
}

void DisplayPool::addDisplayObject(const DisplayObjectPtr& object, const std::string& kind) {
    if (!object) return;
    if (!_rest.contains(kind))
        _rest.emplace(kind, object);
    else
        _available.push_front({object, kind});
    _pool->insert(object);
    object->isVisible = false;
}

DisplayObjectPtr DisplayPool::requestDisplayObject(std::string_view kind) {
    for (auto it = _available.rbegin(); it != _available.rend(); ++it) {
        if (it->id != kind) continue;
        Entry entry = std::move(*it);
        _available.erase(std::next(it).base());
        entry.displayObject->isVisible = true;
        _unavailable.push_front(std::move(entry));
        return _unavailable.front().displayObject;
    }
    const auto rest = _rest.find(kind);
    return rest == _rest.end() ? nullptr : rest->second;
}

void DisplayPool::releaseDisplayObject(const DisplayObject& object) {
    for (auto it = _unavailable.rbegin(); it != _unavailable.rend(); ++it) {
        if (it->displayObject.get() != &object) continue;
        Entry entry = std::move(*it);
        _unavailable.erase(std::next(it).base());
        entry.displayObject->isVisible = false;
        _available.push_front(std::move(entry));
        return;
    }
}

}  // namespace quillet
