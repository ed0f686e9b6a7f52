#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.hpp"
#include "shell/model/ListNode.hpp"
#include "shell/model/ReadLosses.hpp"

namespace quillet {

// Lists hold items and the root holds lists; nodes nested deeper than this are never shown, and
// their lists are kept as the text they were read from.
inline constexpr int kMaxNodeDepth = 32;

// The stored form of nodes. Reading never fails: a field that cannot be read as its type is
// left absent (its default applies), entries of `data` that are not records are skipped, and
// lists nested deeper than the tree can show are kept aside unread and written back as they were.
// `losses` learns what was left out or changed on the way.
ListNodePtr nodeFromJson(const Json& value, ReadLosses* losses = nullptr);
std::vector<ListNodePtr> nodesFromJson(const Json& array, ReadLosses* losses = nullptr);

// How the stored lists were read.
struct ListsReading {
    // Without the general reader's document (false for text that needed repair).
    bool readDirectly = false;
    // What the lists read lack of the stored text, learnt on the same pass.
    ReadLosses losses;
};

// The user's lists from the stored text of "lists" ({"value": [...]}): the same nodes as
// nodesFromJson of the parsed value, read without building a document for the whole text, except
// that lists nested deeper than a document keeps are kept whole, as text. Nothing when the text
// is not JSON or its record's "value" is absent or not an array: such a text holds no lists we
// can show, and must not be taken for none.
std::optional<std::vector<ListNodePtr>> readStoredLists(std::string_view text,
                                                        ListsReading* reading = nullptr);
// The same, reading the text where it lies: the parser reads ahead of the text's end, so it needs
// a few dozen bytes of room in the string past its size (kStoredTextRoom). A string read with that
// room reserved is not copied; one without is grown to have it. Its bytes are left as they are.
inline constexpr std::size_t kStoredTextRoom = 64;
std::optional<std::vector<ListNodePtr>> readStoredLists(std::string& text, ListsReading* reading = nullptr);

// Reads the entries of the stored lists one at a time, each from a text of its own, as
// readStoredLists reads them within the whole text; one parser serves them all. What is read
// otherwise than written goes into `losses`.
class StoredRecordReader {
public:
    explicit StoredRecordReader(ReadLosses& losses);
    ~StoredRecordReader();
    StoredRecordReader(const StoredRecordReader&) = delete;
    StoredRecordReader& operator=(const StoredRecordReader&) = delete;

    // The node of the one record `text` holds, which has kStoredTextRoom readable bytes past its
    // end; null when that text is not a record in JSON, which the general reader must then read.
    ListNodePtr read(const char* text, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> _state;
};

// JSON text of one node or of an array of nodes, holding exactly the stored fields.
std::string nodeToJsonText(const ListNode& node);
std::string nodesToJsonText(const std::vector<ListNodePtr>& nodes);
// The same as a value, for dumps and deep copies.
Json nodesToJson(const std::vector<ListNodePtr>& nodes);

// A deep copy through the stored form: every stored field, `id` included.
ListNodePtr copyNode(const ListNode& node);

}  // namespace quillet
