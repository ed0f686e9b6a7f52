#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json/Json.hpp"
#include "shell/model/CompactOptional.hpp"

namespace quillet {

class ListViewButton;

// A node's identity: a number from the id counter, or a text (default lists, settings tree).
using NodeId = std::variant<std::int64_t, std::string>;

// One number found in an item's text, with its layout on the row.
struct NumberEntry {
    std::string value;  // the digits
    std::string text1;  // the text before the number
    std::string text2;  // the text after it
    double x = 0, y = 0, width = 0, height = 0, scale = 1;
    bool operator==(const NumberEntry&) const = default;
};

// What a node is: a list the user made (shown with its count of ticked items) or an item with a
// check mark. A node without a type is a plain node that opens like a list.
enum class NodeKind : std::uint8_t { group, checkbox };

// A node's `type` as the store holds it. The program names the kinds by their enumerators, so a
// mistyped kind does not build; a text read from the store that names neither kind is kept as
// read and written back unchanged. One pointer: to the kind's name, or to the interned text.
class NodeType {
public:
    NodeType(NodeKind kind);  // implicit, so that `node.type = NodeKind::group`
    static NodeType fromStored(std::string_view text);

    // None for a stored text that names neither kind.
    std::optional<NodeKind> kind() const;
    // The text written to the store: "group", "checkbox", or the text as read.
    std::string_view stored() const { return *_text; }

    bool operator==(NodeKind kind) const { return *this == NodeType(kind); }
    bool operator==(const NodeType&) const = default;

    // Absence in an optional type, which costs no more than the type.
    struct Absent {
        static NodeType value() { return NodeType(nullptr); }
        static bool is(const NodeType& t) { return t._text == nullptr; }
    };

private:
    explicit NodeType(const std::string* text) : _text(text) {}
    const std::string* _text;  // never freed: see internText
};

struct ListNode;
using ListNodePtr = std::shared_ptr<ListNode>;

// The fields most nodes lack, kept together behind one pointer of the node, made on the first
// one set and released with the last one cleared.
struct RareFields {
    std::optional<std::vector<NumberEntry>> numbers;
    std::optional<double> scroll;
    std::optional<double> timer;
    std::optional<int> nr;
    Json unknown;
    std::vector<std::pair<std::string, std::string>> rawFields;
    std::function<void(ListViewButton&)> onClick;

    bool empty() const;
};

// The node's one pointer to its rare fields. Every rare field of ListNode is a view of this same
// pointer (members of one union, alike in layout), so each reads as a field of its own.
class RareAccess {
public:
    RareFields* _block;  // public only so that every view shares the layout; ListNode owns it

protected:
    RareFields& edit() {
        if (!_block) _block = new RareFields;
        return *_block;
    }
    void release() {
        if (_block && _block->empty()) {
            delete _block;
            _block = nullptr;
        }
    }
};

template <auto M>
using RareFieldOf = std::remove_reference_t<decltype(std::declval<RareFields&>().*M)>;

// A rare field that is an optional: it reads and writes like the std::optional it is.
template <auto M>
class RareOptional : public RareAccess,
                     public OptionalReads<RareOptional<M>, typename RareFieldOf<M>::value_type> {
public:
    using T = typename RareFieldOf<M>::value_type;
    RareOptional() = default;
    RareOptional(const RareOptional&) = delete;  // a view, not a value: copy `std::optional<T>`
    RareOptional& operator=(const RareOptional& o) {
        if (o.has_value())
            set(*o);
        else
            clear();
        return *this;
    }
    QUILLET_OPTIONAL_ASSIGNMENTS(RareOptional, T)

    bool has_value() const { return _block && (_block->*M).has_value(); }
    T& operator*() { return *(_block->*M); }
    const T& operator*() const { return *(_block->*M); }
    T* operator->() { return &*(_block->*M); }
    const T* operator->() const { return &*(_block->*M); }
    T& value() {
        if (!_block) throw std::bad_optional_access();
        return (_block->*M).value();
    }
    const T& value() const {
        if (!_block) throw std::bad_optional_access();
        return (_block->*M).value();
    }
    template <class... A>
    T& emplace(A&&... a) {
        return (edit().*M).emplace(std::forward<A>(a)...);
    }

private:
    void set(T v) { edit().*M = std::move(v); }
    void clear() {
        if (!_block) return;
        (_block->*M).reset();
        release();
    }
};

// `unknown`: the stored fields this version does not know, null while there are none.
class RareJson : public RareAccess {
public:
    RareJson() = default;
    RareJson(const RareJson&) = delete;
    RareJson& operator=(const RareJson& o) { return *this = o.get(); }
    RareJson& operator=(Json v) {
        edit().unknown = std::move(v);
        release();
        return *this;
    }

    const Json& get() const;
    operator const Json&() const { return get(); }
    const Json& operator*() const { return get(); }
    const Json* operator->() const { return &get(); }
    bool is_null() const { return get().is_null(); }
    bool is_object() const { return get().is_object(); }
    bool empty() const { return get().empty(); }
    std::size_t size() const { return get().size(); }
    bool contains(const std::string& key) const { return get().contains(key); }
    Json::const_iterator begin() const { return get().begin(); }
    Json::const_iterator end() const { return get().end(); }
    Json& operator[](const std::string& key) { return edit().unknown[key]; }
    std::size_t erase(const std::string& key);
};

// `rawFields`: fields kept as the JSON text they were read from.
class RareTexts : public RareAccess {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    RareTexts() = default;
    RareTexts(const RareTexts&) = delete;
    RareTexts& operator=(const RareTexts& o) { return *this = o.get(); }
    RareTexts& operator=(Entries v) {
        edit().rawFields = std::move(v);
        release();
        return *this;
    }

    const Entries& get() const;
    operator const Entries&() const { return get(); }
    bool empty() const { return !_block || _block->rawFields.empty(); }  // asked of every field read
    std::size_t size() const { return get().size(); }
    Entries::const_iterator begin() const { return get().begin(); }
    Entries::const_iterator end() const { return get().end(); }
    template <class... A>
    Entries::value_type& emplace_back(A&&... a) {
        return edit().rawFields.emplace_back(std::forward<A>(a)...);
    }
    void push_back(Entries::value_type v) { edit().rawFields.push_back(std::move(v)); }
    void clear() { *this = Entries(); }
    // Erases the entries `pred` holds for; how many there were.
    template <class Pred>
    std::size_t eraseIf(Pred pred) {
        if (!_block) return 0;
        const std::size_t n = std::erase_if(_block->rawFields, pred);
        release();
        return n;
    }
};

// `onClick`: what a settings row does when tapped.
class RareAction : public RareAccess {
public:
    using Action = std::function<void(ListViewButton&)>;
    RareAction() = default;
    RareAction(const RareAction&) = delete;
    RareAction& operator=(const RareAction& o) { return *this = o.get(); }
    RareAction& operator=(Action f) {
        if (f || _block) edit().onClick = std::move(f);
        release();
        return *this;
    }
    RareAction& operator=(std::nullptr_t) { return *this = Action(); }

    const Action& get() const;
    explicit operator bool() const { return _block && _block->onClick; }
    void operator()(ListViewButton& button) const { _block->onClick(button); }
};

// A node's `id`: a number in place, or a text (or a number too large for the place) on the heap.
class OptionalId : public OptionalReads<OptionalId, NodeId> {
public:
    OptionalId() = default;
    OptionalId(std::nullopt_t) {}
    OptionalId(NodeId v) { set(std::move(v)); }
    QUILLET_OPTIONAL_ASSIGNMENTS(OptionalId, NodeId)

    bool has_value() const { return !_word.empty(); }
    NodeId operator*() const;
    // The id when it is a number.
    std::optional<std::int64_t> number() const;
    template <class... A>
    void emplace(A&&... a) {
        set(NodeId(std::forward<A>(a)...));
    }

private:
    void set(NodeId v);
    void clear() { _word.clear(); }
    NumberOrBoxed<NodeId> _word;
};

// A node's `date`: the digits the app writes (a time, "0") in place as a number, any other text
// on the heap. Read as the text by value.
class OptionalDigits : public OptionalReads<OptionalDigits, std::string> {
public:
    OptionalDigits() = default;
    OptionalDigits(std::nullopt_t) {}
    OptionalDigits(std::string v) { set(std::move(v)); }
    QUILLET_OPTIONAL_ASSIGNMENTS(OptionalDigits, std::string)

    bool has_value() const { return !_word.empty(); }
    std::string operator*() const;
    template <class... A>
    void emplace(A&&... a) {
        set(std::string(std::forward<A>(a)...));
    }

private:
    void set(std::string v);
    void clear() { _word.clear(); }
    NumberOrBoxed<std::string> _word;
};

struct NoCount {
    static constexpr std::int64_t value() { return std::numeric_limits<std::int64_t>::min(); }
    static constexpr bool is(std::int64_t v) { return v == value(); }
};
struct NoNumber {
    static constexpr double value() { return std::numeric_limits<double>::quiet_NaN(); }
    static bool is(double v) { return std::isnan(v); }
};

// The one record of the tree: lists, items and settings entries alike. Every field is optional.
// Nodes are shared, never copied (except a duplicated item), and compared by identity.
// A node holds what it stores: the fields of an item in place and small, the rest behind one
// pointer (RareFields) that an item without them does not fill.
struct ListNode {
    ListNode() = default;
    ListNode(const ListNode& other);
    ListNode& operator=(const ListNode& other);
    ~ListNode();

    // Stored fields. A new stored field is added in four places: here; in `Stored` and
    // `storedField` of ListNodeJson.cpp (otherwise it is kept as an unknown field); in
    // `applyField` there, the general reader that checks its type and range; and in
    // `NodeTextWriter::open`. The direct reader hands any field it does not read itself to
    // `applyField`.
    // The small fields after `text` sit in its tail, beside its presence.
    [[no_unique_address]] FlaggedOptional<std::string> text;
    bool locked = false;  // run-time, never stored
    bool single = false;  // run-time, never stored
    NarrowOptional<int, std::int8_t, std::numeric_limits<std::int8_t>::min()> color;  // palette 1–11
    NarrowOptional<bool, std::uint8_t, 2> hasNumbers;
    // Beside each other at the start: a list's totals read only these of every item.
    SentinelOptional<std::int64_t, NoCount> completed;
    union {
        RareAccess _rare{};
        RareOptional<&RareFields::numbers> numbers;
        RareOptional<&RareFields::scroll> scroll;
        RareOptional<&RareFields::timer> timer;
        // Stored fields this version does not know, in the order read; written back unchanged.
        RareJson unknown;  // null until such a field is read
        // Fields kept as the JSON text they were read from, written back byte for byte: lists
        // nested deeper than the tree shows, values nested deeper than a document keeps.
        RareTexts rawFields;
        // Run-time, never stored.
        RareAction onClick;
        RareOptional<&RareFields::nr> nr;  // keyboard layout number of a language item
    };
    SentinelOptional<NodeType, NodeType::Absent> type;  // absent on a plain node
    OptionalId id;
    BoxedOptional<std::vector<ListNodePtr>> data;
    InternedOptional name;
    OptionalDigits date;
    SentinelOptional<double, NoNumber> completedDate;

    bool isCheckbox() const { return type && *type == NodeKind::checkbox; }
    bool isGroup() const { return type && *type == NodeKind::group; }
    bool isCompleted() const { return completed && *completed == 1; }
    std::size_t childCount() const { return data ? data->size() : 0; }
    // The children, created empty first when absent.
    std::vector<ListNodePtr>& children();
};
static_assert(sizeof(void*) != 8 || sizeof(ListNode) <= 104, "an item's node grew");

ListNodePtr makeNode(std::string text);
// One more than the largest numeric id anywhere in the trees (1 when there is none). Ids outside
// 0 … 9e15 are left out: no counter reaches them, and one more would not fit.
std::int64_t nextFreeId(const std::vector<ListNodePtr>& nodes);
// The same of one node and the nodes it holds.
std::int64_t nextFreeId(const ListNode& node);
ListNodePtr makeItem(std::string text, std::optional<NodeId> id = std::nullopt);

}  // namespace quillet
