/*
 * Checks how trees of list nodes go to JSON text and back: what is stored, what stays out, how bad
 * input is repaired or dropped, and what is reported as lost. Two ways of reading meet here. The
 * general one parses a document with parseJson and builds nodes with nodeFromJson or
 * nodesFromJson; readStoredLists takes the text of the whole stored value and notes in a
 * ListsReading whether it read it directly and what it lost. Results are often compared as written
 * text, so the writer's output serves as the measure of equality. The last part draws a large tree
 * from a fixed number sequence and pins its written bytes by count, length and hash.
 */
#include "shell/model/ListNodeJson.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/LossKinds.hpp"

namespace quillet {
namespace {

// A text that does not parse records a failure but does not stop the caller, which then gets a
// null pointer. Several tests dereference the result at once, so they may pass only well-formed
// JSON.
ListNodePtr readOne(const std::string& text) {
    auto parsed = parseJson(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? nodeFromJson(*parsed) : nullptr;
}

TEST(ListNodeJson, StoredFieldsRoundTripAndRunTimeFieldsStayOut) {
    auto list = makeNode("Shopping list");
    list->type = NodeKind::group;
    list->color = 3;
    // Naming the alternative makes the id a 64-bit integer rather than text; the item below uses
    // the text form, so both kinds of id make the trip.
    list->id.emplace(std::in_place_type<std::int64_t>, 12);
    list->completed = 1;
    list->scroll = 42.5;
    list->hasNumbers = true;
    list->locked = true;  // never stored
    list->single = true;
    list->nr = 9;
    auto item = makeItem("Buy 2 x 12 eggs", NodeId{std::string("check")});
    item->completed = 1;
    // This has no exact binary form, so it comes back equal only if the writer puts out enough
    // digits to recover the same double. The 42.5 above is exact and would not show a writer that
    // rounds.
    item->completedDate = 1.0 / 1234.0;
    item->date = "2026122316507";
    item->timer = 600;
    item->numbers = std::vector<NumberEntry>{{"2", "Buy ", " x 12 eggs", 10, 20, 30, 40, 1}};
    list->children().push_back(item);

    const std::string text = nodesToJsonText({list});
    EXPECT_EQ(text.find("locked"), std::string::npos);
    EXPECT_EQ(text.find("single"), std::string::npos);
    // The quotes are part of the search so that only a field of that name matches, not the same
    // two letters inside a longer word.
    EXPECT_EQ(text.find("\"nr\""), std::string::npos);

    auto back = nodesFromJson(*parseJson(text));
    ASSERT_EQ(back.size(), 1u);
    const ListNode& l = *back[0];
    EXPECT_EQ(l.text, "Shopping list");
    EXPECT_TRUE(l.isGroup());
    EXPECT_EQ(l.color, 3);
    EXPECT_EQ(l.id, (NodeId{std::int64_t{12}}));
    EXPECT_EQ(l.scroll, 42.5);
    EXPECT_EQ(l.hasNumbers, true);
    EXPECT_FALSE(l.locked);
    ASSERT_EQ(l.childCount(), 1u);
    const ListNode& i = *(*l.data)[0];
    EXPECT_EQ(i.id, (NodeId{std::string("check")}));
    EXPECT_EQ(i.completedDate, 1.0 / 1234.0);
    EXPECT_EQ(i.timer, 600);
    EXPECT_EQ(i.date, "2026122316507");
    ASSERT_TRUE(i.numbers.has_value());
    EXPECT_EQ(*i.numbers, item->numbers.value());
    // Writing the tree again covers the stored fields that are not compared one by one above, such
    // as completed on the list and on the item.
    EXPECT_EQ(nodesToJsonText(back), text);
}

TEST(ListNodeJson, UnknownFieldsAreWrittenBackUnchanged) {
    const std::string stored =
        R"({"text":"Todos","reminderSound":{"name":"bell","volume":0.5},"tags":["a",1,null],"type":"group"})";
    auto node = readOne(stored);
    const Json back = *parseJson(nodeToJsonText(*node));
    // Parsed values are compared here, not text, so this test does not depend on where the writer
    // places unknown fields among the known ones.
    EXPECT_EQ(back["reminderSound"], (Json{{"name", "bell"}, {"volume", 0.5}}));
    EXPECT_EQ(back["tags"], Json::parse(R"(["a",1,null])"));
    EXPECT_EQ(back["text"], "Todos");
}

// The two kinds are known by name; any other stored type is kept as read, by both readers, and
// written back byte for byte.
TEST(ListNodeJson, StoredTypesRoundTripWhetherOrNotTheyNameAKind) {
    // Matching is exact: a capital letter or a trailing space is enough to make a type unknown.
    // Such a type has no kind, so the node is neither group nor checkbox, yet stored() still gives
    // the text as read.
    const struct {
        const char* stored;
        std::optional<NodeKind> kind;
    } cases[] = {
        {"group", NodeKind::group}, {"checkbox", NodeKind::checkbox}, {"note", std::nullopt},
        {"Group", std::nullopt},    {"checkbox ", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The result is compared with this very text, so it has to be spelled as the writer spells
        // it: text, type, id in that order and no spaces.
        const std::string nodes = std::string(R"([{"text":"Trip","type":")") + c.stored + R"(","id":4}])";
        SCOPED_TRACE(nodes);
        ListsReading reading;
        const auto direct = readStoredLists(R"({"value":)" + nodes + "}", &reading);
        ASSERT_TRUE(direct && direct->size() == 1);
        EXPECT_TRUE(reading.readDirectly);
        const auto general = nodesFromJson(*parseJson(nodes));
        // Both results are lists of the same type, so pointers to them let one set of checks run
        // on each reader's output.
        for (const auto* read : {&*direct, &general}) {
            const ListNode& n = *read->front();
            ASSERT_TRUE(n.type);
            EXPECT_EQ(n.type->kind(), c.kind);
            EXPECT_EQ(n.isGroup(), c.kind == NodeKind::group);
            EXPECT_EQ(n.isCheckbox(), c.kind == NodeKind::checkbox);
            EXPECT_EQ(n.type->stored(), c.stored);
            EXPECT_EQ(nodesToJsonText(*read), nodes);
        }
    }
}

TEST(ListNodeJson, AwkwardTextsRoundTrip) {
    for (const std::string t :
         {"it's", "\"quoted\"", "back\\slash\\", "emoji 🧀🥚", "ctrl \x01\x1f", "Ölçü", ""}) {
        auto n = makeItem(t);
        auto back = readOne(nodeToJsonText(*n));
        EXPECT_EQ(back->text, t);
    }
}

// A piece of well-formed JSON whose fields have the wrong type or range, with the check to run on
// the node made from it. An ASSERT inside a check leaves only that lambda, so the loop's own
// write-and-read step still runs.
struct Malformed {
    const char* name;
    const char* json;
    std::function<void(const ListNode&)> check;
};

TEST(ListNodeJson, MalformedFieldsFallBackToTheirDefaults) {
    // A bad field mostly ends up absent while the rest of the node is still read: text 42 is
    // dropped but the type beside it stays group. Some values are converted instead: completed
    // true becomes 1, and a scroll of -50 becomes 0. A value that is not an object still gives a
    // node, just one without fields.
    const Malformed cases[] = {
        {"text as number", R"({"text":42,"type":"group"})",
         [](const ListNode& n) {
             EXPECT_FALSE(n.text);
             EXPECT_TRUE(n.isGroup());
         }},
        {"colour out of range", R"({"color":99})", [](const ListNode& n) { EXPECT_FALSE(n.color); }},
        {"colour zero", R"({"color":0})", [](const ListNode& n) { EXPECT_FALSE(n.color); }},
        {"colour fractional", R"({"color":2.5})", [](const ListNode& n) { EXPECT_FALSE(n.color); }},
        {"colour as text", R"({"color":"3"})", [](const ListNode& n) { EXPECT_FALSE(n.color); }},
        {"data not an array", R"({"data":{"text":"x"}})", [](const ListNode& n) { EXPECT_FALSE(n.data); }},
        {"data with junk entries", R"({"data":[1,"two",null,{"text":"kept"},[]]})",
         [](const ListNode& n) {
             ASSERT_EQ(n.childCount(), 1u);
             EXPECT_EQ((*n.data)[0]->text, "kept");
         }},
        {"completed as text", R"({"completed":"yes"})", [](const ListNode& n) { EXPECT_FALSE(n.completed); }},
        {"completed negative", R"({"completed":-3})", [](const ListNode& n) { EXPECT_FALSE(n.completed); }},
        {"completed as boolean", R"({"completed":true})",
         [](const ListNode& n) { EXPECT_EQ(n.completed, 1); }},
        {"id as object", R"({"id":{"a":1}})", [](const ListNode& n) { EXPECT_FALSE(n.id); }},
        {"id fractional", R"({"id":1.5})", [](const ListNode& n) { EXPECT_FALSE(n.id); }},
        {"id huge", R"({"id":1e300})", [](const ListNode& n) { EXPECT_FALSE(n.id); }},
        {"scroll negative", R"({"scroll":-50})", [](const ListNode& n) { EXPECT_EQ(n.scroll, 0); }},
        {"numbers not an array", R"({"numbers":5})", [](const ListNode& n) { EXPECT_FALSE(n.numbers); }},
        {"numbers with bad entries", R"({"numbers":[{"x":1},{"value":"7","x":"no"},3]})",
         [](const ListNode& n) {
             ASSERT_TRUE(n.numbers);
             // Of the three entries, the first has no value and the last is not an object, so both
             // are dropped. The middle one keeps its value "7", and its unusable x falls back to
             // 0.
             ASSERT_EQ(n.numbers->size(), 1u);
             EXPECT_EQ((*n.numbers)[0].value, "7");
             EXPECT_EQ((*n.numbers)[0].x, 0);
         }},
        {"hasNumbers as number", R"({"hasNumbers":1})",
         [](const ListNode& n) { EXPECT_FALSE(n.hasNumbers); }},
        {"timer as text", R"({"timer":"600"})", [](const ListNode& n) { EXPECT_FALSE(n.timer); }},
        {"type as array", R"({"type":["group"]})", [](const ListNode& n) { EXPECT_FALSE(n.type); }},
        {"not an object", R"([1,2,3])", [](const ListNode& n) { EXPECT_FALSE(n.text); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = readOne(c.json);
        ASSERT_TRUE(n);
        c.check(*n);
        // Whatever was read writes and reads again without loss.
        EXPECT_EQ(nodeToJsonText(*readOne(nodeToJsonText(*n))), nodeToJsonText(*n));
    }
}

TEST(ListNodeJson, InvalidUtf8IsRepairedNotRejected) {
    // The bytes C3 A9 are a valid character and stay as they are, while FF and FE can never occur
    // in UTF-8. Each of the two becomes its own replacement character (EF BF BD), so the count of
    // bad bytes remains visible in the text.
    const std::string stored = "[{\"text\":\"Caf\xC3\xA9 \xFF\xFE ok\",\"color\":2}]";
    auto parsed = parseJson(stored);
    ASSERT_TRUE(parsed);
    auto nodes = nodesFromJson(*parsed);
    ASSERT_EQ(nodes.size(), 1u);
    // The colour stands after the damaged text, so this shows that the repair does not cost the
    // fields that follow.
    EXPECT_EQ(nodes[0]->color, 2);
    EXPECT_EQ(nodes[0]->text, "Caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD ok");
    EXPECT_TRUE(isValidUtf8(nodesToJsonText(nodes)));
}

TEST(ListNodeJson, HugeAndDeepValuesNeitherCrashNorHang) {
    const std::string big(1 << 20, 'a');
    auto n = readOne("{\"text\":\"" + big + "\"}");
    EXPECT_EQ(n->text->size(), big.size());

    // Thousands of levels of lists.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += R"({"text":"x","data":[)";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    auto parsed = parseJson(deep);
    ASSERT_TRUE(parsed);
    auto root = nodeFromJson(*parsed);
    int depth = 0;
    // Follows the first child down and counts the nodes that have children. The 5000 levels
    // written must come out cut to somewhere from 9 to 63; the test leaves the exact limit open,
    // so that limit can move within these bounds without breaking it.
    for (const ListNode* p = root.get(); p && p->childCount(); p = (*p->data)[0].get()) ++depth;
    EXPECT_GT(depth, 8);
    EXPECT_LT(depth, 64);
    const std::string text = nodeToJsonText(*root);
    EXPECT_TRUE(parseJson(text).has_value());

    // Thousands of levels of plain arrays inside an unknown field.
    std::string arrays =
        R"({"text":"y","extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // With 100000 open brackets, code that recursed once per level could run out of stack.
    // Parsing, building the node and writing it again each have to cope with that, and the known
    // text field must still be read.
    auto withArrays = parseJson(arrays);
    ASSERT_TRUE(withArrays);
    auto m = nodeFromJson(*withArrays);
    EXPECT_EQ(m->text, "y");
    EXPECT_TRUE(parseJson(nodeToJsonText(*m)).has_value());
}

TEST(ListNodeJson, DuplicateIsADeepCopyWithTheSameId) {
    auto item = makeItem("Milk", NodeId{std::int64_t{7}});
    item->completed = 1;
    // The copy keeps the id, so the two nodes cannot be told apart by id, only by pointer. Code
    // that needs distinct ids has to assign a new one after copying.
    auto copy = copyNode(*item);
    EXPECT_NE(copy.get(), item.get());
    EXPECT_EQ(copy->id, item->id);
    EXPECT_EQ(copy->completed, 1);
    EXPECT_EQ(copy->text, "Milk");
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// The stored lists read straight from text must be exactly what the general reader makes.
void expectSameAsGeneralReader(const std::string& text, bool direct) {
    // Some inputs are very long, so only the first 200 characters go into the failure message.
    SCOPED_TRACE(text.substr(0, 200));
    ListsReading reading;
    const auto fast = readStoredLists(text, &reading);
    EXPECT_EQ(reading.readDirectly, direct);
    const auto parsed = parseJson(text);
    // Each test guards the next: there must be a document, it must be an object and it must hold
    // the key before the const lookup of "value" is valid. Only when that value is an array may
    // the direct reader return lists.
    const bool hasValue =
        parsed && parsed->is_object() && parsed->contains("value") && (*parsed)["value"].is_array();
    // Stops here on a mismatch, since the comparison below dereferences the direct result.
    ASSERT_EQ(fast.has_value(), hasValue);
    if (hasValue) {
        EXPECT_EQ(nodesToJsonText(*fast), nodesToJsonText(nodesFromJson((*parsed)["value"])));
    }
}

TEST(StoredLists, ReadStraightFromTextAgreesWithTheGeneralReader) {
    // The flag beside each text says whether it is read directly, not whether lists come out: an
    // object without "value" is true here and still gives nothing. The broken "tru" stands after a
    // complete list, so the text is checked to its end and not just as far as the lists reach.
    const std::pair<const char*, bool> texts[] = {
        {R"({"value":[]})", true},
        {R"({"value":[{"text":"Todos","type":"group","color":1,"id":3,"completed":1,"data":[{"text":"A","completed":1,"id":"check"}]}]})",
         true},
        {R"({"value":[{"text":"x\"y\\z\n\u00e9\ud83e\uddc0","color":0,"completed":-2,"id":-5}]})", true},
        {R"({"value":[{"color":"3","completed":true,"id":1.5,"date":20261223,"scroll":-4,"timer":600,"hasNumbers":true}]})",
         true},
        {R"({"value":[{"numbers":[{"value":"7","x":1.5}],"completedDate":0.001,"extra":{"a":[1,{"b":null}]}}]})",
         true},
        {R"({"value":[{"data":{"not":"an array"}},{"data":[1,"two",{"text":"kept"},[]]},7,"x",null]})", true},
        {R"({"value":[{"text":"dup","text":"last wins","data":[{"text":"a"}],"data":[{"text":"b"}]}]})",
         true},
        {R"({"other":1})", true},
        {R"({"value":{"text":"not a list"}})", true},
        {R"({"value":[{"id":123456789012345678901}]})", true},
        {R"({"value":[{"color":007}]})", false},
        {R"({"value":[{"text":"tru"}], "x": tru})", false},
        {R"( { "value" : [ { "text" : "spaced" , "color" : 2 } ] } )", true},
        {R"([1,2])", false},
        {R"({"value":[{"text":"a"}]} trailing)", false},
        {"{\"value\":[{\"text\":\"bad \xFF byte\"}]}", false},
        {"", false},
    };
    for (const auto& [t, direct] : texts) expectSameAsGeneralReader(t, direct);

    // Lists deeper than the tree shows.
    std::string deep = R"({"value":[)";
    // Each step opens an object and an array, so 100 lists make about 200 levels of JSON. That is
    // past the depth of under 64 at which the general reader's tree stops, yet both readers must
    // still write the same text.
    for (int i = 0; i < 100; ++i) deep += R"({"text":"x","data":[)";
    for (int i = 0; i < 100; ++i) deep += "]}";
    expectSameAsGeneralReader(deep + "]}", true);
}

// The reader promises that lists it cannot show are written back as they were; deeper than a
// document keeps, the general reader would have cut them short.
TEST(StoredLists, ListsDeeperThanTheTreeAreWrittenBackExactly) {
    // Even at 40 levels the bottom item has to be kept as raw text: had it been read as a node,
    // its lone half would count as a loss and its escapes would not be sure to come back as
    // spelled.
    for (const int levels : {40, 130, 300, 5000}) {
        SCOPED_TRACE(levels);
        std::string lists = "[";
        for (int i = 0; i < levels; ++i)
            lists += R"({"text":"level )" + std::to_string(i) + R"(","id":)" + std::to_string(i + 1) +
                     R"(,"extra":[[{"a":1}]],"data":[)";
        lists += R"({"text":"bottom \ud83e\uddc0 \ud800","completed":1})";
        for (int i = 0; i < levels; ++i) lists += "]}";
        lists += "]";
        ListsReading reading;
        const auto read = readStoredLists(R"({"value":)" + lists + "}", &reading);
        ASSERT_TRUE(read);
        EXPECT_TRUE(reading.readDirectly);
        // Kept as text, the lone half at the bottom is not read, so nothing is lost.
        EXPECT_FALSE(reading.losses.any()) << reading.losses.describe();
        const std::string back = nodesToJsonText(*read);
        // The part too deep to show comes back byte for byte.
        EXPECT_NE(back.find(R"({"text":"bottom \ud83e\uddc0 \ud800","completed":1})"), std::string::npos);
        // Comparing lengths lets a node's fields change places but still catches a byte added or
        // dropped. Once written, the order must be settled, which is why the second round below is
        // compared in full.
        EXPECT_EQ(back.size(), lists.size());
        // Written again and read again, nothing moves.
        const auto again = readStoredLists(R"({"value":)" + back + "}");
        ASSERT_TRUE(again);
        EXPECT_EQ(nodesToJsonText(*again), back);
        // A copy of the top list carries the whole depth too.
        EXPECT_EQ("[" + nodeToJsonText(*copyNode(*(*read)[0])) + "]", back);
    }
}

TEST(StoredLists, FieldsDeeperThanADocumentKeepsAreWrittenBackExactly) {
    const std::string arrays = std::string(1000, '[') + "\"deep\"" + std::string(1000, ']');
    const std::string text = R"({"value":[{"text":"y","extra":)" + arrays + R"(,"completed":1}]})";
    const auto read = readStoredLists(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    // This field follows the deep one, so it is found only if the reader locates the exact end of
    // the thousand nested arrays.
    EXPECT_EQ((*read)[0]->completed, 1);
    EXPECT_NE(nodesToJsonText(*read).find(R"("extra":)" + arrays), std::string::npos);
}

// Shapes that hold no lists are not read as "no lists": the caller must not replace them.
TEST(StoredLists, TextsThatHoldNoListsReadAsNothing) {
    // Two of these hold a complete list followed by a stray "x" or comma. The reader must
    // therefore reach the end of the text before it hands over what it has gathered.
    const char* texts[] = {
        R"({"value":{"text":"an object"}})",
        R"({"value":"a string"})",
        R"({"value":[{"text":"a"}]}x)",
        R"({"value":[{"text":"cut)",
        R"({"value":[{"text":"a"},)",
        R"({"value":[{"text":"a"}]},)",
        R"({"other":[]})",
        R"("value")",
        "",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        // Nothing is a different answer from an empty list: a value of [] gives a result that is
        // present and holds no nodes.
        EXPECT_FALSE(readStoredLists(t));
    }
}

// One stray half of a surrogate pair in one item costs that character, as a bad byte does, not
// the whole value.
TEST(StoredLists, ALoneSurrogateReadsAsTheReplacementCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"value":[{"text":"a\ud800b"}]})",
         "a\xEF\xBF\xBD"
         "b"},
        {R"({"value":[{"text":"a\udc00"}]})", "a\xEF\xBF\xBD"},
        {R"({"value":[{"text":"\ud800\ud800\udc00"}]})", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {R"({"value":[{"text":"\ud800\n"}]})", "\xEF\xBF\xBD\n"},
        {R"({"value":[{"text":"x\\ud800"}]})", "x\\ud800"},
        {R"({"value":[{"text":"a\ud800","numbers":[{"value":"1","text1":"\udfff"}]}]})", "a\xEF\xBF\xBD"},
    };
    for (const auto& [stored, text] : cases) {
        SCOPED_TRACE(stored);
        const auto read = readStoredLists(stored);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->size(), 1u);
        EXPECT_EQ((*read)[0]->text, text);
        // The general reader agrees.
        const auto parsed = parseJson(stored);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(nodesToJsonText(nodesFromJson((*parsed)["value"])), nodesToJsonText(*read));
    }
}

TEST(StoredLists, ATreeWrittenAndReadStaysEqual) {
    std::vector<ListNodePtr> lists;
    for (int l = 0; l < 20; ++l) {
        auto list = makeNode("List " + std::to_string(l) + " \"quoted\" ü");
        list->type = NodeKind::group;
        // Colours run from 1 to 11 and a value outside is dropped on reading, so the remainder
        // keeps them in range: list 10 gets 11 and list 11 starts again at 1.
        list->color = 1 + l % 11;
        list->scroll = l * 13.25;
        for (int i = 0; i < 30; ++i) {
            auto item = makeItem("Item " + std::to_string(i) + (i % 7 ? "" : " tab\there"));
            // With 30 items to a list, steps of 100 keep the ids distinct over the whole tree,
            // from 0 up to 1929.
            item->id.emplace(std::in_place_type<std::int64_t>, l * 100 + i);
            item->completed = i % 2;
            // Items 0, 5, 10 and so on get a fraction such as 1/3 or 1/13, which tests that
            // doubles are written with enough digits. The others have no such field, so its
            // absence must survive as well.
            if (i % 5 == 0) item->completedDate = 1.0 / (i + 3);
            list->children().push_back(item);
        }
        lists.push_back(list);
    }
    const std::string text = "{\"value\":" + nodesToJsonText(lists) + "}";
    ListsReading reading;
    const auto back = readStoredLists(text, &reading);
    ASSERT_TRUE(back);
    EXPECT_FALSE(reading.losses.any()) << reading.losses.describe();
    EXPECT_EQ(nodesToJsonText(*back), nodesToJsonText(lists));
    expectSameAsGeneralReader(text, true);
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// One stored text and the losses it must report. Each text has to hold a list that can be read,
// since the test stops at a row that gives no result.
struct Loss {
    const char* what;
    std::string text;   // the stored "lists"
    const char* kinds;  // what reading it loses; "" when it reads whole
    // Whether the general reader sees it too: a document keeps only the last of two fields of
    // one name, so it cannot tell that there were two.
    bool generalSees = true;
};

// Reading the stored lists tells, on the same pass, everything that writing back what was read
// would lose, and nothing else: a value read whole is one the store may replace freely.
TEST(StoredLists, ReadingTellsWhatWritingBackWouldLose) {
    // A different spelling of the same value is no loss: completed true counts as 1 and colour
    // 11.0 as 11. A value that has to be dropped or altered is one: colour 12, a scroll of -4, or
    // a third entry in numbers. In the last row the bad colour comes before the stray 7, yet
    // notRecords is listed before badFields, so the kinds do not follow their order in the text.
    const Loss cases[] = {
        {"empty", R"({"value":[]})", ""},
        {"spaced", R"( { "value" : [ { "text" : "spaced" , "color" : 2 } ] } )", ""},
        {"same meaning in another form",
         R"({"value":[{"completed":true,"date":20261223,"id":"check","color":11.0,"scroll":0,"timer":0,"hasNumbers":false}]})",
         ""},
        {"unknown fields and whole numbers",
         R"({"value":[{"text":"x\ud83e\uddc0","extra":{"a":[1,{"b":null}]},"numbers":[{"value":7,"text1":"a","x":1.5}]}]})",
         ""},
        {"bad bytes", "{\"value\":[{\"text\":\"Caf\xE9\"}]}", "badBytes"},
        {"lone half in a text", R"({"value":[{"text":"Caf\ud800"}]})", "loneHalves"},
        {"lone half in a field's name", R"({"value":[{"text":"a","\udc00":1}]})", "loneHalves"},
        {"lone half in a number's text", R"({"value":[{"numbers":[{"value":"1","text1":"\udfff"}]}]})",
         "loneHalves"},
        {"lone half in an unknown field", R"({"value":[{"extra":{"a":["\ud800"]}}]})", "loneHalves"},
        {"lists of arrays", R"({"value":[[1,2],[3]]})", "notRecords"},
        {"items that are not records", R"({"value":[{"text":"a","data":[1,{"text":"b"},null]}]})",
         "notRecords"},
        {"colour 12", R"({"value":[{"text":"a","color":12}]})", "badFields"},
        {"colour as text", R"({"value":[{"color":"3"}]})", "badFields"},
        {"colour fractional", R"({"value":[{"color":2.5}]})", "badFields"},
        {"negative completed", R"({"value":[{"completed":-1}]})", "badFields"},
        {"fractional completed", R"({"value":[{"completed":2.5}]})", "badFields"},
        {"text as number", R"({"value":[{"text":42}]})", "badFields"},
        {"data not an array", R"({"value":[{"data":{"text":"x"}}]})", "badFields"},
        {"negative scroll", R"({"value":[{"scroll":-4}]})", "badFields"},
        {"id beyond 64 bits", R"({"value":[{"id":123456789012345678901}]})", "badFields"},
        {"null date", R"({"value":[{"date":null}]})", "badFields"},
        {"hasNumbers as number", R"({"value":[{"hasNumbers":1}]})", "badFields"},
        {"three numbers", R"({"value":[{"numbers":[{"value":"1"},{"value":"2"},{"value":"3"}]}]})",
         "badFields"},
        {"a number's field of the wrong type", R"({"value":[{"numbers":[{"value":"7","x":"no"}]}]})",
         "badFields"},
        {"a number's unknown field", R"({"value":[{"numbers":[{"value":"7","colour":1}]}]})", "otherFields"},
        {"beside the lists", R"({"value":[{"text":"a"}],"version":2})", "otherFields"},
        {"a text twice", R"({"value":[{"text":"dup","text":"last wins"}]})", "repeated", false},
        {"data twice", R"({"value":[{"data":[{"text":"a"}],"data":[{"text":"b"}]}]})", "repeated", false},
        {"an unknown field twice", R"({"value":[{"tag":1,"tag":2}]})", "repeated", false},
        {"the lists twice", R"({"value":[],"value":[{"text":"b"}]})", "repeated", false},
        {"several at once", "{\"value\":[{\"text\":\"\xFF\",\"color\":0},7]}",
         "badBytes,notRecords,badFields"},
    };
    for (const Loss& c : cases) {
        SCOPED_TRACE(c.what);
        ListsReading reading;
        const auto read = readStoredLists(c.text, &reading);
        ASSERT_TRUE(read);
        EXPECT_EQ(lossKinds(reading.losses), c.kinds);
        // Bad bytes are the only thing in these rows that keeps a text from being read directly;
        // the losses must come out right either way.
        EXPECT_EQ(reading.readDirectly, isValidUtf8(c.text));  // one pass, no document
        EXPECT_EQ(reading.losses.describe().empty(), std::string(c.kinds).empty());
        if (c.generalSees) {
            // The general route gathers its losses in three steps: what parseJson had to repair,
            // fields beside the lists, and what building the nodes drops. Each row here has a
            // "value", so a document with more than one field must hold something else too.
            // Together these must name the same kinds as the direct reader.
            JsonRepairs repairs;
            const auto parsed = parseJson(c.text, &repairs);
            ASSERT_TRUE(parsed);
            ReadLosses general;
            general.add(repairs);
            general.otherFields = parsed->size() > 1;
            nodesFromJson((*parsed)["value"], &general);
            EXPECT_EQ(lossKinds(general), c.kinds);
        }
        // What was read is itself read whole.
        ListsReading again;
        ASSERT_TRUE(readStoredLists("{\"value\":" + nodesToJsonText(*read) + "}", &again));
        EXPECT_EQ(lossKinds(again.losses), "");
    }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A tree of every kind of stored field, drawn from a fixed sequence of numbers (splitmix64, not
// the standard library's distributions, whose results differ between libraries).
class TreeDraw {
public:
    // Advances the state and then mixes it. The arithmetic relies on unsigned 64-bit overflow
    // wrapping round, which the language defines, so the numbers are the same on every platform.
    std::uint64_t next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1, so n must be above zero. Each call uses up one number: an added or removed
    // call shifts the draws after it and with them the pinned figures of the test below.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // True for inTen out of ten values: chance(3) holds when the draw is 0, 1 or 2.
    bool chance(int inTen) { return below(10) < inTen; }
    std::string text() {
        static const char* const pieces[] = {"Eggs",      " ",    "12",   "\"quoted\"", "back\\slash",
                                             "tab\there", "ü",    "日本", "😀",          "line\nbreak",
                                             "\x01",      "0800", "."};
        std::string t;
        // Joins one to six pieces, as k starts at 0 to 5 and the loop includes 0. The 13 is the
        // number of entries in the array and has to change along with it.
        for (int k = below(6); k >= 0; --k) t += pieces[below(13)];
        return t;
    }
    // Halves and quarters: doubles whose shortest form is the same everywhere.
    double quarter() { return below(40000) / 4.0; }

    // Draws a node and, for a group, its children. Groups are drawn only at depth 0 and 1, so the
    // nodes at depth 2 are leaves and the recursion ends there.
    ListNodePtr node(int depth) {
        auto n = makeNode(text());
        if (chance(8))
            n->type = depth < 2 && chance(5) ? NodeType(NodeKind::group) : NodeType(NodeKind::checkbox);
        // This comes after the kind is chosen and replaces it, so a node that had just become a
        // group can turn into a "note", which then gets no children below.
        if (chance(1)) n->type = NodeType::fromStored("note");
        if (chance(7)) n->completed = below(2);
        if (chance(5)) n->color = 1 + below(11);
        if (chance(7)) {
            if (chance(8))
                n->id.emplace(std::in_place_type<std::int64_t>, below(1000000));
            else
                n->id.emplace(std::in_place_type<std::string>, text());
        }
        if (chance(3)) n->name = "listItem";
        if (chance(3)) n->date = std::to_string(20240101 + below(300)) + std::to_string(below(240000));
        if (chance(2)) n->completedDate = 1704110400 + quarter();
        if (chance(2)) n->scroll = quarter();
        if (chance(3)) {
            // Creates the field before the number of entries is drawn, so it can be present but
            // empty. At most two entries are drawn, the most that are read back whole. The
            // initialisers in braces are evaluated left to right, so the draws follow the order of
            // the fields.
            auto& entries = n->numbers.emplace();
            for (int k = below(3); k > 0; --k)
                entries.push_back(NumberEntry{.value = std::to_string(below(100000)),
                                              .text1 = text(),
                                              .text2 = text(),
                                              .x = quarter(),
                                              .y = quarter(),
                                              .width = quarter(),
                                              .height = quarter(),
                                              .scale = chance(5) ? 1 : 0.75});
        }
        if (chance(2)) n->hasNumbers = chance(5);
        if (chance(1)) n->timer = 60.0 * below(100);
        if (depth < 3 && n->isGroup())
            for (int k = below(depth == 0 ? 300 : 30); k > 0; --k) n->children().push_back(node(depth + 1));
        return n;
    }

private:
    // A fixed start, so each new TreeDraw repeats the same sequence.
    std::uint64_t _state = 20261225;
};

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    // Reading the bytes as unsigned matters: where char is signed, a byte from 0x80 up would widen
    // to a negative number, set the upper bits in the XOR and give another hash.
    for (const unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

// The stored text of a large tree of every field, to the byte: a change in how the lists are
// written (a faster writer, a save of only what changed) must leave what the store holds
// exactly as it was. Only a change meant to change the stored format changes these figures.
TEST(StoredLists, TheBytesOfALargeTreeStayTheSame) {
    // One generator serves all forty lists, so each continues the sequence where the last one
    // stopped; a new one per list would draw the same list forty times.
    TreeDraw draw;
    std::vector<ListNodePtr> lists;
    std::size_t nodes = 0;
    for (int l = 0; l < 40; ++l) {
        auto list = draw.node(0);
        // Set after the node is drawn, so a list that did not come out as a group becomes one
        // without children, and the draws are not disturbed.
        list->type = NodeKind::group;
        lists.push_back(list);
    }
    // The lambda calls itself through this name, which it captures by reference; a variable
    // declared with auto could not be used inside its own initialiser.
    const std::function<void(const ListNode&)> count = [&](const ListNode& n) {
        ++nodes;
        if (n.data)
            for (const auto& c : *n.data) count(*c);
    };
    for (const auto& l : lists) count(*l);
    const std::string text = nodesToJsonText(lists);
    // The count does not depend on the writer, so a change here means that the drawn tree is
    // different. If only the length or the hash moves, look at the drawn field values and at how
    // they are written.
    EXPECT_EQ(nodes, 12178u);
    EXPECT_EQ(text.size(), 1770390u);
    EXPECT_EQ(fnv1a(text), 5123195108691880610ull);
    // And it reads back to the same bytes.
    const auto back = readStoredLists("{\"value\":" + text + "}");
    ASSERT_TRUE(back);
    EXPECT_EQ(nodesToJsonText(*back), text);
}

}  // namespace
}  // namespace quillet
