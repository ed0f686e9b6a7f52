#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system/DeviceInfo.hpp"

namespace quillet::Utils {

struct Resolution {
    int width, height;
};
// Screen sizes that get the tablet layout, in either orientation.
inline constexpr std::array<Resolution, 6> resolutions{
    {{800, 600}, {1024, 600}, {1280, 800}, {1024, 768}, {2048, 1536}, {768, 1280}}};

bool isTablet(const DeviceInfo& device);
// An iPod counts as neither.
bool isIOS(const DeviceInfo& device);
bool isKindle(const DeviceInfo& device);

// The file of an icon face: "images/icons/close.png" becomes "images/icons/close@480.png", the size
// being the one of 240, 360, 480 and 640 nearest to a third of the screen height.
std::string iconFile(std::string_view face, double screenHeight);

// "0", then the decimal value of every byte with ASCII letters upper-cased; compared as text
// this is the case-insensitive alphabetical order of plain ASCII names.
std::string sortKey(std::string_view text);

// Sorts in place by the sort key of text(record) and stores each key with sortIndex(record) = key.
template <class T, class Text, class SortIndex>
void sortAlpha(std::vector<T>& list, Text text, SortIndex sortIndex) {
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(sortKey(text(list[i])), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> sorted;
    sorted.reserve(list.size());
    for (auto& [key, i] : keys) {
        sorted.push_back(std::move(list[i]));
        sortIndex(sorted.back()) = std::move(key);
    }
    list = std::move(sorted);
}

// For records with the field to sort by and a `sortIndex` text field of their own.
template <class T, class Field>
void sortAlpha(std::vector<T>& list, Field T::*field) {
    sortAlpha(
        list, [field](const T& r) -> const Field& { return r.*field; },
        [](T& r) -> std::string& { return r.sortIndex; });
}

}  // namespace quillet::Utils
