#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shell/model/ListNode.hpp"

namespace quillet {

// Appends the stored form of nodes to a buffer of its own. Texts go in as whole runs between the
// bytes that need an escape, checked for UTF-8 on the same pass; the buffer grows ahead of what is
// written, so the inner loops write without asking for room byte by byte.
class NodeTextWriter {
public:
    explicit NodeTextWriter(std::size_t expected = 0);

    // A whole node with its children; the children's lists are written by recursion.
    void node(const ListNode& n);
    void array(const std::vector<ListNodePtr>& nodes);

    // A node in parts, for writers that keep their own stack: `open` writes the record up to its
    // children, and tells whether it has any; then the caller writes `[`, the children and `]`,
    // and `close`s the record.
    bool open(const ListNode& n);
    void close() { put('}'); }

    void put(char c) {
        room(1);
        _buf[_len++] = c;
    }
    void put(std::string_view s) {
        room(s.size());
        s.copy(_buf.data() + _len, s.size());
        _len += s.size();
    }
    std::size_t size() const { return _len; }
    // The text written so far, kept; and the writer emptied with its room kept.
    std::string_view written() const { return {_buf.data(), _len}; }
    void clear() { _len = 0; }
    // The text written so far; the writer is left empty.
    std::string take();

private:
    void string(std::string_view s);
    bool plainString(std::string_view s);  // false, writing nothing, for text that is not UTF-8
    void number(double d);
    void integer(std::int64_t n);
    // A field's name as `"name":`, after a comma unless it is the record's first. Names and other
    // fixed pieces are copied with their length known when compiled.
    template <std::size_t N>
    void key(const char (&quotedKeyColon)[N]) {
        room(N);
        if (!_first) _buf[_len++] = ',';
        _first = false;
        std::memcpy(_buf.data() + _len, quotedKeyColon, N - 1);
        _len += N - 1;
    }
    template <std::size_t N>
    void literal(const char (&text)[N]) {
        room(N - 1);
        std::memcpy(_buf.data() + _len, text, N - 1);
        _len += N - 1;
    }
    // At least `n` bytes writable at the end.
    void room(std::size_t n) {
        if (_buf.size() - _len < n) grow(n);
    }
    void grow(std::size_t n);

    std::string _buf;  // written bytes, then room, to _buf.size()
    std::size_t _len = 0;
    bool _first = true;  // nothing written yet in the record being written
};

}  // namespace quillet
