#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class ListLayout;
class TextObject;
struct ListServices;
class Utf8;
struct ListNode;

struct FoundNumbers {
    std::vector<std::string> numbers;   // maximal runs of decimal digits, at most two
    std::vector<std::string> prefixes;  // the text before each
};

// The numbers of an item's text: a decimal point splits a number, a minus sign is no part of one,
// and digits glued to letters still count.
FoundNumbers searchForNumber(std::string_view text);

// Finds the numbers of the node's text again and lays them out on its row: the node's `numbers`
// become the records of where each number sits (empty when the text has none). `measure` is a
// hidden text in the rows' font that the prefixes are measured with.
void updateNumberData(const ListLayout& layout, TextObject& measure, const ListServices& services,
                      ListNode& node);

}  // namespace quillet
