/*
 * Turns list nodes into JSON text and back. Stored text goes first to a reader that builds nodes
 * while it scans; when that gives up, the whole text is parsed into a document and walked instead.
 * Both routes meet in applyField, which sets one field from a parsed value and also takes the
 * values the direct reader does not handle itself. Fields with names the tree does not know stay
 * in the node, as parsed values or as raw text, and the writer puts them back. Writing goes
 * through one class that appends to a single string.
 */
#include "shell/ListNodeJson.hpp"

#include "platform/text/Unicode.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace quillet {

namespace {

// Lists hold items and the root holds lists; nothing deeper is ever shown.
constexpr int kMaxNodeDepth = 32;

// Each name here needs its branch in applyField: a name listed without one would be neither read
// nor kept as unknown, and so would vanish at the next save.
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
        // A larger unsigned value would turn negative in the conversion, so 9223372036854775808
        // gives nothing.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return v.get<std::int64_t>();
    }
    const auto d = finiteNumber(v);
    // For numbers stored with a fraction or exponent: 3.0 gives 3 and 3.5 gives nothing. The bound
    // lies below 2^53, where a double still holds every whole number exactly.
    if (!d || std::floor(*d) != *d || std::fabs(*d) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(*d);
}

std::optional<std::string> text(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

// Only "value" is required. Other fields that are missing or of the wrong type keep the defaults
// of NumberEntry.
std::optional<NumberEntry> numberEntry(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    NumberEntry e;
    const auto str = [&](const char* k, std::string& out) {
        if (auto it = v.find(k); it != v.end() && it->is_string()) out = it->get<std::string>();
    };
    const auto num = [&](const char* k, double& out) {
        if (auto it = v.find(k); it != v.end())
            if (auto d = finiteNumber(*it)) out = *d;
    };
    auto value = v.find("value");
    if (value == v.end()) return std::nullopt;
    // A whole number is taken as its digits, so 42 becomes "42"; -1 or 2.5 rejects the entire
    // entry.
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
    return e;
}

ListNodePtr readNode(const Json& v, int depth);

// Reads one stored field into the node; a field read twice keeps only its last value.
// A field read again replaces any copy of it kept as text.
void dropRaw(ListNode& node, const std::string& key) {
    std::erase_if(node.rawFields, [&](const auto& field) { return field.first == key; });
}

// Sets one field from its parsed value. A known field is cleared before its new value is tested,
// so when a key comes twice and the second value has the wrong type, the first does not survive.
// `depth` is that of this node, with the lists themselves at 1.
void applyField(ListNode& node, const std::string& key, const Json& f, int depth) {
    if (!node.rawFields.empty()) dropRaw(node, key);
    if (!isStoredField(key)) {
        node.unknown[key] = f;
    } else if (key == "text") {
        node.text = text(f);
    } else if (key == "type") {
        node.type = text(f);
    } else if (key == "name") {
        node.name = text(f);
    } else if (key == "date") {
        node.date.reset();
        if (f.is_string())
            node.date = f.get<std::string>();
        else if (auto n = wholeNumber(f))
            node.date = std::to_string(*n);
    } else if (key == "data") {
        node.data.reset();
        // An earlier copy that was too deep may sit among the unknown fields; left there, "data"
        // would be written twice.
        if (node.unknown.is_object()) node.unknown.erase(key);
        if (!f.is_array()) return;
        if (depth >= kMaxNodeDepth) {
            node.unknown[key] = f;  // too deep to show; kept as it was
            return;
        }
        // Creates the child list even for an empty array, so [] is written back as [] and not left
        // out.
        auto& children = node.children();
        children.reserve(f.size());
        for (const Json& c : f)
            if (c.is_object()) children.push_back(readNode(c, depth + 1));
    } else if (key == "completed") {
        node.completed.reset();
        // Older shapes are folded into a count: true gives 1, false 0, and 2.7 is cut to 2.
        // Negative or huge values leave the field absent.
        if (f.is_boolean())
            node.completed = f.get<bool>() ? 1 : 0;
        else if (auto d = finiteNumber(f); d && *d >= 0 && *d < 1e15)
            node.completed = static_cast<std::int64_t>(*d);
    } else if (key == "color") {
        node.color.reset();
        // Colours run from 1 to 11; any other number leaves the node without one.
        if (auto n = wholeNumber(f); n && *n >= 1 && *n <= 11) node.color = static_cast<int>(*n);
    } else if (key == "id") {
        node.id.reset();
        if (f.is_string())
            node.id = NodeId{f.get<std::string>()};
        else if (auto n = wholeNumber(f))
            node.id = NodeId{*n};
    } else if (key == "completedDate") {
        node.completedDate = finiteNumber(f);
    } else if (key == "scroll") {
        node.scroll.reset();
        if (auto d = finiteNumber(f)) node.scroll = std::max(0.0, *d);
    } else if (key == "timer") {
        node.timer.reset();
        if (auto d = finiteNumber(f); d && *d >= 0) node.timer = *d;
    } else if (key == "hasNumbers") {
        node.hasNumbers.reset();
        if (f.is_boolean()) node.hasNumbers = f.get<bool>();
    } else if (key == "numbers") {
        node.numbers.reset();
        if (!f.is_array()) return;
        auto& list = node.numbers.emplace();
        // Invalid entries are passed over without counting towards the limit of two, so [bad, a,
        // b, c] gives a and b.
        for (const Json& e : f)
            if (auto n = numberEntry(e); n && list.size() < 2) list.push_back(std::move(*n));
    }
}

// Gives an empty node, not null, for a value that is not an object. It and applyField call each
// other for nested records, and the depth check there ends the recursion.
ListNodePtr readNode(const Json& v, int depth) {
    auto node = std::make_shared<ListNode>();
    if (!v.is_object()) return node;
    for (auto it = v.begin(); it != v.end(); ++it) applyField(*node, it.key(), it.value(), depth);
    return node;
}

// --- writing ------------------------------------------------------------------------------

class Writer {
public:
    std::string out;

    void string(const std::string& s) {
        // The repaired text is valid UTF-8, so this calls itself only once.
        if (!isValidUtf8(s)) {
            string(repairUtf8(s));
            return;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        out.push_back('"');
        // Read as unsigned so that the bytes of multi-byte characters, 0x80 and up, are not taken
        // for control characters; they are copied unchanged.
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
        // JSON has no way to write infinity or NaN.
        if (!std::isfinite(d)) d = 0;
        // Whole values are written without a fraction, 3.0 as 3, so the direct reader can take
        // them as plain integers where it expects one. The bound keeps the cast exact.
        if (std::floor(d) == d && std::fabs(d) < 9.0e15) {
            integer(static_cast<std::int64_t>(d));
            return;
        }
        char buf[32];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, at most 24 characters.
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
        // Must be called inside an open record. No finished value ends in an opening brace, so a
        // trailing one means that no field has been written yet: after {"text":"a" the next key
        // gets its comma.
        if (out.back() != '{') out.push_back(',');
        out.push_back('"');
        out += k;
        out += "\":";
    }

    // Writes only the fields that are present, in a fixed order, with the children last. An
    // optional that is empty leaves no trace in the text.
    void node(const ListNode& n) {
        out.push_back('{');
        if (n.text) key("text"), string(*n.text);
        if (n.type) key("type"), string(*n.type);
        if (n.name) key("name"), string(*n.name);
        if (n.id) {
            key("id");
            // The id keeps its kind, so the number 7 and the text "7" stay different after a round
            // trip.
            if (auto* i = std::get_if<std::int64_t>(&*n.id))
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
        // Unknown names come from the stored text and may need escaping, so they go through
        // string() and not key().
        for (auto it = n.unknown.begin(); it != n.unknown.end(); ++it) {
            if (out.back() != '{') out.push_back(',');
            string(it.key());
            out.push_back(':');
            out += toJsonText(it.value());
        }
        // These texts were checked to be JSON when they were kept, so they are copied in without
        // parsing.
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
            // A null pointer is written as an empty record, which keeps the positions of the nodes
            // after it.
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
// that is not JSON makes it give up, and the caller reads the whole text the general way.
class FastReader {
public:
    // Keeps pointers into the text and does not copy it, so the text must stay alive and unchanged
    // while reading.
    explicit FastReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // The lists of the top-level record's "value"; nothing when the record has none.
    bool readTopLevel(std::optional<std::vector<ListNodePtr>>& out) {
        // False means the text could not be read this way; true with `out` empty means it was read
        // and holds no lists. A repeated "value" replaces the earlier one. Nothing but white space
        // may follow the closing brace.
        out.reset();
        if (!expect('{')) return false;
        ws();
        if (peek('}')) return finish();
        for (;;) {
            std::string key;
            if (!string(key) || !expect(':')) return false;
            ws();
            if (key == "value" && p_ < end_ && *p_ == '[') {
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
            // The next round then demands a key, so a comma right before the closing brace fails.
            if (peek(',')) continue;
            if (peek('}')) return finish();
            return false;
        }
    }

private:
    void ws() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // Takes the character when it comes next.
    bool peek(char c) {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // Skips white space first, which peek does not.
    bool expect(char c) {
        ws();
        return peek(c);
    }
    bool finish() {
        ws();
        return p_ == end_;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool hex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(p_[i]);
            if (h < 0) return false;
            out = out * 16 + static_cast<unsigned>(h);
        }
        // The cursor moves only once all four digits are good.
        p_ += 4;
        return true;
    }
    // A JSON string at the cursor (after white space), decoded.
    bool string(std::string& out) {
        if (!expect('"')) return false;
        out.clear();
        for (;;) {
            // Copies the stretch up to the next quote, backslash or control byte in one go, as
            // most text has no escapes.
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
            out.append(run, p_);
            // The text ended inside the string, or it holds a raw control character, which JSON
            // forbids.
            if (p_ >= end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
            if (*p_++ == '"') return true;
            if (p_ >= end_) return false;
            switch (*p_++) {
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
                        const char* after = p_;
                        if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u' && (p_ += 2, hex4(low)) &&
                            low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            p_ = after;  // a half without its partner reads as U+FFFD, as bad bytes do
                            cp = 0xFFFD;
                        }
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = 0xFFFD;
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
        // Works on a copy of the cursor, so after a refusal the caller can still hand the same
        // value to the general reader.
        const char* q = p_;
        const bool negative = q < end_ && *q == '-';
        if (negative) ++q;
        const char* digits = q;
        while (q < end_ && *q >= '0' && *q <= '9') ++q;
        const auto n = q - digits;
        // Fifteen digits cannot overflow 64 bits; longer numbers go the general way. A leading
        // zero as in 07 is not JSON, and is refused here so that the parser rejects it.
        if (n == 0 || n > 15 || (n > 1 && *digits == '0')) return false;
        if (q < end_ && (*q == '.' || *q == 'e' || *q == 'E')) return false;
        std::int64_t v = 0;
        for (const char* d = digits; d < q; ++d) v = v * 10 + (*d - '0');
        out = negative ? -v : v;
        p_ = q;
        return true;
    }

    // The text of one value of any kind, passed over without reading it, and how deeply it nests.
    // Nothing when the text ends inside it.
    std::optional<std::string_view> skip(int& deepest) {
        ws();
        const char* start = p_;
        deepest = 0;
        if (p_ < end_ && (*p_ == '[' || *p_ == '{')) {
            int depth = 0;
            bool inString = false;
            bool closed = false;
            for (; p_ < end_; ++p_) {
                const char c = *p_;
                if (inString) {
                    // Steps over the escaped character, so that \" does not end the string and
                    // brackets inside it are not counted.
                    if (c == '\\')
                        ++p_;
                    else if (c == '"')
                        inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == '[' || c == '{') {
                    deepest = std::max(deepest, ++depth);
                } else if ((c == ']' || c == '}') && --depth == 0) {
                    ++p_;
                    closed = true;
                    break;
                }
            }
            if (!closed) return std::nullopt;
        } else if (p_ < end_ && *p_ == '"') {
            for (++p_; p_ < end_; ++p_) {
                if (*p_ == '\\')
                    ++p_;
                else if (*p_ == '"')
                    break;
            }
            // Past the closing quote. When there was none, this puts the cursor beyond the end,
            // which the test below recognises.
            ++p_;
        } else {
            // A number, true, false or null runs up to the next separator or white space.
            while (p_ < end_ && *p_ != ',' && *p_ != ']' && *p_ != '}' && *p_ != ' ' && *p_ != '\n' &&
                   *p_ != '\r' && *p_ != '\t')
                ++p_;
        }
        // An unmoved cursor means there was no value at all, as between two commas.
        if (p_ > end_ || p_ == start) return std::nullopt;
        return std::string_view(start, static_cast<std::size_t>(p_ - start));
    }

    // The text of one value of any kind, read by the general reader.
    bool generic(std::optional<Json>& out) {
        int deepest = 0;
        const auto text = skip(deepest);
        if (!text) return false;
        out = parseJson(*text);
        return out.has_value();
    }

    // A value the tree does not read, or the general reader would cut short, is kept as its
    // text once that text is known to be JSON.
    static bool keepRaw(ListNode& n, const std::string& key, std::string_view text) {
        // Checked before anything is changed, so a refused text leaves the node as it was.
        if (!isJsonText(text)) return false;
        // The record may have had a readable "data" earlier; both would otherwise be written.
        if (key == "data") n.data.reset();
        if (n.unknown.is_object()) n.unknown.erase(key);
        dropRaw(n, key);
        n.rawFields.emplace_back(key, std::string(text));
        return true;
    }

    // `depth` is the depth of the records in this array. Elements that are not records are passed
    // over, as the general reader does, but they still have to be JSON.
    bool nodeArray(std::vector<ListNodePtr>& out, int depth) {
        if (!expect('[')) return false;
        ws();
        if (peek(']')) return true;
        for (;;) {
            ws();
            if (p_ < end_ && *p_ == '{') {
                auto n = std::make_shared<ListNode>();
                if (!node(*n, depth)) return false;
                out.push_back(std::move(n));
            } else {
                std::optional<Json> skipped;  // not a record: no node
                // Also catches a comma before the closing bracket, since no value is found there.
                if (!generic(skipped)) return false;
            }
            ws();
            if (peek(',')) continue;
            return peek(']');
        }
    }

    // Reads one record field by field. The common shapes are taken directly; any other value is
    // cut out as text and either parsed for applyField or kept raw. A false result abandons the
    // entire direct reading, not just this record.
    bool node(ListNode& n, int depth) {
        if (!expect('{')) return false;
        ws();
        if (peek('}')) return true;
        std::string key, value;
        for (;;) {
            if (!string(key) || !expect(':')) return false;
            ws();
            const bool quoted = p_ < end_ && *p_ == '"';
            std::int64_t whole = 0;
            bool handled = true;
            if (quoted && (key == "text" || key == "type" || key == "name" || key == "date" || key == "id")) {
                if (!string(value)) return false;
                if (key == "text")
                    n.text = value;
                else if (key == "type")
                    n.type = value;
                else if (key == "name")
                    n.name = value;
                else if (key == "date")
                    n.date = value;
                else
                    n.id = NodeId{value};
            } else if (key == "data" && depth < kMaxNodeDepth && p_ < end_ && *p_ == '[') {
                // Clears what an earlier "data" left in any of its three places, since the last
                // one counts.
                n.data.reset();
                if (n.unknown.is_object()) n.unknown.erase(key);
                dropRaw(n, key);
                if (!nodeArray(n.children(), depth + 1)) return false;
            } else if ((key == "color" || key == "completed" || key == "id") && integer(whole)) {
                if (key == "id") {
                    n.id = NodeId{whole};
                } else if (key == "color") {
                    n.color.reset();
                    // The same range as in applyField; the two must change together or the readers
                    // would disagree.
                    if (whole >= 1 && whole <= 11) n.color = static_cast<int>(whole);
                } else {
                    n.completed.reset();
                    if (whole >= 0) n.completed = whole;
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
                // Parsing is skipped for these because the document would not keep them whole.
                if (deepList || deepest > kMaxJsonDepth) {
                    if (!keepRaw(n, key, *raw)) return false;
                } else {
                    auto v = parseJson(*raw);
                    if (!v) return false;
                    applyField(n, key, *v, depth);
                }
            }
            ws();
            if (peek(',')) continue;
            return peek('}');
        }
    }

    // The next byte to read; the reading methods share it and move it forward.
    const char* p_;
    const char* end_;
};

}  // namespace

// Gives nothing when the text is not a JSON record or its "value" is missing or not an array; an
// empty array gives an empty vector instead. `readDirectly` may be null, and becomes true only if
// the direct reader succeeded on text that needed no repair.
std::optional<std::vector<ListNodePtr>> readStoredLists(std::string_view text, bool* readDirectly) {
    if (readDirectly) *readDirectly = false;
    // Bad bytes become U+FFFD first, as the general reader would make them.
    std::string repaired;
    const bool valid = isValidUtf8(text);
    if (!valid) {
        repaired = repairUtf8(text);
        // The view now points into `repaired`, which therefore is declared outside the block of
        // the reader.
        text = repaired;
    }
    {
        FastReader reader(text);
        std::optional<std::vector<ListNodePtr>> lists;
        if (reader.readTopLevel(lists)) {
            if (readDirectly) *readDirectly = valid;
            // Success without lists is an answer too, so the general reader is not tried.
            return lists;
        }
    }
    auto parsed = parseJson(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    auto value = parsed->find("value");
    if (value == parsed->end() || !value->is_array()) return std::nullopt;
    return nodesFromJson(*value);
}

ListNodePtr nodeFromJson(const Json& value) {
    // Depth 0 makes this record the parent of lists, so its children are read at depth 1, like the
    // lists in a stored text.
    return readNode(value, 0);
}

// Anything but an array gives an empty vector, and elements that are not records are left out, so
// positions can shift.
std::vector<ListNodePtr> nodesFromJson(const Json& array) {
    std::vector<ListNodePtr> out;
    if (!array.is_array()) return out;
    out.reserve(array.size());
    for (const Json& v : array)
        if (v.is_object()) out.push_back(readNode(v, 1));
    return out;
}

std::string nodeToJsonText(const ListNode& node) {
    Writer w;
    w.node(node);
    // A member is not moved out by a plain return, so without the move the whole text would be
    // copied.
    return std::move(w.out);
}

std::string nodesToJsonText(const std::vector<ListNodePtr>& nodes) {
    Writer w;
    w.array(nodes);
    return std::move(w.out);
}

Json nodesToJson(const std::vector<ListNodePtr>& nodes) {
    // Going through the text leaves the writer as the one place that decides how a node is stored.
    auto parsed = parseJson(nodesToJsonText(nodes));
    return parsed ? *parsed : Json::array();
}

// A deep copy: the children are new nodes, not shared with the original. Whatever the writer
// changes, such as repaired bytes or a null child turned into an empty record, shows in the copy
// too.
ListNodePtr copyNode(const ListNode& node) {
    // Through the stored lists' own reader, so that a part kept as text stays whole.
    auto lists = readStoredLists("{\"value\":[" + nodeToJsonText(node) + "]}");
    // Gives an empty node, not null, if the text could not be read back.
    return lists && lists->size() == 1 ? (*lists)[0] : std::make_shared<ListNode>();
}

}  // namespace quillet
