#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "platform/display/Group.hpp"

namespace quillet {

class Display;

// Reusable display objects by kind, and the two content layers everything in the list area is
// drawn into. Pooled objects live for the whole run and are only hidden and shown.
class DisplayPool {
public:
    explicit DisplayPool(Display& display);

    // The first object of a kind becomes its fallback; later ones queue up to be handed out.
    void addDisplayObject(const DisplayObjectPtr& object, const std::string& kind);
    // The object released longest ago, shown; else the kind's fallback as it is; else nothing.
    DisplayObjectPtr requestDisplayObject(std::string_view kind);
    // Hides a handed-out object and queues it again; anything else is left alone.
    void releaseDisplayObject(const DisplayObject& object);

    std::size_t availableCount() const { return _available.size(); }
    std::size_t handedOutCount() const { return _unavailable.size(); }

    const GroupPtr _poolHolder;  // moved down by the tools bar
    const GroupPtr _pool;        // moved up to bring an edited row into view

private:
    struct Entry {
        DisplayObjectPtr displayObject;
        std::string id;
    };
    std::map<std::string, DisplayObjectPtr, std::less<>> _rest;
    std::deque<Entry> _available;    // handed out from the back, refilled at the front
    std::deque<Entry> _unavailable;  // newest at the front
};

}  // namespace quillet
