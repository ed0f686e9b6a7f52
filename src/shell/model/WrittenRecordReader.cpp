#include "shell/model/WrittenRecordReader.hpp"

#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/json/Json.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/model/StoredScalars.hpp"

namespace quillet {

// One record's bytes, read in the writer's order of fields; false at the first byte the writer
// would not have written there.
class WrittenRecordReader::Parse {
public:
    Parse(const char* text, std::size_t size, std::string& scratch)
        : _p(text), _end(text + size), _scratch(scratch) {}

    bool atEnd() const { return _p == _end; }

    bool node(ListNode& n, int depth) {
        if (!literal("{")) return false;
        if (literal("}")) return true;
        bool first = true;  // no field read yet
        const auto key = [&](std::string_view quotedKeyColon) { return this->key(first, quotedKeyColon); };
        std::string_view s;
        std::int64_t whole = 0;
        double d = 0;
        if (key("\"text\":")) {
            if (!string(s)) return false;
            n.text = std::string(s);  // of its own size
        }
        if (key("\"type\":")) {
            if (!string(s)) return false;
            n.type = NodeType::fromStored(s);
        }
        if (key("\"name\":")) {
            if (!string(s)) return false;
            n.name = std::string(s);
        }
        if (key("\"id\":")) {
            if (_p < _end && *_p == '"') {
                if (!string(s)) return false;
                n.id = NodeId{std::string(s)};
            } else {
                if (!integer(whole)) return false;
                n.id = NodeId{whole};
            }
        }
        if (key("\"color\":")) {
            if (!integer(whole) || whole < 1 || whole > 11) return false;
            n.color = static_cast<int>(whole);
        }
        if (key("\"completed\":")) {
            if (!integer(whole) || whole < 0) return false;
            n.completed = whole;
        }
        if (key("\"date\":")) {
            if (!string(s)) return false;
            n.date = std::string(s);
        }
        if (key("\"completedDate\":")) {
            if (!number(d)) return false;
            n.completedDate = d;
        }
        if (key("\"scroll\":")) {
            if (!number(d) || d < 0) return false;
            n.scroll = d;
        }
        if (key("\"timer\":")) {
            if (!number(d) || d < 0) return false;
            n.timer = d;
        }
        if (key("\"hasNumbers\":")) {
            if (literal("true"))
                n.hasNumbers = true;
            else if (literal("false"))
                n.hasNumbers = false;
            else
                return false;
        }
        if (key("\"numbers\":") && !numbers(n)) return false;
        if (key("\"data\":")) {
            // Deeper lists are kept as text, which only the general reader does.
            if (depth >= kMaxNodeDepth || !literal("[")) return false;
            auto& children = n.children();
            if (!literal("]")) {
                do {
                    auto child = std::make_shared<ListNode>();
                    if (!node(*child, depth + 1)) return false;
                    children.push_back(std::move(child));
                } while (literal(","));
                if (!literal("]")) return false;
            }
        }
        return literal("}");
    }

private:
    bool literal(std::string_view s) {
        if (static_cast<std::size_t>(_end - _p) < s.size() || std::memcmp(_p, s.data(), s.size()) != 0)
            return false;
        _p += s.size();
        return true;
    }

    // The field's name, after a comma unless it is the record's first.
    bool key(bool& first, std::string_view quotedKeyColon) {
        const char* const at = _p;
        if (!first && !literal(",")) return false;
        if (!literal(quotedKeyColon)) {
            _p = at;
            return false;
        }
        first = false;
        return true;
    }

    // A byte that ends a plain run, as needsLook finds them eight at a time.
    static bool stops(unsigned char c) { return c == '"' || c == '\\' || c < 0x20 || c >= 0x80; }

    // A string as the writer escapes it: plain runs as they are, when they are UTF-8; a quote, a
    // backslash and the common controls by their letter, the other controls as \u00xx. `out` is
    // the decoded text: the bytes themselves, when nothing was escaped.
    bool string(std::string_view& out) {
        if (!literal("\"")) return false;
        const char* const start = _p;
        bool decoding = false;
        for (;;) {
            const char* run = _p;
            while (_end - _p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, _p, sizeof w);
                if (const std::uint64_t look = needsLook(w)) {
                    _p += std::countr_zero(look) >> 3;
                    break;
                }
                _p += 8;
            }
            while (_p < _end && !stops(static_cast<unsigned char>(*_p))) ++_p;
            if (_p == _end) return false;
            const auto c = static_cast<unsigned char>(*_p);
            if (c >= 0x80) {
                const std::size_t n =
                    utf8SequenceLength(reinterpret_cast<const unsigned char*>(_p),
                                       reinterpret_cast<const unsigned char*>(_end));
                if (!n) return false;
                _p += n;
                if (decoding) _scratch.append(run, _p);
                continue;
            }
            if (decoding) _scratch.append(run, _p);
            if (c == '"') {
                out = decoding ? std::string_view(_scratch) : std::string_view(start, _p);
                ++_p;
                return true;
            }
            if (c != '\\' || _end - _p < 2) return false;  // a control character as it is
            if (!decoding) {
                _scratch.assign(start, _p);
                decoding = true;
            }
            const char e = _p[1];
            _p += 2;
            // The writer writes every escape with a letter but \/.
            if (const int byte = escapedByte(e); byte >= 0 && e != '/') {
                _scratch.push_back(static_cast<char>(byte));
                continue;
            }
            // Only the controls without a letter of their own, in lower-case hex.
            static constexpr char kHex[] = "0123456789abcdef";
            if (e != 'u' || _end - _p < 4 || _p[0] != '0' || _p[1] != '0' || (_p[2] != '0' && _p[2] != '1'))
                return false;
            const char* const low = std::strchr(kHex, _p[3]);
            if (!low || !*low) return false;
            const char u = static_cast<char>((_p[2] - '0') * 16 + (low - kHex));
            if (u == '\n' || u == '\r' || u == '\t' || u == '\b' || u == '\f') return false;
            _scratch.push_back(u);
            _p += 4;
        }
    }

    // A whole number as the writer writes one: no plus, no leading zero, not "-0"; at most 15
    // digits, as the general reader reads them exactly.
    bool integer(std::int64_t& out) {
        const char* q = _p;
        const bool negative = q < _end && *q == '-';
        if (negative) ++q;
        const char* const digits = q;
        std::int64_t v = 0;
        while (q < _end && *q >= '0' && *q <= '9') {
            if (q - digits < 15) v = v * 10 + (*q - '0');
            ++q;
        }
        const auto count = q - digits;
        if (count == 0 || count > 15 || (*digits == '0' && (count > 1 || negative))) return false;
        out = negative ? -v : v;
        _p = q;
        return true;
    }

    // A number exactly as the writer writes the double it reads to: plainly, or with an exponent
    // (as the small fractions of a tick's time are written), which the general reader reads to
    // the same nearest double.
    bool number(double& out) {
        const char* q = _p;
        while (q < _end && *q != ',' && *q != '}' && *q != ']') ++q;
        const std::string_view token(_p, static_cast<std::size_t>(q - _p));
        const bool read = plainNumber(token, out) ||
                          (token.find('e') != std::string_view::npos &&
                           std::from_chars(token.data(), token.data() + token.size(), out).ptr == token.end());
        char written[kNumberRoom];
        if (!read || token != std::string_view(written, writeNumber(written, out))) return false;
        _p = q;
        return true;
    }

    // At most two entries, each with every field in order: the general reader reads no more.
    bool numbers(ListNode& n) {
        if (!literal("[")) return false;
        std::vector<NumberEntry> entries;
        if (!literal("]")) {
            do {
                NumberEntry& e = entries.emplace_back();
                std::string_view s;
                const auto text = [&](std::string_view before, std::string& into) {
                    if (!literal(before) || !string(s)) return false;
                    into = std::string(s);
                    return true;
                };
                const auto num = [&](std::string_view before, double& into) {
                    return literal(before) && number(into);
                };
                if (entries.size() > 2 || !text("{\"value\":", e.value) || !text(",\"text1\":", e.text1) ||
                    !text(",\"text2\":", e.text2) || !num(",\"x\":", e.x) || !num(",\"y\":", e.y) ||
                    !num(",\"width\":", e.width) || !num(",\"height\":", e.height) ||
                    !num(",\"scale\":", e.scale) || !literal("}"))
                    return false;
            } while (literal(","));
            if (!literal("]")) return false;
        }
        n.numbers = std::move(entries);
        return true;
    }

    const char* _p;
    const char* const _end;
    std::string& _scratch;
};

ListNodePtr WrittenRecordReader::read(const char* text, std::size_t size) {
    Parse parse(text, size, _scratch);
    auto n = std::make_shared<ListNode>();
    if (!parse.node(*n, 1) || !parse.atEnd()) return nullptr;
    return n;
}

}  // namespace quillet
