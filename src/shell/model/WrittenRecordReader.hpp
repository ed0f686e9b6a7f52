#pragma once
#include <cstddef>
#include <string>

#include "shell/model/ListNode.hpp"

namespace quillet {

// Reads a record of the stored lists only when its bytes are exactly those NodeTextWriter writes
// for a node. Such a record reads to the node the general reader makes of it, with nothing lost,
// and writes back to the same bytes, so the reader that takes it needs neither a parser's index
// nor a second writing to compare. Every other text (another order of fields, spaces, a field this
// version does not read, a number in another form, an escape the writer does not use, lists
// nested deeper than shown) gives no node, and is left to the general reader.
class WrittenRecordReader {
public:
    ListNodePtr read(const char* text, std::size_t size);

private:
    class Parse;
    std::string _scratch;  // a text with escapes, decoded
};

}  // namespace quillet
