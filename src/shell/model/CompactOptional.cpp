#include "shell/model/CompactOptional.hpp"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace quillet {

namespace {
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

const std::string* internText(std::string_view text) {
    // A store names its nodes alike over and over: the last text found is asked first, unlocked.
    thread_local const std::string* last = nullptr;
    if (last && *last == text) return last;
    static std::mutex lock;
    static std::unordered_set<std::string, TextHash, std::equal_to<>> texts;  // nodes never move
    std::scoped_lock held(lock);
    auto it = texts.find(text);
    if (it == texts.end()) it = texts.emplace(text).first;
    last = &*it;
    return last;
}

}  // namespace quillet
