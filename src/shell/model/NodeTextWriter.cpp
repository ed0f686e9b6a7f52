/*
 * Turns nodes into JSON text inside one string whose size is writable room and whose first _len
 * bytes are the output. Each piece reserves its worst case, writes through a raw pointer and only
 * then advances _len. A record's scalar fields go first, then its preserved fields, and its child
 * list last, which lets node and array recurse into each other or a caller drive the nesting
 * itself.
 */
#include "shell/model/NodeTextWriter.hpp"

#include "shell/model/StoredScalars.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <variant>

namespace quillet {

namespace {

// What a byte of a text needs: 0 goes out as it is, 1 is escaped, 2 starts a multi-byte sequence.
constexpr auto kByteClass = [] {
    struct Table {
        unsigned char c[256];
    } t{};
    for (int i = 0; i < 0x20; ++i) t.c[i] = 1;
    t.c[static_cast<unsigned char>('"')] = 1;
    t.c[static_cast<unsigned char>('\\')] = 1;
    for (int i = 0x80; i < 0x100; ++i) t.c[i] = 2;
    return t;
}();

}  // namespace

NodeTextWriter::NodeTextWriter(std::size_t expected) {
    _buf.reserve(expected);
}

// Within the reserved capacity the size rises by about a mebibyte at a time, since resize also
// fills the new bytes; beyond it the size at least doubles. With 3 MiB reserved and nothing
// written, asking for 10 bytes makes the size 1 MiB; with nothing reserved it becomes 4106.
void NodeTextWriter::grow(std::size_t n) {
    constexpr std::size_t kStep = std::size_t(1) << 20;
    const std::size_t want = _len + n + 4096;
    if (want <= _buf.capacity()) {
        _buf.resize(std::min(_buf.capacity(), std::max(want, _buf.size() + kStep)));
        return;
    }
    _buf.resize(std::max(_buf.size() * 2, want));
}

std::string NodeTextWriter::take() {
    // Drops the unwritten room, which would otherwise end up as trailing bytes of the result.
    _buf.resize(_len);
    _len = 0;
    return std::move(_buf);
}

bool NodeTextWriter::plainString(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    room(2 + 6 * s.size());  // every byte escaped as \u00XX at worst
    char* const start = _buf.data() + _len;
    char* o = start;
    *o++ = '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        // Eight plain bytes at a time: copied first, kept if none of them needs a look.
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            // May store bytes that are not kept. It stays within the room, because at least eight
            // input bytes remain and six output bytes are reserved for each.
            std::memcpy(o, &w, sizeof w);
            const std::uint64_t stops = needsLook(w);
            if (!stops) {
                p += 8;
                o += 8;
                continue;
            }
            // The lowest set bit lies in the first byte to look at, with low bytes first in
            // memory: bit 23 gives 23 >> 3 = 2, so two bytes are kept and the third is examined
            // below.
            const int plain = std::countr_zero(stops) >> 3;
            p += plain;
            o += plain;
            break;
        }
        // The eight-byte loop can consume the text exactly; reading *p then would pass its end.
        if (p == end) break;
        const unsigned char c = *p;
        const unsigned char kind = kByteClass.c[c];
        if (kind == 0) {
            *o++ = static_cast<char>(c);
            ++p;
            continue;
        }
        if (kind == 2) {
            const std::size_t n = utf8SequenceLength(p, end);
            // _len has not moved yet, so what was written so far is abandoned and the next write
            // covers it.
            if (!n) return false;
            std::memcpy(o, p, n);
            o += n;
            p += n;
            continue;
        }
        *o++ = '\\';
        switch (c) {
            case '"':
                *o++ = '"';
                break;
            case '\\':
                *o++ = '\\';
                break;
            case '\n':
                *o++ = 'n';
                break;
            case '\r':
                *o++ = 'r';
                break;
            case '\t':
                *o++ = 't';
                break;
            case '\b':
                *o++ = 'b';
                break;
            case '\f':
                *o++ = 'f';
                break;
            default:
                *o++ = 'u';
                *o++ = '0';
                *o++ = '0';
                *o++ = kHex[c >> 4];
                *o++ = kHex[c & 15];
        }
        ++p;
    }
    *o++ = '"';
    _len += static_cast<std::size_t>(o - start);
    return true;
}

void NodeTextWriter::string(std::string_view s) {
    // The repaired copy is made only after the first pass has failed, and the string is then
    // written again from its opening quote.
    if (!plainString(s)) plainString(repairUtf8(s));
}

void NodeTextWriter::integer(std::int64_t n) {
    // Must come before _buf.data() is taken, as growing can move the buffer.
    room(kNumberRoom);
    _len += writeInteger(_buf.data() + _len, n);
}

void NodeTextWriter::number(double d) {
    room(kNumberRoom);
    _len += writeNumber(_buf.data() + _len, d);
}

bool NodeTextWriter::open(const ListNode& n) {
    put('{');
    _first = true;
    // An absent field is left out rather than written as null. The comma operator completes the
    // key before its value starts.
    if (n.text) key("\"text\":"), string(*n.text);
    if (n.type) key("\"type\":"), string(n.type->stored());
    if (n.name) key("\"name\":"), string(*n.name);
    if (n.id) {
        key("\"id\":");
        if (const auto i = n.id.number())
            integer(*i);
        else
            string(std::get<std::string>(*n.id));
    }
    if (n.color) key("\"color\":"), integer(*n.color);
    if (n.completed) key("\"completed\":"), integer(*n.completed);
    if (n.date) key("\"date\":"), string(*n.date);
    if (n.completedDate) key("\"completedDate\":"), number(*n.completedDate);
    if (n.scroll) key("\"scroll\":"), number(*n.scroll);
    if (n.timer) key("\"timer\":"), number(*n.timer);
    if (n.hasNumbers) key("\"hasNumbers\":"), *n.hasNumbers ? literal("true") : literal("false");
    if (n.numbers) {
        key("\"numbers\":");
        put('[');
        // Entries keep their own flag, so _first still describes the enclosing record and the
        // field after the numbers gets its comma.
        bool firstEntry = true;
        for (const NumberEntry& e : *n.numbers) {
            if (firstEntry)
                literal("{\"value\":");
            else
                literal(",{\"value\":");
            firstEntry = false;
            string(e.value);
            literal(",\"text1\":");
            string(e.text1);
            literal(",\"text2\":");
            string(e.text2);
            literal(",\"x\":");
            number(e.x);
            literal(",\"y\":");
            number(e.y);
            literal(",\"width\":");
            number(e.width);
            literal(",\"height\":");
            number(e.height);
            literal(",\"scale\":");
            number(e.scale);
            put('}');
        }
        put(']');
    }
    for (auto it = n.unknown.begin(); it != n.unknown.end(); ++it) {
        if (!_first) put(',');
        _first = false;
        // These names come from data, so they are escaped like any string instead of going through
        // key, which copies fixed text.
        string(it.key());
        put(':');
        put(toJsonText(it.value()));
    }
    for (const auto& [k, text] : n.rawFields) {
        if (!_first) put(',');
        _first = false;
        string(k);
        put(':');
        // Goes in unescaped and unchecked, so it must already be one complete JSON value.
        put(text);
    }
    if (!n.data) return false;
    // Has to be the last field: writing the children overwrites _first, which is harmless only
    // because nothing but the closing brace follows in this record.
    key("\"data\":");
    return true;
}

void NodeTextWriter::node(const ListNode& n) {
    if (open(n)) array(*n.data);
    close();
}

void NodeTextWriter::array(const std::vector<ListNodePtr>& nodes) {
    put('[');
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i) put(',');
        // A null pointer becomes an empty record, so the array keeps one entry per element.
        if (nodes[i])
            node(*nodes[i]);
        else
            put("{}");
    }
    put(']');
}

}  // namespace quillet
