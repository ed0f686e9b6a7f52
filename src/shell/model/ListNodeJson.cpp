#include "shell/model/ListNodeJson.hpp"

#include "platform/text/Unicode.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quillet {

namespace {

// Lists hold items and the root holds lists; nothing deeper is ever shown.
constexpr int kMaxNodeDepth = 32;

constexpr const char* kStoredFields[] = {"text",    "type",       "data", "completed",     "color",
                                         "id",      "name",       "date", "completedDate", "scroll",
                                         "numbers", "hasNumbers", "timer"};

bool isStoredField(const std::string& key) {
    for (const char* f : kStoredFields)
        if (key == f) return true;
    return false;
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

// --- writing ------------------------------------------------------------------------------

class Writer {
public:
    std::string out;

    void string(std::string_view s) {
        if (!isValidUtf8(s)) {
            string(repairUtf8(s));
            return;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        out.push_back('"');
        for (unsigned char c : s) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out.push_back(kHex[c >> 4]);
                        out.push_back(kHex[c & 15]);
                    } else {
                        out.push_back(static_cast<char>(c));
                    }
            }
        }
        out.push_back('"');
    }

    void number(double d) {
        if (!std::isfinite(d)) d = 0;
        if (std::floor(d) == d && std::fabs(d) < 9.0e15) {
            integer(static_cast<std::int64_t>(d));
            return;
        }
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr);
    }

    void integer(std::int64_t n) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, n);
        out.append(buf, r.ptr);
    }

    // A field's name, after a comma unless it is the record's first.
    void key(const char* k) {
        if (out.back() != '{') out.push_back(',');
        out.push_back('"');
        out += k;
        out += "\":";
    }

    void node(const ListNode& n) {
        out.push_back('{');
        if (n.text) key("text"), string(*n.text);
        if (n.type) key("type"), string(n.type->stored());
        if (n.name) key("name"), string(*n.name);
        if (n.id) {
            key("id");
            if (const auto i = n.id.number())
                integer(*i);
            else
                string(std::get<std::string>(*n.id));
        }
        if (n.color) key("color"), integer(*n.color);
        if (n.completed) key("completed"), integer(*n.completed);
        if (n.date) key("date"), string(*n.date);
        if (n.completedDate) key("completedDate"), number(*n.completedDate);
        if (n.scroll) key("scroll"), number(*n.scroll);
        if (n.timer) key("timer"), number(*n.timer);
        if (n.hasNumbers) key("hasNumbers"), out += *n.hasNumbers ? "true" : "false";
        if (n.numbers) {
            key("numbers");
            out.push_back('[');
            bool firstEntry = true;
            for (const NumberEntry& e : *n.numbers) {
                if (!firstEntry) out.push_back(',');
                firstEntry = false;
                out += "{\"value\":";
                string(e.value);
                out += ",\"text1\":";
                string(e.text1);
                out += ",\"text2\":";
                string(e.text2);
                out += ",\"x\":";
                number(e.x);
                out += ",\"y\":";
                number(e.y);
                out += ",\"width\":";
                number(e.width);
                out += ",\"height\":";
                number(e.height);
                out += ",\"scale\":";
                number(e.scale);
                out.push_back('}');
            }
            out.push_back(']');
        }
        for (auto it = n.unknown.begin(); it != n.unknown.end(); ++it) {
            if (out.back() != '{') out.push_back(',');
            string(it.key());
            out.push_back(':');
            out += toJsonText(it.value());
        }
        for (const auto& [k, text] : n.rawFields) {
            if (out.back() != '{') out.push_back(',');
            string(k);
            out.push_back(':');
            out += text;
        }
        if (n.data) {
            key("data");
            array(*n.data);
        }
        out.push_back('}');
    }

    void array(const std::vector<ListNodePtr>& nodes) {
        out.push_back('[');
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (i) out.push_back(',');
            if (nodes[i])
                node(*nodes[i]);
            else
                out += "{}";
        }
        out.push_back(']');
    }
};

// --- reading the lists' own shape straight from text -------------------------------------------

// Builds nodes straight from the stored text, without a document in between. Values of the shapes
// the tree itself writes are read here; anything else (another type, an unknown field) is handed
// to the general reader as the text of that one value, so both readers agree on every text. Text
// that is not JSON makes it give up, and the caller reads the whole text the general way. What
// it reads otherwise than written goes into `losses` on the same pass.
class FastReader {
public:
    FastReader(std::string_view text, ReadLosses& losses)
        : _p(text.data()), _end(text.data() + text.size()), _losses(losses) {}

    // The lists of the top-level record's "value"; nothing when the record has none.
    bool readTopLevel(std::optional<std::vector<ListNodePtr>>& out) {
        out.reset();
        if (!expect('{')) return false;
        ws();
        if (peek('}')) return finish();
        bool seenValue = false;
        for (;;) {
            std::string key;
            if (!string(key) || !expect(':')) return false;
            ws();
            if (key == "value") {
                _losses.repeated |= seenValue;
                seenValue = true;
            } else {
                _losses.otherFields = true;  // only the lists are written back
            }
            if (key == "value" && _p < _end && *_p == '[') {
                std::vector<ListNodePtr> lists;
                if (!nodeArray(lists, 1)) return false;
                out = std::move(lists);
            } else if (key == "value") {
                std::optional<Json> v;  // not lists at all: the caller must not take it for none
                if (!generic(v)) return false;
                out.reset();
            } else {
                std::optional<Json> ignored;
                if (!generic(ignored)) return false;
            }
            ws();
            if (peek(',')) continue;
            if (peek('}')) return finish();
            return false;
        }
    }

private:
    void ws() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }
    // Takes the character when it comes next.
    bool peek(char c) {
        if (_p < _end && *_p == c) {
            ++_p;
            return true;
        }
        return false;
    }
    bool expect(char c) {
        ws();
        return peek(c);
    }
    bool finish() {
        ws();
        return _p == _end;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool hex4(unsigned& out) {
        if (_end - _p < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(_p[i]);
            if (h < 0) return false;
            out = out * 16 + static_cast<unsigned>(h);
        }
        _p += 4;
        return true;
    }
    // A JSON string at the cursor (after white space), decoded.
    bool string(std::string& out) {
        if (!expect('"')) return false;
        out.clear();
        for (;;) {
            const char* run = _p;
            while (_p < _end && *_p != '"' && *_p != '\\' && static_cast<unsigned char>(*_p) >= 0x20) ++_p;
            out.append(run, _p);
            if (_p >= _end || static_cast<unsigned char>(*_p) < 0x20) return false;
            if (*_p++ == '"') return true;
            if (_p >= _end) return false;
            switch (*_p++) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    unsigned cp;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        const char* after = _p;
                        if (_end - _p >= 6 && _p[0] == '\\' && _p[1] == 'u' && (_p += 2, hex4(low)) &&
                            low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            _p = after;  // a half without its partner reads as U+FFFD, as bad bytes do
                            cp = 0xFFFD;
                            _losses.loneHalves = true;
                        }
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = 0xFFFD;
                        _losses.loneHalves = true;
                    }
                    if (cp == 0)
                        out.push_back('\0');  // a NUL in a text is kept as it was written
                    else
                        appendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
    }

    // A plain whole number (no fraction or exponent, at most 15 digits) at the cursor.
    bool integer(std::int64_t& out) {
        const char* q = _p;
        const bool negative = q < _end && *q == '-';
        if (negative) ++q;
        const char* digits = q;
        while (q < _end && *q >= '0' && *q <= '9') ++q;
        const auto n = q - digits;
        if (n == 0 || n > 15 || (n > 1 && *digits == '0')) return false;
        if (q < _end && (*q == '.' || *q == 'e' || *q == 'E')) return false;
        std::int64_t v = 0;
        for (const char* d = digits; d < q; ++d) v = v * 10 + (*d - '0');
        out = negative ? -v : v;
        _p = q;
        return true;
    }

    // The text of one value of any kind, passed over without reading it, and how deeply it nests.
    // Nothing when the text ends inside it.
    std::optional<std::string_view> skip(int& deepest) {
        ws();
        const char* start = _p;
        deepest = 0;
        if (_p < _end && (*_p == '[' || *_p == '{')) {
            int depth = 0;
            bool inString = false;
            bool closed = false;
            for (; _p < _end; ++_p) {
                const char c = *_p;
                if (inString) {
                    if (c == '\\')
                        ++_p;
                    else if (c == '"')
                        inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == '[' || c == '{') {
                    deepest = std::max(deepest, ++depth);
                } else if ((c == ']' || c == '}') && --depth == 0) {
                    ++_p;
                    closed = true;
                    break;
                }
            }
            if (!closed) return std::nullopt;
        } else if (_p < _end && *_p == '"') {
            for (++_p; _p < _end; ++_p) {
                if (*_p == '\\')
                    ++_p;
                else if (*_p == '"')
                    break;
            }
            ++_p;
        } else {
            while (_p < _end && *_p != ',' && *_p != ']' && *_p != '}' && *_p != ' ' && *_p != '\n' &&
                   *_p != '\r' && *_p != '\t')
                ++_p;
        }
        if (_p > _end || _p == start) return std::nullopt;
        return std::string_view(start, static_cast<std::size_t>(_p - start));
    }

    // The text of one value of any kind, read by the general reader.
    bool generic(std::optional<Json>& out) {
        int deepest = 0;
        const auto text = skip(deepest);
        if (!text) return false;
        JsonRepairs repairs;
        out = parseJson(*text, &repairs);
        _losses.add(repairs);
        return out.has_value();
    }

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

    bool nodeArray(std::vector<ListNodePtr>& out, int depth) {
        if (!expect('[')) return false;
        ws();
        if (peek(']')) return true;
        for (;;) {
            ws();
            if (_p < _end && *_p == '{') {
                auto n = std::make_shared<ListNode>();
                if (!node(*n, depth)) return false;
                out.push_back(std::move(n));
            } else {
                std::optional<Json> skipped;  // not a record: no node
                if (!generic(skipped)) return false;
                _losses.notRecords = true;
            }
            ws();
            if (peek(',')) continue;
            return peek(']');
        }
    }

    bool node(ListNode& n, int depth) {
        if (!expect('{')) return false;
        ws();
        if (peek('}')) return true;
        std::string key, value;
        for (;;) {
            if (!string(key) || !expect(':')) return false;
            ws();
            const bool quoted = _p < _end && *_p == '"';
            std::int64_t whole = 0;
            bool handled = true;
            if (quoted && (key == "text" || key == "type" || key == "name" || key == "date" || key == "id")) {
                if (!string(value)) return false;
                const auto set = [&](auto& field, auto v) {
                    _losses.repeated |= field.has_value();
                    field = std::move(v);
                };
                if (key == "text")
                    set(n.text, value);
                else if (key == "type")
                    set(n.type, NodeType::fromStored(value));
                else if (key == "name")
                    set(n.name, value);
                else if (key == "date")
                    set(n.date, value);
                else
                    set(n.id, NodeId{value});
                if (!n.rawFields.empty() && dropRaw(n, key)) _losses.repeated = true;
            } else if (key == "data" && depth < kMaxNodeDepth && _p < _end && *_p == '[') {
                _losses.repeated |= n.data.has_value() || hasUnknown(n, key);
                n.data.reset();
                if (n.unknown.is_object()) n.unknown.erase(key);
                if (!n.rawFields.empty() && dropRaw(n, key)) _losses.repeated = true;
                if (!nodeArray(n.children(), depth + 1)) return false;
            } else if ((key == "color" || key == "completed" || key == "id") && integer(whole)) {
                if (!n.rawFields.empty() && dropRaw(n, key)) _losses.repeated = true;
                if (key == "id") {
                    _losses.repeated |= n.id.has_value();
                    n.id = NodeId{whole};
                } else if (key == "color") {
                    _losses.repeated |= n.color.has_value();
                    n.color.reset();
                    if (whole >= 1 && whole <= 11)
                        n.color = static_cast<int>(whole);
                    else
                        _losses.badFields = true;
                } else {
                    _losses.repeated |= n.completed.has_value();
                    n.completed.reset();
                    if (whole >= 0)
                        n.completed = whole;
                    else
                        _losses.badFields = true;
                }
            } else {
                handled = false;
            }
            if (!handled) {
                int deepest = 0;
                const auto raw = skip(deepest);
                if (!raw) return false;
                // Lists deeper than the tree shows, and values deeper than a document keeps,
                // are written back as they were read.
                const bool deepList = key == "data" && depth >= kMaxNodeDepth && raw->front() == '[';
                if (deepList || deepest > kMaxJsonDepth) {
                    if (!keepRaw(n, key, *raw)) return false;
                } else {
                    JsonRepairs repairs;
                    auto v = parseJson(*raw, &repairs);
                    if (!v) return false;
                    _losses.add(repairs);
                    applyField(n, key, *v, depth, _losses);
                }
            }
            ws();
            if (peek(',')) continue;
            return peek('}');
        }
    }

    const char* _p;
    const char* _end;
    ReadLosses& _losses;
};

}  // namespace

std::optional<std::vector<ListNodePtr>> readStoredLists(std::string_view text, ListsReading* reading) {
    ListsReading unasked;
    ListsReading& r = reading ? *reading : unasked;
    r = {};
    // Bad bytes become U+FFFD first, as the general reader would make them.
    std::string repaired;
    const bool valid = isValidUtf8(text);
    if (!valid) {
        repaired = repairUtf8(text);
        text = repaired;
    }
    {
        FastReader reader(text, r.losses);
        std::optional<std::vector<ListNodePtr>> lists;
        if (reader.readTopLevel(lists)) {
            r.readDirectly = valid;
            r.losses.badBytes |= !valid;
            return lists;
        }
    }
    // Read again from the start: what the fast reader met before it gave up does not count.
    r.losses = {};
    r.losses.badBytes = !valid;
    JsonRepairs repairs;
    auto parsed = parseJson(text, &repairs);
    r.losses.add(repairs);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    auto value = parsed->find("value");
    if (value == parsed->end() || !value->is_array()) return std::nullopt;
    if (parsed->size() > 1) r.losses.otherFields = true;
    return nodesFromJson(*value, &r.losses);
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
    Writer w;
    w.node(node);
    return std::move(w.out);
}

std::string nodesToJsonText(const std::vector<ListNodePtr>& nodes) {
    Writer w;
    w.array(nodes);
    return std::move(w.out);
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
