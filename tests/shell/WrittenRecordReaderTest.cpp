#include "shell/model/WrittenRecordReader.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shell/model/ListNodeJson.hpp"
#include "support/VariedLists.hpp"

namespace quillet {
namespace {

// A record with the reader's room past its end, as the stream hands it over.
ListNodePtr readWritten(const std::string& record) {
    std::string text = record;
    text.reserve(text.size() + kStoredTextRoom);
    WrittenRecordReader reader;
    return reader.read(text.data(), text.size());
}

// The general reader's node of the record, and whether it lost anything on the way.
ListNodePtr readGenerally(const std::string& record, bool& lossless) {
    auto lists = readStoredLists("{\"value\":[" + record + "]}");
    ReadLosses losses;
    if (!lists) return nullptr;
    std::string text = record;
    text.reserve(text.size() + kStoredTextRoom);
    StoredRecordReader reader(losses);
    auto node = reader.read(text.data(), text.size());
    lossless = node && !losses.any();
    return node;
}

// What the reader takes, it takes whole: the general reader's node with nothing lost, and the
// writer's bytes again.
void expectFaithful(const std::string& record) {
    auto node = readWritten(record);
    if (!node) return;
    EXPECT_EQ(nodeToJsonText(*node), record);
    bool lossless = false;
    auto general = readGenerally(record, lossless);
    ASSERT_TRUE(general) << record;
    EXPECT_TRUE(lossless) << record;
    EXPECT_EQ(nodeToJsonText(*general), nodeToJsonText(*node)) << record;
}

TEST(WrittenRecordReader, ReadsWhatTheWriterWrites) {
    auto escapes = makeItem(std::string("tab\t nl\n cr\r bs\b ff\f nul") + '\0' + " \x01\x1f\x7f \"q\" \\ / é 😀");
    auto item = makeItem("Buy 3 cartons of milk");
    item->id.emplace(std::in_place_type<std::int64_t>, 42);
    item->completed = 1;
    item->date = "20261223161000";
    item->completedDate = 1766500000.25;
    auto ticked = makeItem("Ticked a while after the start");
    ticked->completed = 1;
    ticked->completedDate = 1.0 / 21197;  // written with an exponent
    auto numbered = makeItem("Buy 12 eggs and 3.5 kg");
    numbered->id.emplace(std::in_place_type<std::string>, "0012");
    numbered->numbers = std::vector<NumberEntry>{{"12", "Buy ", " eggs", 40.5, -2, 18.25, 36, 1},
                                                 {"3.5", "and ", " kg", 0.1, 1e-3, 1e300, -2.5e-7, 0.75}};
    auto settings = makeNode("Settings");
    settings->name = "settings";
    settings->scroll = 120.5;
    settings->timer = 0;
    settings->hasNumbers = false;
    settings->date = "0123";  // digits kept as text
    auto list = makeNode("Shopping");
    list->type = NodeKind::group;
    list->color = 11;
    list->completed = 0;
    list->hasNumbers = true;
    list->children() = {item, ticked, escapes, numbered, std::make_shared<ListNode>(), nullptr};
    auto empty = makeNode("");
    empty->children();
    auto odd = makeNode("odd kind");
    odd->type = NodeType::fromStored("note");

    for (const auto& node : {list, settings, empty, odd, std::make_shared<ListNode>()}) {
        const std::string record = nodeToJsonText(*node);
        SCOPED_TRACE(record);
        auto read = readWritten(record);
        ASSERT_TRUE(read);
        expectFaithful(record);
    }
}

// Texts the writer would not have written: each is left to the general reader.
TEST(WrittenRecordReader, LeavesEveryOtherFormToTheGeneralReader) {
    const char* const others[] = {
        R"({ "text":"a"})",
        R"({"text":"a" })",
        R"({"text" :"a"})",
        R"({"id":1,"text":"a"})",                       // another order
        R"({"text":"a","text":"b"})",                  // a field twice
        R"({"text":"a","tags":[1]})",                  // a field this version keeps aside
        R"({"text":"a\/b"})",                          // escapes the writer does not use
        R"({"text":"\u0041"})",
        R"({"text":"\u000a"})",
        R"({"text":"\u001F"})",
        R"({"text":"\ud83d\ude00"})",
        "{\"text\":\"raw\ttab\"}",                     // a control character as it is
        "{\"text\":\"bad \xC3\x28\"}",                 // not UTF-8
        "{\"text\":\"\xED\xA0\x80\"}",                 // a surrogate's bytes
        R"({"text":1})",
        R"({"id":01})",
        R"({"id":-0})",
        R"({"id":+1})",
        R"({"id":1234567890123456})",                  // more digits than are read exactly
        R"({"color":12})",
        R"({"color":0})",
        R"({"completed":-1})",
        R"({"completed":1.0})",
        R"({"completedDate":1.50})",
        R"({"completedDate":1e5})",
        R"({"completedDate":0.0001})",                 // the writer gives 1e-04
        R"({"completedDate":1E-04})",
        R"({"completedDate":1e-4})",
        R"({"completedDate":4.7e-05x})",
        R"({"completedDate":-0.0})",
        R"({"scroll":-3})",
        R"({"timer":-1})",
        R"({"hasNumbers":1})",
        R"({"numbers":[{"value":"1","text1":"","text2":"","x":0,"y":0,"width":0,"height":0}]})",
        R"({"numbers":[{"value":"1","text1":"","text2":"","x":0,"y":0,"width":0,"height":0,"scale":1},)"
        R"({"value":"1","text1":"","text2":"","x":0,"y":0,"width":0,"height":0,"scale":1},)"
        R"({"value":"1","text1":"","text2":"","x":0,"y":0,"width":0,"height":0,"scale":1}]})",
        R"({"data":[1]})",
        R"({"data":[{},]})",
        R"({"text":"a"},)",
        R"({"text":"a"}})",
        R"({"text":"a")",
        R"({"text":"a})",
        R"({"text":)",
        R"({)",
        "",
    };
    for (const char* other : others) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(readWritten(other));
    }
    // Lists nested deeper than shown are kept as text, which only the general reader does.
    std::string deep = "{}";
    for (int i = 0; i < kMaxNodeDepth; ++i) deep = R"({"data":[)" + deep + "]}";
    EXPECT_FALSE(readWritten(deep));
    EXPECT_TRUE(readWritten(deep.substr(9, deep.size() - 11)));
}

// The writer's texts of every stored shape, and those texts changed a byte at a time: whatever
// the reader takes is the general reader's node, whole, and written back the same.
TEST(WrittenRecordReader, TakesOnlyWhatItReadsWhole) {
    std::vector<std::string> records;
    for (const auto& list : variedLists())
        if (list) records.push_back(nodeToJsonText(*list));
    int taken = 0;
    for (const auto& r : records) {
        expectFaithful(r);
        taken += readWritten(r) != nullptr;
    }
    EXPECT_GE(taken, 25);  // all but the lists with fields kept aside or numbers in exponents

    std::mt19937 random(7);
    const std::string bytes = "{}[],:\"\\01-.9eE tu\x80\xC3\xA9";
    for (int i = 0; i < 6000; ++i) {
        std::string r = records[random() % records.size()];
        if (r.size() > 600) r = r.substr(0, 300) + r.substr(r.size() - 300);  // still whole, mostly not
        const std::size_t at = random() % r.size();
        switch (random() % 3) {
            case 0:
                r[at] = bytes[random() % bytes.size()];
                break;
            case 1:
                r.insert(at, 1, bytes[random() % bytes.size()]);
                break;
            default:
                r.erase(at, 1);
        }
        expectFaithful(r);
    }
}

}  // namespace
}  // namespace quillet
