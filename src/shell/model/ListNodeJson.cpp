#include "shell/model/ListNodeJson.hpp"

#include "platform/text/Unicode.hpp"
#include "shell/model/NodeTextWriter.hpp"
#include "shell/model/StoredScalars.hpp"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace quillet {

namespace {

// The stored fields, named once per field rather than compared again at every test; any other
// field is kept as an unknown one.
enum class Stored : std::uint8_t {
    other,
    text,
    type,
    name,
    date,
    id,
    data,
    color,
    completed,
    completedDate,
    scroll,
    timer,
    hasNumbers,
    numbers
};

// Whether `k`, of the length of `name`, is `name`: a comparison of known length, made inline.
template <std::size_t N>
bool isName(std::string_view k, const char (&name)[N]) {
    return std::memcmp(k.data(), name, N - 1) == 0;
}

Stored storedField(std::string_view k) {
    switch (k.size()) {
        case 2:
            return isName(k, "id") ? Stored::id : Stored::other;
        case 4:
            if (isName(k, "text")) return Stored::text;
            if (isName(k, "type")) return Stored::type;
            if (isName(k, "date")) return Stored::date;
            if (isName(k, "data")) return Stored::data;
            if (isName(k, "name")) return Stored::name;
            return Stored::other;
        case 5:
            if (isName(k, "color")) return Stored::color;
            if (isName(k, "timer")) return Stored::timer;
            return Stored::other;
        case 6:
            return isName(k, "scroll") ? Stored::scroll : Stored::other;
        case 7:
            return isName(k, "numbers") ? Stored::numbers : Stored::other;
        case 9:
            return isName(k, "completed") ? Stored::completed : Stored::other;
        case 10:
            return isName(k, "hasNumbers") ? Stored::hasNumbers : Stored::other;
        case 13:
            return isName(k, "completedDate") ? Stored::completedDate : Stored::other;
        default:
            return Stored::other;
    }
}

// The stored field whose name, as the writer writes it (no escapes), starts at `k` and is closed
// by a quote; other for any other name. `k` lies in a padded text, so the longest name may be
// compared past a shorter one's end.
Stored storedFieldAt(const char* k) {
    const auto is = [k]<std::size_t N>(const char(&name)[N]) { return std::memcmp(k, name, N - 1) == 0; };
    switch (k[0]) {
        case 't':
            if (is("text\"")) return Stored::text;
            if (is("type\"")) return Stored::type;
            if (is("timer\"")) return Stored::timer;
            break;
        case 'i':
            if (is("id\"")) return Stored::id;
            break;
        case 'c':
            if (is("completed\"")) return Stored::completed;
            if (is("completedDate\"")) return Stored::completedDate;
            if (is("color\"")) return Stored::color;
            break;
        case 'd':
            if (is("date\"")) return Stored::date;
            if (is("data\"")) return Stored::data;
            break;
        case 'n':
            if (is("name\"")) return Stored::name;
            if (is("numbers\"")) return Stored::numbers;
            break;
        case 's':
            if (is("scroll\"")) return Stored::scroll;
            break;
        case 'h':
            if (is("hasNumbers\"")) return Stored::hasNumbers;
            break;
        default:
            break;
    }
    return Stored::other;
}

// The name of a stored field, for what keeps fields by name.
const std::string& storedName(Stored field) {
    static const std::string names[] = {"",          "text",      "type",          "name",   "date",
                                        "id",        "data",      "color",         "completed",
                                        "completedDate", "scroll", "timer",        "hasNumbers", "numbers"};
    return names[static_cast<std::size_t>(field)];
}

bool isStoredField(std::string_view key) {
    return storedField(key) != Stored::other;
}

std::optional<double> finiteNumber(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// A whole number within the range of 64-bit ids.
std::optional<std::int64_t> wholeNumber(const Json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return v.get<std::int64_t>();
    }
    const auto d = finiteNumber(v);
    if (!d || std::floor(*d) != *d || std::fabs(*d) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(*d);
}

std::optional<std::string> text(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

// One entry of `numbers`; nothing when it has no value it can show. Fields of the wrong type
// read as their defaults, and fields an entry does not hold are left out: `losses` learns both.
std::optional<NumberEntry> numberEntry(const Json& v, ReadLosses& losses) {
    if (!v.is_object()) return std::nullopt;
    NumberEntry e;
    bool whole = true;
    const auto str = [&](const char* k, std::string& out) {
        if (auto it = v.find(k); it != v.end()) {
            if (it->is_string())
                out = it->get<std::string>();
            else
                whole = false;
        }
    };
    const auto num = [&](const char* k, double& out) {
        if (auto it = v.find(k); it != v.end()) {
            if (auto d = finiteNumber(*it))
                out = *d;
            else
                whole = false;
        }
    };
    auto value = v.find("value");
    if (value == v.end()) return std::nullopt;
    if (value->is_string())
        e.value = value->get<std::string>();
    else if (auto n = wholeNumber(*value); n && *n >= 0)
        e.value = std::to_string(*n);
    else
        return std::nullopt;
    str("text1", e.text1);
    str("text2", e.text2);
    num("x", e.x);
    num("y", e.y);
    num("width", e.width);
    num("height", e.height);
    num("scale", e.scale);
    if (!whole) losses.badFields = true;
    static constexpr const char* kEntryFields[] = {"value", "text1", "text2",  "x",
                                                   "y",     "width", "height", "scale"};
    for (auto it = v.begin(); it != v.end(); ++it)
        if (std::find(std::begin(kEntryFields), std::end(kEntryFields), it.key()) == std::end(kEntryFields))
            losses.otherFields = true;
    return e;
}

ListNodePtr readNode(const Json& v, int depth, ReadLosses& losses);

// A field read again replaces any copy of it kept as text; true when there was one.
bool dropRaw(ListNode& node, const std::string& key) {
    return node.rawFields.eraseIf([&](const auto& field) { return field.first == key; }) > 0;
}

bool hasUnknown(const ListNode& node, const std::string& key) {
    return node.unknown.is_object() && node.unknown.contains(key);
}

// Reads one stored field into the node; a field read twice keeps only its last value. What
// cannot be read as it was written is left absent or changed, and `losses` learns it.
void applyField(ListNode& node, const std::string& key, const Json& f, int depth, ReadLosses& losses) {
    if (!node.rawFields.empty() && dropRaw(node, key)) losses.repeated = true;
    if (!isStoredField(key)) {
        if (hasUnknown(node, key)) losses.repeated = true;
        node.unknown[key] = f;
        return;
    }
    bool kept = true;  // the value reads as what it was written to mean
    if (key == "text") {
        losses.repeated |= node.text.has_value();
        node.text = text(f);
        kept = node.text.has_value();
    } else if (key == "type") {
        losses.repeated |= node.type.has_value();
        node.type.reset();
        if (auto t = text(f)) node.type = NodeType::fromStored(std::move(*t));
        kept = node.type.has_value();
    } else if (key == "name") {
        losses.repeated |= node.name.has_value();
        node.name = text(f);
        kept = node.name.has_value();
    } else if (key == "date") {
        losses.repeated |= node.date.has_value();
        node.date.reset();
        if (f.is_string())
            node.date = f.get<std::string>();
        else if (auto n = wholeNumber(f))
            node.date = std::to_string(*n);
        kept = node.date.has_value();
    } else if (key == "data") {
        losses.repeated |= node.data.has_value() || hasUnknown(node, key);
        node.data.reset();
        if (node.unknown.is_object()) node.unknown.erase(key);
        if (!f.is_array()) {
            losses.badFields = true;
            return;
        }
        if (depth >= kMaxNodeDepth) {
            node.unknown[key] = f;  // too deep to show; kept as it was
            return;
        }
        auto& children = node.children();
        children.reserve(f.size());
        for (const Json& c : f) {
            if (c.is_object())
                children.push_back(readNode(c, depth + 1, losses));
            else
                losses.notRecords = true;
        }
    } else if (key == "completed") {
        losses.repeated |= node.completed.has_value();
        node.completed.reset();
        if (f.is_boolean()) {
            node.completed = f.get<bool>() ? 1 : 0;
        } else if (auto d = finiteNumber(f); d && *d >= 0 && *d < 1e15) {
            node.completed = static_cast<std::int64_t>(*d);
            kept = std::floor(*d) == *d;
        } else {
            kept = false;
        }
    } else if (key == "color") {
        losses.repeated |= node.color.has_value();
        node.color.reset();
        if (auto n = wholeNumber(f); n && *n >= 1 && *n <= 11) node.color = static_cast<int>(*n);
        kept = node.color.has_value();
    } else if (key == "id") {
        losses.repeated |= node.id.has_value();
        node.id.reset();
        if (f.is_string())
            node.id = NodeId{f.get<std::string>()};
        else if (auto n = wholeNumber(f))
            node.id = NodeId{*n};
        kept = node.id.has_value();
    } else if (key == "completedDate") {
        losses.repeated |= node.completedDate.has_value();
        node.completedDate = finiteNumber(f);
        kept = node.completedDate.has_value();
    } else if (key == "scroll") {
        losses.repeated |= node.scroll.has_value();
        node.scroll.reset();
        const auto d = finiteNumber(f);
        if (d) node.scroll = std::max(0.0, *d);
        kept = d && *d >= 0;
    } else if (key == "timer") {
        losses.repeated |= node.timer.has_value();
        node.timer.reset();
        if (auto d = finiteNumber(f); d && *d >= 0) node.timer = *d;
        kept = node.timer.has_value();
    } else if (key == "hasNumbers") {
        losses.repeated |= node.hasNumbers.has_value();
        node.hasNumbers.reset();
        if (f.is_boolean()) node.hasNumbers = f.get<bool>();
        kept = node.hasNumbers.has_value();
    } else if (key == "numbers") {
        losses.repeated |= node.numbers.has_value();
        node.numbers.reset();
        if (!f.is_array()) {
            kept = false;
        } else {
            auto& list = node.numbers.emplace();
            for (const Json& e : f) {
                auto n = numberEntry(e, losses);
                if (n && list.size() < 2)
                    list.push_back(std::move(*n));
                else
                    kept = false;
            }
        }
    }
    if (!kept) losses.badFields = true;
}

ListNodePtr readNode(const Json& v, int depth, ReadLosses& losses) {
    auto node = std::make_shared<ListNode>();
    if (!v.is_object()) {
        losses.notRecords = true;
        return node;
    }
    for (auto it = v.begin(); it != v.end(); ++it) applyField(*node, it.key(), it.value(), depth, losses);
    return node;
}

// --- reading the lists' own shape straight from text -------------------------------------------

namespace od = simdjson::ondemand;

static_assert(kStoredTextRoom >= simdjson::SIMDJSON_PADDING);

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

std::string_view trimmed(std::string_view token) {
    while (!token.empty() && isSpace(token.back())) token.remove_suffix(1);
    return token;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of the four hex digits at `p`, or -1.
int hexUnit(const char* p) {
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hexValue(p[i]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// Bits set at the bytes of `w` that end a plain run of a JSON string: a quote, a backslash or a
// control character. Only the lowest is exact, which is the one wanted.
inline std::uint64_t stringStops(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    return zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHigh);
}

// Decodes the JSON string whose text starts at `p`, just past its opening quote, into `out`.
// The text lies in a padded buffer and the string is closed (the parser's index found both
// quotes), so the scan may read a few bytes ahead. A lone surrogate half reads as U+FFFD, as the
// general reader makes it. Nothing for a string that is not JSON.
const char* decodeString(const char* p, std::string& out, ReadLosses& losses) {
    out.clear();
    for (;;) {
        const char* run = p;
        for (;;) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            if (const std::uint64_t stops = stringStops(w)) {
                p += std::countr_zero(stops) >> 3;
                break;
            }
            p += sizeof w;
        }
        out.append(run, p);
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') return p + 1;
        if (c < 0x20) return nullptr;
        ++p;  // the backslash
        const char letter = *p++;
        if (const int byte = escapedByte(letter); byte >= 0) {
            out.push_back(static_cast<char>(byte));
            continue;
        }
        if (letter != 'u') return nullptr;
        int cp = hexUnit(p);
        if (cp < 0) return nullptr;
        p += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const int low = p[0] == '\\' && p[1] == 'u' ? hexUnit(p + 2) : -1;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                p += 6;
            } else {
                cp = 0xFFFD;  // a half without its partner reads as U+FFFD, as bad bytes do
                losses.loneHalves = true;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
            losses.loneHalves = true;
        }
        if (cp == 0)
            out.push_back('\0');  // a NUL in a text is kept as it was written
        else
            appendUtf8(out, static_cast<char32_t>(cp));
    }
}

// A whole number written plainly (no fraction or exponent, at most 15 digits), the form the
// writer gives ids, ticks and colours.
bool plainInteger(std::string_view t, std::int64_t& out) {
    const bool negative = !t.empty() && t.front() == '-';
    const std::string_view digits = negative ? t.substr(1) : t;
    if (digits.empty() || digits.size() > 15 || (digits.size() > 1 && digits.front() == '0')) return false;
    std::int64_t v = 0;
    for (const char d : digits) {
        if (d < '0' || d > '9') return false;
        v = v * 10 + (d - '0');
    }
    out = negative ? -v : v;
    return true;
}

// Builds nodes straight from the stored text with simdjson's on-demand parser: no document in
// between. Values of the shapes the tree itself writes are read here; anything else (another
// type, an unknown field) is handed to the general reader as the text of that one value, so both
// readers agree on every text. Text that is not JSON makes it give up, and the caller reads the
// whole text the general way. What it reads otherwise than written goes into `losses` on the
// same pass.
class OnDemandReader {
public:
    explicit OnDemandReader(ReadLosses& losses) : _losses(losses) {}

    // The lists of the top-level record's "value" in `text`, which has simdjson's padding past
    // its end; nothing in `out` when the record has none. False when the text must be read the
    // general way; `error` then tells whether the parser refused its bytes.
    bool read(const simdjson::padded_string_view& text, std::optional<std::vector<ListNodePtr>>& out,
              simdjson::error_code& error) {
        out.reset();
        od::parser parser;
        od::document doc;
        od::object top;
        error = parser.iterate(text).get(doc);
        if (error || doc.get_object().get(top)) return false;
        bool seenValue = false;
        for (auto entry : top) {
            if (entry.error()) return false;
            od::field&& field = std::move(entry).value_unsafe();  // read where it is, not copied
            if (!key(field)) return false;
            od::value& v = field.value();
            const std::string_view token = v.raw_json_token();
            if (token.empty()) return false;
            if (_key == "value") {
                _losses.repeated |= seenValue;
                seenValue = true;
            } else {
                _losses.otherFields = true;  // only the lists are written back
            }
            if (_key == "value" && token.front() == '[') {
                od::array lists;
                std::vector<ListNodePtr> read;
                if (v.get_array().get(lists) || !nodeArray(lists, read, 1)) return false;
                out = std::move(read);
            } else {
                // Not lists at all: the caller must not take it for none.
                if (_key == "value") out.reset();
                std::string_view raw;
                if (!rawText(v, token, raw) || !generic(raw)) return false;
            }
        }
        // Nothing may follow the record.
        return doc.current_location().error() == simdjson::OUT_OF_BOUNDS;
    }

    // The node of one record alone in `text` (with the parser's padding past its end), read as
    // read() reads each entry of the lists; null when the text must be read the general way.
    ListNodePtr record(od::parser& parser, const simdjson::padded_string_view& text) {
        od::document doc;
        od::object fields;
        if (parser.iterate(text).get(doc) || doc.get_object().get(fields)) return nullptr;
        auto n = std::make_shared<ListNode>();
        if (!node(fields, *n, 1)) return nullptr;
        // Nothing may follow the record.
        if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) return nullptr;
        return n;
    }

private:
    // The field's name, decoded into `_key`.
    bool key(od::field& field) { return decodeString(field.key().raw(), _key, _losses) != nullptr; }

    // The whole text of the value whose first token is `token`, passed over unread.
    static bool rawText(od::value& v, std::string_view token, std::string_view& raw) {
        if (token.front() == '{') {
            od::object o;
            if (v.get_object().get(o) || o.raw_json().get(raw)) return false;
        } else if (token.front() == '[') {
            od::array a;
            if (v.get_array().get(a) || a.raw_json().get(raw)) return false;
        } else {
            raw = token;
        }
        raw = trimmed(raw);
        return !raw.empty();
    }

    // The text of one value of any kind, read by the general reader.
    std::optional<Json> parsed(std::string_view raw) {
        JsonRepairs repairs;
        auto v = parseJson(raw, &repairs);
        if (v) _losses.add(repairs);
        return v;
    }
    bool generic(std::string_view raw) { return parsed(raw).has_value(); }

    // A value the tree does not read, or the general reader would cut short, is kept as its
    // text once that text is known to be JSON.
    bool keepRaw(ListNode& n, const std::string& key, std::string_view text) {
        if (!isJsonText(text)) return false;
        _losses.repeated |= (key == "data" && n.data) || hasUnknown(n, key);
        if (key == "data") n.data.reset();
        if (n.unknown.is_object()) n.unknown.erase(key);
        if (dropRaw(n, key)) _losses.repeated = true;
        n.rawFields.emplace_back(key, std::string(text));
        return true;
    }

    bool nodeArray(od::array& array, std::vector<ListNodePtr>& out, int depth) {
        for (auto element : array) {
            if (element.error()) return false;
            od::value&& v = std::move(element).value_unsafe();
            const std::string_view token = v.raw_json_token();
            if (token.empty()) return false;
            if (token.front() == '{') {
                od::object record;
                auto n = std::make_shared<ListNode>();
                if (v.get_object().get(record) || !node(record, *n, depth)) return false;
                out.push_back(std::move(n));
            } else {
                std::string_view raw;  // not a record: no node
                if (!rawText(v, token, raw) || !generic(raw)) return false;
                _losses.notRecords = true;
            }
        }
        return true;
    }

    // `numbers` as the writer writes it: entries of every field in order, texts and plain
    // numbers, at most two. False, meaning nothing, for any other shape.
    bool writtenNumbers(std::string_view raw, std::vector<NumberEntry>& out, ReadLosses& losses) {
        const char* p = raw.data();
        const char* const end = p + raw.size();
        const auto literal = [&](std::string_view s) {
            if (static_cast<std::size_t>(end - p) < s.size() || std::string_view(p, s.size()) != s)
                return false;
            p += s.size();
            return true;
        };
        const auto text = [&](std::string_view before, std::string& s) {
            if (!literal(before)) return false;
            p = decodeString(p, _value, losses);
            s = std::string(_value);  // of its own size, as the item's text
            return p != nullptr && p <= end;
        };
        const auto number = [&](std::string_view before, double& d) {
            if (!literal(before)) return false;
            const char* q = p;
            while (q < end && *q != ',' && *q != '}') ++q;
            if (!plainNumber(std::string_view(p, static_cast<std::size_t>(q - p)), d)) return false;
            p = q;
            return true;
        };
        if (!literal("[")) return false;
        if (literal("]")) return p == end;
        for (;;) {
            NumberEntry& e = out.emplace_back();
            if (out.size() > 2 || !text("{\"value\":\"", e.value) || !text(",\"text1\":\"", e.text1) ||
                !text(",\"text2\":\"", e.text2) || !number(",\"x\":", e.x) || !number(",\"y\":", e.y) ||
                !number(",\"width\":", e.width) || !number(",\"height\":", e.height) ||
                !number(",\"scale\":", e.scale) || !literal("}"))
                return false;
            if (literal("]")) return p == end;
            if (!literal(",")) return false;
        }
    }

    // Reads the field `named`, whose name is `key`, and whose value starts with `token`; false
    // when the text is not JSON.
    bool field(ListNode& n, const std::string& key, Stored named, od::value& v, std::string_view token,
               int depth) {
        const char first = token.front();
        // A field read again replaces the value read before and any copy kept as text.
        const auto replace = [&](auto& field) {
            _losses.repeated |= field.has_value();
            field.reset();
            if (!n.rawFields.empty() && dropRaw(n, key)) _losses.repeated = true;
        };
        const auto set = [&](auto& field, auto value) {
            replace(field);
            field = std::move(value);
        };
        std::int64_t whole = 0;
        double d = 0;
        if (first == '"' && (named == Stored::text || named == Stored::type || named == Stored::name ||
                             named == Stored::date || named == Stored::id)) {
            if (!decodeString(token.data() + 1, _value, _losses)) return false;
            // The item's text is kept in a copy of its own size (a string grown to it would
            // hold up to twice its size); the others in forms of their own: a shared copy, a
            // number in place.
            if (named == Stored::text)
                set(n.text, std::string(_value));
            else if (named == Stored::type)
                set(n.type, NodeType::fromStored(_value));
            else if (named == Stored::name)
                set(n.name, _value);
            else if (named == Stored::date)
                set(n.date, _value);
            else
                set(n.id, NodeId{_value});
            return true;
        }
        if (first == '[' && named == Stored::data && depth < kMaxNodeDepth) {
            _losses.repeated |= n.data.has_value() || hasUnknown(n, key);
            n.data.reset();
            if (n.unknown.is_object()) n.unknown.erase(key);
            if (!n.rawFields.empty() && dropRaw(n, key)) _losses.repeated = true;
            od::array children;
            return !v.get_array().get(children) && nodeArray(children, n.children(), depth + 1);
        }
        const std::string_view scalar = trimmed(token);
        if ((named == Stored::color || named == Stored::completed || named == Stored::id) &&
            plainInteger(scalar, whole)) {
            if (named == Stored::id) {
                set(n.id, NodeId{whole});
            } else if (named == Stored::color) {
                replace(n.color);
                if (whole >= 1 && whole <= 11)
                    n.color = static_cast<int>(whole);
                else
                    _losses.badFields = true;
            } else {
                replace(n.completed);
                if (whole >= 0)
                    n.completed = whole;
                else
                    _losses.badFields = true;
            }
            return true;
        }
        if ((named == Stored::completedDate || named == Stored::scroll || named == Stored::timer) &&
            plainNumber(scalar, d)) {
            if (named == Stored::completedDate) {
                set(n.completedDate, d);
            } else if (named == Stored::scroll) {
                set(n.scroll, std::max(0.0, d));
                if (d < 0) _losses.badFields = true;
            } else {
                replace(n.timer);
                if (d >= 0)
                    n.timer = d;
                else
                    _losses.badFields = true;
            }
            return true;
        }
        if (named == Stored::hasNumbers && (scalar == "true" || scalar == "false")) {
            set(n.hasNumbers, scalar == "true");
            return true;
        }
        std::string_view raw;
        if (!rawText(v, token, raw)) return false;
        if (named == Stored::numbers && first == '[') {
            std::vector<NumberEntry> entries;
            ReadLosses met;
            if (writtenNumbers(raw, entries, met)) {
                _losses.add(met);
                set(n.numbers, std::move(entries));
                return true;
            }
        }
        // Lists deeper than the tree shows, and values deeper than a document keeps, are written
        // back as they were read.
        const bool deepList = named == Stored::data && depth >= kMaxNodeDepth && first == '[';
        if (deepList || ((first == '[' || first == '{') && nestingDepth(raw) > kMaxJsonDepth))
            return keepRaw(n, key, raw);
        auto value = parsed(raw);
        if (!value) return false;
        applyField(n, key, *value, depth, _losses);
        return true;
    }

    bool node(od::object& record, ListNode& n, int depth) {
        for (auto entry : record) {
            if (entry.error()) return false;
            od::field&& f = std::move(entry).value_unsafe();  // read where it is, not copied
            // A stored field's name as the writer writes it is known from its bytes; any other
            // name is decoded.
            Stored named = storedFieldAt(f.key().raw());
            if (named == Stored::other) {
                if (!key(f)) return false;
                named = storedField(_key);
            }
            const std::string& name = named == Stored::other ? _key : storedName(named);
            od::value& v = f.value();
            const std::string_view token = v.raw_json_token();
            if (token.empty() || !field(n, name, named, v, token, depth)) return false;
        }
        return true;
    }

    ReadLosses& _losses;
    std::string _key;    // the name of the field being read
    std::string _value;  // its text, when it is one
};

// A UTF-8 byte order mark: the general reader passes over it, and so the text is left to it.
bool startsWithMark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF");
}

// Reads `text` with the direct reader, making room for the parser's padding past its end.
bool readOnDemand(std::string& text, ReadLosses& losses, std::optional<std::vector<ListNodePtr>>& out,
                  simdjson::error_code& error) {
    text.reserve(text.size() + kStoredTextRoom);
    OnDemandReader reader(losses);
    return reader.read(simdjson::padded_string_view(text.data(), text.size(), text.capacity()), out, error);
}

}  // namespace

struct StoredRecordReader::State {
    explicit State(ReadLosses& losses) : reader(losses) {
        // A record read alone sits two levels higher than in the whole text ({"value":[…]}): the
        // same nesting is refused either way.
        if (parser.allocate(0, simdjson::DEFAULT_MAX_DEPTH - 2)) failed = true;
    }
    OnDemandReader reader;
    od::parser parser;
    bool failed = false;
};

StoredRecordReader::StoredRecordReader(ReadLosses& losses) : _state(std::make_unique<State>(losses)) {}

StoredRecordReader::~StoredRecordReader() = default;

ListNodePtr StoredRecordReader::read(const char* text, std::size_t size) {
    if (_state->failed) return nullptr;
    od::parser& parser = _state->parser;
    // Room grown by halves at least, not record by record.
    if (parser.capacity() < size &&
        parser.allocate(std::max({size, parser.capacity() * 3 / 2, std::size_t{1} << 16}), parser.max_depth()))
        return nullptr;
    return _state->reader.record(parser, simdjson::padded_string_view(text, size, size + kStoredTextRoom));
}

std::optional<std::vector<ListNodePtr>> readStoredLists(std::string& text, ListsReading* reading) {
    ListsReading unasked;
    ListsReading& r = reading ? *reading : unasked;
    r = {};
    if (!startsWithMark(text)) {
        std::optional<std::vector<ListNodePtr>> lists;
        simdjson::error_code error = simdjson::SUCCESS;
        if (readOnDemand(text, r.losses, lists, error)) {
            r.readDirectly = true;
            return lists;
        }
        if (error == simdjson::UTF8_ERROR) {
            // Bad bytes become U+FFFD first, as the general reader would make them.
            std::string repaired = repairUtf8(text);
            r.losses = {};
            if (readOnDemand(repaired, r.losses, lists, error)) {
                r.losses.badBytes = true;
                return lists;
            }
        }
    }
    // Read again from the start: what the direct reader met before it gave up does not count.
    r.losses = {};
    JsonRepairs repairs;
    auto parsed = parseJson(text, &repairs);
    r.losses.add(repairs);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    auto value = parsed->find("value");
    if (value == parsed->end() || !value->is_array()) return std::nullopt;
    if (parsed->size() > 1) r.losses.otherFields = true;
    return nodesFromJson(*value, &r.losses);
}

std::optional<std::vector<ListNodePtr>> readStoredLists(std::string_view text, ListsReading* reading) {
    std::string copy;  // with room for the parser's padding
    copy.reserve(text.size() + kStoredTextRoom);
    copy.assign(text);
    return readStoredLists(copy, reading);
}

ListNodePtr nodeFromJson(const Json& value, ReadLosses* losses) {
    ReadLosses unasked;
    return readNode(value, 0, losses ? *losses : unasked);
}

std::vector<ListNodePtr> nodesFromJson(const Json& array, ReadLosses* losses) {
    ReadLosses unasked;
    ReadLosses& l = losses ? *losses : unasked;
    std::vector<ListNodePtr> out;
    if (!array.is_array()) {
        l.badFields = true;
        return out;
    }
    out.reserve(array.size());
    for (const Json& v : array) {
        if (v.is_object())
            out.push_back(readNode(v, 1, l));
        else
            l.notRecords = true;
    }
    return out;
}

std::string nodeToJsonText(const ListNode& node) {
    NodeTextWriter w;
    w.node(node);
    return w.take();
}

namespace {

// About the size of the nodes' text: their texts and the fields most nodes carry. Room for it
// made at once spares a long text the copies of growing by doubling, each into fresh pages.
std::size_t roughTextSize(const std::vector<ListNodePtr>& nodes) {
    std::size_t size = 2;
    for (const auto& n : nodes) {
        if (!n) continue;
        size += 96 + (n->text ? n->text->size() : 0);
        if (n->data) size += roughTextSize(*n->data);
    }
    return size;
}

}  // namespace

std::string nodesToJsonText(const std::vector<ListNodePtr>& nodes) {
    NodeTextWriter w(roughTextSize(nodes));
    w.array(nodes);
    return w.take();
}

Json nodesToJson(const std::vector<ListNodePtr>& nodes) {
    auto parsed = parseJson(nodesToJsonText(nodes));
    return parsed ? *parsed : Json::array();
}

ListNodePtr copyNode(const ListNode& node) {
    // Through the stored lists' own reader, so that a part kept as text stays whole.
    auto lists = readStoredLists("{\"value\":[" + nodeToJsonText(node) + "]}");
    return lists && lists->size() == 1 ? (*lists)[0] : std::make_shared<ListNode>();
}

}  // namespace quillet
