/*
 * Builds its data in two ways: a hand-written JSON text goes through `readStoredLists`, then
 * thirty lists are made node by node and a default-made node ends the result. Nothing in it is
 * random.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/model/ListNodeJson.hpp"

namespace quillet {

// Lists of every shape a store holds: deep lists (kept as text below what the tree shows), fields
// it does not know, numbers, ids of both kinds, awkward texts, empty lists and a missing node.
inline std::vector<ListNodePtr> variedLists() {
    std::string deep = R"({"text":"deep","type":"group","data":[)";
    // Each pass leaves a record and its `data` array open; the second loop closes these sixty and
    // the last `]}` closes the outer group, so 62 records nest, counting the bottom one.
    for (int i = 0; i < 60; ++i) deep += R"({"text":"level )" + std::to_string(i) + R"(","data":[)";
    deep += R"({"text":"bottom"})";
    for (int i = 0; i < 60; ++i) deep += "]}";
    deep += "]}";
    const std::string stored =
        R"({"value":[)" + deep +
        R"(,{"text":"odd","tags":["a",1,null],"reminder":{"at":1.5},"type":"note","data":[]},)"
        R"({"text":"tab\there \"q\" \u00e9 \ud83d\ude00 \u0001","id":"check","completed":1,"color":11,)"
        R"("date":"20261223165","completedDate":1704110400.25,"scroll":12.5,"timer":600,"hasNumbers":true,)"
        R"("numbers":[{"value":"12","text1":"Buy ","text2":" eggs","x":1.5,"y":-2,"width":30.25,"height":4,"scale":0.75}]}]})";
    auto lists = readStoredLists(stored);
    EXPECT_TRUE(lists);
    // `EXPECT_TRUE` does not stop the test, so a failed reading goes on with no stored lists.
    std::vector<ListNodePtr> out = lists ? *lists : std::vector<ListNodePtr>{};
    // One counter serves lists and items, so no generated id repeats: list 0 takes 1, list 1 takes
    // 2 and its seven items 3 to 9.
    std::int64_t id = 1;
    for (int l = 0; l < 30; ++l) {
        auto list = makeNode("List " + std::to_string(l));
        list->type = NodeKind::group;
        list->id.emplace(std::in_place_type<std::int64_t>, id++);
        list->color = 1 + l % 11;
        if (l % 4 == 0) list->hasNumbers = true;
        auto& items = list->children();
        // List 0 stays empty; list 29 gets 203 items.
        for (int i = 0; i < l * 7; ++i) {
            auto item = makeItem("Item " + std::to_string(i) + (i % 5 ? "" : "\n\"x\"\\"));
            item->id.emplace(std::in_place_type<std::int64_t>, id++);
            item->completed = i % 2;
            // Item 0 gets 1/3, which has no finite decimal form.
            if (i % 3 == 0) item->completedDate = 1.0 / (i + 3);
            if (l % 4 == 0 && i % 2 == 0)
                item->numbers =
                    std::vector<NumberEntry>{{std::to_string(i), "a", "b", 1e300, 0.1, -0.0, 3, 1}};
            items.push_back(item);
        }
        if (l == 3) items.push_back(nullptr);  // written as an empty record
        out.push_back(list);
    }
    out.push_back(std::make_shared<ListNode>());
    return out;
}

}  // namespace quillet
