/*
 * Gives list nodes their copying, their compact fields and their fresh ids. A type is told apart
 * by the address of its text. Ids and digit strings sit in one word as a number when they fit, and
 * in a heap box when they do not. Some fields live in a block that a node has only when needed and
 * owns alone. nextFreeId walks whole trees to find a number above the ids it counts.
 */
#include "shell/model/ListNode.hpp"

#include <algorithm>
#include <charconv>

namespace quillet {

namespace {
// kind() compares addresses with these two, so a NodeType for either word must point here and not
// at an interned copy.
const std::string kGroup = "group", kCheckbox = "checkbox";
}  // namespace

NodeType::NodeType(NodeKind kind) : _text(kind == NodeKind::group ? &kGroup : &kCheckbox) {}

// Both known words are caught before interning: an interned "group" would have another address,
// and kind() would give nothing for it.
NodeType NodeType::fromStored(std::string_view text) {
    if (text == kGroup) return NodeKind::group;
    if (text == kCheckbox) return NodeKind::checkbox;
    return NodeType(internText(text));
}

std::optional<NodeKind> NodeType::kind() const {
    if (_text == &kGroup) return NodeKind::group;
    if (_text == &kCheckbox) return NodeKind::checkbox;
    return std::nullopt;
}

bool RareFields::empty() const {
    return !numbers && !scroll && !timer && !nr && unknown.empty() && rawFields.empty() && !onClick;
}

// Without a block, readers share one empty value, so reading allocates no block.
const Json& RareJson::get() const {
    static const Json none;
    return _block ? _block->unknown : none;
}

std::size_t RareJson::erase(const std::string& key) {
    if (!_block || !_block->unknown.is_object()) return 0;
    const std::size_t n = _block->unknown.erase(key);
    release();
    return n;
}

const RareTexts::Entries& RareTexts::get() const {
    static const Entries none;
    return _block ? _block->rawFields : none;
}

const RareAction::Action& RareAction::get() const {
    static const Action none;
    return _block ? _block->onClick : none;
}

// Needs a value present: an empty word does not count as a number and would be read through a null
// box.
NodeId OptionalId::operator*() const {
    if (_word.isNumber()) return NodeId{_word.number()};
    return _word.boxed();
}

std::optional<std::int64_t> OptionalId::number() const {
    if (_word.empty()) return std::nullopt;
    if (_word.isNumber()) return _word.number();
    // A number too wide for the word is boxed, 2^62 being the first, so the box is asked as well.
    if (const auto* n = std::get_if<std::int64_t>(&_word.boxed())) return *n;
    return std::nullopt;
}

void OptionalId::set(NodeId v) {
    if (const auto* n = std::get_if<std::int64_t>(&v); n && _word.setNumber(*n)) return;
    _word.setBoxed(std::move(v));
}

namespace {
// Digits that read back as the same text from their number: no sign, no leading zero.
std::optional<std::int64_t> plainDigits(const std::string& s) {
    // Eighteen digits stay below 2^62, so the sum cannot overflow and setNumber accepts it. "42"
    // becomes 42, while "007" and "" stay text because a number would not give them back.
    if (s.empty() || s.size() > 18 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}
}  // namespace

std::string OptionalDigits::operator*() const {
    if (!_word.isNumber()) return _word.boxed();
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, _word.number());
    return std::string(buf, r.ptr);
}

void OptionalDigits::set(std::string v) {
    if (const auto n = plainDigits(v); n && _word.setNumber(*n)) return;
    _word.setBoxed(std::move(v));
}

// The block is cloned, but data copies only pointers, so both nodes share the same children.
ListNode::ListNode(const ListNode& other)
    : text(other.text),
      locked(other.locked),
      single(other.single),
      color(other.color),
      hasNumbers(other.hasNumbers),
      completed(other.completed),
      _rare{other._rare._block ? new RareFields(*other._rare._block) : nullptr},
      type(other.type),
      id(other.id),
      data(other.data),
      name(other.name),
      date(other.date),
      completedDate(other.completedDate) {}

ListNode& ListNode::operator=(const ListNode& other) {
    if (this == &other) return *this;
    // Copying first leaves this node untouched if an allocation throws.
    ListNode copy(other);
    text = std::move(copy.text);
    locked = copy.locked;
    single = copy.single;
    color = copy.color;
    hasNumbers = copy.hasNumbers;
    completed = copy.completed;
    // The old block goes to the copy, whose destructor deletes it.
    std::swap(_rare._block, copy._rare._block);
    type = copy.type;
    id = std::move(copy.id);
    data = std::move(copy.data);
    name = copy.name;
    date = std::move(copy.date);
    completedDate = copy.completedDate;
    return *this;
}

ListNode::~ListNode() {
    delete _rare._block;
}

// Creates an empty list when there is none, so even a look changes the node; nextFreeIdOf tests
// data instead.
std::vector<ListNodePtr>& ListNode::children() {
    if (!data) data.emplace();
    return *data;
}

ListNodePtr makeNode(std::string text) {
    auto n = std::make_shared<ListNode>();
    n->text = std::move(text);
    return n;
}

namespace {

// Keeps its own stack, so deep trees use no call depth. Ids 3, 7 and "check" give 8; no numbers
// give 1.
std::int64_t nextFreeIdOf(std::vector<const ListNode*> todo) {
    constexpr std::int64_t kLargest = 9'000'000'000'000'000;
    std::int64_t next = 1;
    while (!todo.empty()) {
        const ListNode* n = todo.back();
        todo.pop_back();
        // Negative ids and those from kLargest up are passed over, so the result never exceeds
        // kLargest.
        if (const auto i = n->id.number(); i && *i >= 0 && *i < kLargest) next = std::max(next, *i + 1);
        if (n->data)
            for (const auto& c : *n->data)
                if (c) todo.push_back(c.get());
    }
    return next;
}

}  // namespace

std::int64_t nextFreeId(const std::vector<ListNodePtr>& nodes) {
    std::vector<const ListNode*> todo;
    for (const auto& n : nodes)
        if (n) todo.push_back(n.get());
    return nextFreeIdOf(std::move(todo));
}

std::int64_t nextFreeId(const ListNode& node) {
    return nextFreeIdOf({&node});
}

ListNodePtr makeItem(std::string text, std::optional<NodeId> id) {
    auto n = makeNode(std::move(text));
    n->type = NodeKind::checkbox;
    n->id = std::move(id);
    return n;
}

}  // namespace quillet
