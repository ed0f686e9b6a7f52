#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "shell/model/ListNode.hpp"
#include "shell/model/NodeTextWriter.hpp"

namespace quillet {

// Writes {"value":[...]} of the lists a slice at a time; the result is byte for byte the text of
// "{\"value\":" + nodesToJsonText(lists) + "}".
//
// The writer keeps its place as a stack of lists and positions, so a slice returns whatever the
// depth. It reads the nodes as they are at each slice: a caller whose nodes may have changed
// since the first slice starts again with a new writer.
class ListsTextWriter {
public:
    // `lastSize`, the size of the lists' last text (0 when unknown): room for somewhat more is
    // made at once, so that a long text is never copied to grow.
    explicit ListsTextWriter(const std::vector<ListNodePtr>& lists, std::size_t lastSize = 0);
    // The writer reads the lists where they are, slice after slice: they must outlive it.
    explicit ListsTextWriter(std::vector<ListNodePtr>&&) = delete;
    // Writes about `nodes` more nodes; true once the text is whole.
    bool write(std::size_t nodes);
    bool done() const { return _frames.empty(); }
    std::size_t written() const { return _written; }  // nodes written so far
    // The whole text, once done; writes what is left first when it is not.
    std::string take();

private:
    struct Frame {
        const std::vector<ListNodePtr>* nodes;
        std::size_t next;
    };
    NodeTextWriter _out;
    std::vector<Frame> _frames;
    std::size_t _written = 0;
};

}  // namespace quillet
