/*
 * Writes the lists with an explicit stack instead of recursion, one frame per list in progress, so
 * work can stop between nodes and resume there.
 */
#include "shell/model/ListsTextWriter.hpp"

#include <limits>

namespace quillet {

ListsTextWriter::ListsTextWriter(const std::vector<ListNodePtr>& lists, std::size_t lastSize)
    : _out(lastSize ? lastSize + lastSize / 8 + 4096 : 0) {
    _out.put("{\"value\":[");
    _frames.push_back({&lists, 0});
}

bool ListsTextWriter::write(std::size_t nodes) {
    std::size_t budget = nodes;
    while (!_frames.empty()) {
        Frame& top = _frames.back();
        if (top.next == top.nodes->size()) {
            _out.put(']');
            _frames.pop_back();
            _out.close();  // the record whose children these were, or the outer {"value":…}
            continue;
        }
        // Tested after the finished-list branch, so closing brackets cost no budget: a slice that
        // spends its last unit on the final node still completes the text.
        if (budget == 0) break;
        const ListNodePtr& n = (*top.nodes)[top.next];
        // Advancing before a child frame is pushed makes the later pop resume at the next sibling.
        if (top.next++) _out.put(',');
        --budget;
        ++_written;
        if (!n) {
            _out.put("{}");
        } else if (_out.open(*n)) {
            _out.put('[');
            _frames.push_back({&*n->data, 0});  // `top` is not used past this point
        } else {
            _out.close();
        }
    }
    return done();
}

std::string ListsTextWriter::take() {
    write(std::numeric_limits<std::size_t>::max());
    return _out.take();
}

}  // namespace quillet
