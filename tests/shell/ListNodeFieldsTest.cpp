/*
 * Puts the fields of a ListNode through setting, reading, clearing and copying, driven by one
 * table of lambdas. The tests walk that table: one field at a time, all set together and cleared
 * in both directions, and on copies of a full node. Because each walk covers the whole table, a
 * field that disturbs another is caught without a test for that pair. A new field of ListNode is
 * covered once it has a row in the table. The last test works outside the table and assigns fields
 * from one node to another.
 */
#include "shell/model/ListNode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace quillet {
namespace {

// One field of a node: setting it, whether it is there and holds what was set, clearing it.
struct Field {
    // Printed with a failed check, since the loops would otherwise not show which row went wrong.
    const char* name;
    std::function<void(ListNode&)> set;
    // Asks whether the field is there, whatever its value. A field set to false, such as
    // hasNumbers, must still count as present.
    std::function<bool(const ListNode&)> present;
    // Several of these dereference the field, so ask it only where the field should be set.
    std::function<bool(const ListNode&)> holds;
    // Must undo set completely, so that present answers false afterwards.
    std::function<void(ListNode&)> clear;
};

// Returns a reference to one table built on first use. The entries keep their addresses for the
// whole run, which expectOnly relies on.
const std::vector<Field>& fields() {
    // The order of the rows is the order in which ClearingOneLeavesTheOthers clears them. The
    // plain flags locked and single have no absent state, so for them false counts as absent and
    // present and holds ask the same thing. A row for a container, such as unknown or rawFields,
    // takes out just the entry it put in, and being empty then counts as absent.
    static const std::vector<Field> all = {
        {"text", [](ListNode& n) { n.text = "Milk and a long tail of words"; },
         [](const ListNode& n) { return n.text.has_value(); },
         [](const ListNode& n) { return *n.text == "Milk and a long tail of words"; },
         [](ListNode& n) { n.text = std::nullopt; }},
        {"completed", [](ListNode& n) { n.completed = 1; },
         [](const ListNode& n) { return bool(n.completed); },
         [](const ListNode& n) { return n.isCompleted() && n.completed.value_or(0) == 1; },
         [](ListNode& n) { n.completed.reset(); }},
        {"numbers",
         [](ListNode& n) {
             n.numbers = std::vector<NumberEntry>{{"12", "Milk ", "", 1, 2, 3, 4, 1}};
         },
         [](const ListNode& n) { return n.numbers.has_value(); },
         [](const ListNode& n) { return n.numbers->size() == 1 && (*n.numbers)[0].value == "12"; },
         [](ListNode& n) { n.numbers = std::nullopt; }},
        {"type", [](ListNode& n) { n.type = NodeKind::checkbox; },
         [](const ListNode& n) { return bool(n.type); },
         [](const ListNode& n) { return n.isCheckbox() && n.type->stored() == "checkbox"; },
         [](ListNode& n) { n.type.reset(); }},
        {"data", [](ListNode& n) { n.children().push_back(makeNode("child")); },
         [](const ListNode& n) { return n.data.has_value(); },
         [](const ListNode& n) { return n.childCount() == 1 && *(*n.data)[0]->text == "child"; },
         [](ListNode& n) { n.data.reset(); }},
        {"color", [](ListNode& n) { n.color = 11; }, [](const ListNode& n) { return n.color.has_value(); },
         [](const ListNode& n) { return *n.color == 11; }, [](ListNode& n) { n.color = std::nullopt; }},
        {"id", [](ListNode& n) { n.id.emplace(std::in_place_type<std::int64_t>, 77); },
         [](const ListNode& n) { return n.id.has_value(); },
         [](const ListNode& n) { return n.id == NodeId{std::int64_t{77}}; },
         [](ListNode& n) { n.id.reset(); }},
        {"name", [](ListNode& n) { n.name = "listItem"; },
         [](const ListNode& n) { return n.name.has_value(); },
         [](const ListNode& n) { return n.name == "listItem"; }, [](ListNode& n) { n.name.reset(); }},
        {"date", [](ListNode& n) { n.date = "20261225"; },
         [](const ListNode& n) { return n.date.has_value(); },
         [](const ListNode& n) { return *n.date == "20261225"; }, [](ListNode& n) { n.date = std::nullopt; }},
        {"completedDate", [](ListNode& n) { n.completedDate = 0.25; },
         [](const ListNode& n) { return n.completedDate.has_value(); },
         [](const ListNode& n) { return n.completedDate.value_or(0) == 0.25; },
         [](ListNode& n) { n.completedDate.reset(); }},
        {"scroll", [](ListNode& n) { n.scroll = 120.5; },
         [](const ListNode& n) { return n.scroll.has_value(); },
         [](const ListNode& n) { return *n.scroll == 120.5; }, [](ListNode& n) { n.scroll = std::nullopt; }},
        {"hasNumbers", [](ListNode& n) { n.hasNumbers = false; },
         [](const ListNode& n) { return n.hasNumbers.has_value(); },
         [](const ListNode& n) { return n.hasNumbers == false && n.hasNumbers.value_or(true) == false; },
         [](ListNode& n) { n.hasNumbers.reset(); }},
        {"timer", [](ListNode& n) { n.timer = 90; }, [](const ListNode& n) { return n.timer.has_value(); },
         [](const ListNode& n) { return n.timer.value_or(0) == 90; }, [](ListNode& n) { n.timer.reset(); }},
        {"unknown", [](ListNode& n) { n.unknown["later"] = 3; },
         [](const ListNode& n) { return !n.unknown.empty(); },
         [](const ListNode& n) {
             // The size check makes sure that no other entry slipped in beside the one that was
             // set.
             return n.unknown.is_object() && n.unknown.contains("later") && n.unknown.size() == 1;
         },
         [](ListNode& n) { n.unknown.erase("later"); }},
        {"rawFields", [](ListNode& n) { n.rawFields.emplace_back("deep", "[[[]]]"); },
         [](const ListNode& n) { return !n.rawFields.empty(); },
         [](const ListNode& n) { return n.rawFields.size() == 1 && n.rawFields.begin()->second == "[[[]]]"; },
         [](ListNode& n) { n.rawFields.eraseIf([](const auto& f) { return f.first == "deep"; }); }},
        {"onClick", [](ListNode& n) { n.onClick = [](ListViewButton&) {}; },
         [](const ListNode& n) { return bool(n.onClick); }, [](const ListNode& n) { return bool(n.onClick); },
         [](ListNode& n) { n.onClick = nullptr; }},
        {"nr", [](ListNode& n) { n.nr = 42; }, [](const ListNode& n) { return n.nr.has_value(); },
         [](const ListNode& n) { return *n.nr == 42; }, [](ListNode& n) { n.nr.reset(); }},
        {"locked", [](ListNode& n) { n.locked = true; }, [](const ListNode& n) { return n.locked; },
         [](const ListNode& n) { return n.locked; }, [](ListNode& n) { n.locked = false; }},
        {"single", [](ListNode& n) { n.single = true; }, [](const ListNode& n) { return n.single; },
         [](const ListNode& n) { return n.single; }, [](ListNode& n) { n.single = false; }},
    };
    return all;
}

// Only `except` is present, holding what it was set to.
void expectOnly(const ListNode& n, const Field* except) {
    // Walks the whole table, so a value that spilled into a neighbour fails here. With a null
    // except, no field may be present.
    for (const Field& f : fields()) {
        // Rows are told apart by address, so except must point into the table from fields(); a
        // pointer to a copy of a row would match nothing.
        const bool want = &f == except;
        EXPECT_EQ(f.present(n), want) << f.name;
        if (want) {
            EXPECT_TRUE(f.holds(n)) << f.name;
        }
    }
}

TEST(ListNodeFields, EachIsSetReadAndClearedOnItsOwn) {
    for (const Field& f : fields()) {
        // A new node for each row, so nothing left by the row before can hide a failure.
        ListNode n;
        f.set(n);
        expectOnly(n, &f);
        f.clear(n);
        expectOnly(n, nullptr);
        f.set(n);  // a field set again after its last neighbour left
        EXPECT_TRUE(f.holds(n)) << f.name;
    }
}

// Fields that share a place (the text's tail, the rare fields' one pointer) keep apart: clearing
// one leaves every other as it was, in any order.
TEST(ListNodeFields, ClearingOneLeavesTheOthers) {
    // Going both ways lets each field be cleared both before and after each of the others.
    for (bool backwards : {false, true}) {
        ListNode n;
        for (const Field& f : fields()) f.set(n);
        std::vector<const Field*> order;
        for (const Field& f : fields()) order.push_back(&f);
        if (backwards) std::reverse(order.begin(), order.end());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i]->clear(n);
            for (std::size_t j = 0; j < order.size(); ++j) {
                // Rows up to i are cleared and the later ones remain. With i = 2 going forwards,
                // text, completed and numbers are gone, and type and the rows after it must still
                // be there.
                EXPECT_EQ(order[j]->present(n), j > i)
                    << order[j]->name << " after clearing " << order[i]->name;
                if (j > i) {
                    // Presence alone would not notice a neighbour whose value was overwritten, so
                    // the value is checked too.
                    EXPECT_TRUE(order[j]->holds(n)) << order[j]->name;
                }
            }
        }
    }
}

TEST(ListNodeFields, ACopyOfANodeIsANodeOfItsOwn) {
    ListNode n;
    for (const Field& f : fields()) f.set(n);
    // Copy construction and copy assignment are separate operations, so each gets its own node.
    ListNode copy = n;
    ListNode assigned;
    assigned = n;
    for (ListNode* c : {&copy, &assigned}) {
        for (const Field& f : fields()) EXPECT_TRUE(f.holds(*c)) << f.name;
        // Emptying the copies prepares the check below: had they shared storage with n, n would
        // lose its values here.
        for (const Field& f : fields()) f.clear(*c);
        expectOnly(*c, nullptr);
    }
    for (const Field& f : fields()) EXPECT_TRUE(f.holds(n)) << f.name;
    *n.timer = 5;  // one rare field changed in place, through the node's own block
    // Shows that the write through the dereferenced field landed in the node and not in a
    // temporary.
    EXPECT_EQ(n.timer, 5.0);
    // The neighbouring rare field must come through that write unchanged.
    EXPECT_EQ(*n.scroll, 120.5);
}

// One field copied from another node's, as undo and the sorter do.
TEST(ListNodeFields, AFieldTakesAnotherNodesValue) {
    ListNode from, to;
    from.timer = 30;
    // An id can be a text as well as an integer; the table covers the integer, this the text.
    from.id = NodeId{std::string("sounds")};
    from.date = "0";
    to.timer = from.timer;
    to.id = from.id;
    to.date = from.date;
    to.numbers = from.numbers;  // absent stays absent
    // Clearing the source after the assignments shows that the target holds values of its own and
    // does not refer back.
    from.timer.reset();
    from.id.reset();
    EXPECT_EQ(to.timer, 30.0);
    EXPECT_EQ(to.id, (NodeId{std::string("sounds")}));
    EXPECT_EQ(*to.date, "0");
    // Assigning from an absent field must not leave an empty list behind, which would count as
    // present.
    EXPECT_FALSE(to.numbers);
    // A field also has to convert to a plain std::optional, for code that keeps the value apart
    // from a node.
    std::optional<double> kept = to.timer;
    EXPECT_EQ(kept, 30.0);
}

}  // namespace
}  // namespace quillet
