#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/model/ListNode.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/model/NodeTextWriter.hpp"
#include "shell/model/WrittenRecordReader.hpp"

namespace quillet {

// Reads the stored lists from their text in pieces, as the store hands them out, so that neither
// the whole text nor a parser's index of it is ever held: each list is read as soon as its
// record is whole, and only that record's bytes are kept meanwhile.
//
// Only the text as the writer lays it out is read this way: {"value":[ records joined by
// commas ]} with nothing else around them. A text of any other shape, or not JSON, is refused,
// and the caller reads it whole with readStoredLists, which gives the same lists where both read.
//
// With `workers`, that many threads read the records beside the one that hands in the pieces,
// given them in batches of about `batchBytes`; the lists come out in their stored order all the
// same, and only the batches not yet read are kept meanwhile.
class StoredListsStream {
public:
    explicit StoredListsStream(unsigned workers = 0, std::size_t batchBytes = std::size_t{1} << 15);
    ~StoredListsStream();
    StoredListsStream(const StoredListsStream&) = delete;
    StoredListsStream& operator=(const StoredListsStream&) = delete;

    // The next bytes of the text. False once the text is refused; later pieces are then ignored.
    bool add(std::string_view piece);
    // After the last piece: the lists, or none when the text was refused or ended early.
    std::optional<std::vector<ListNodePtr>> finish();
    // What the lists read lack of the text, as readStoredLists would tell it.
    const ReadLosses& losses() const { return _reading.losses; }
    // Whether the text is byte for byte what the writer writes for the lists read, so that its
    // digest is also theirs: each record is written again while it is at hand, and compared.
    bool asWritten() const { return _reading.asWritten; }

private:
    enum class Expect : std::uint8_t { opening, firstRecord, record, inRecord, afterRecord, closing, end, refused };

    class Workers;

    // Reads records one after another: as the writer writes them, straight into nodes; any other
    // record by the general reader, then written again and compared with its bytes while its
    // nodes are at hand. One for each thread that reads them.
    struct Reading {
        ReadLosses losses;
        WrittenRecordReader written;
        StoredRecordReader records{losses};
        NodeTextWriter rewritten;
        bool asWritten = true;  // every record read so far

        // The node of the record in `text` (with kStoredTextRoom readable bytes past it); null
        // when it is not a record in JSON.
        ListNodePtr read(const char* text, std::size_t size);
    };

    void scan();
    bool scanRecord();
    bool readRecord(std::size_t start, std::size_t end);
    void refuse() { _expect = Expect::refused; }
    void makeRoom(std::size_t more);

    Reading _reading;  // of the records read here, and what the threads' readings add up to
    std::vector<ListNodePtr> _lists;
    std::unique_ptr<Workers> _workers;  // none: each record is read as soon as it is whole
    Expect _expect = Expect::opening;

    // The bytes not yet read, from `_begin` to `_end`, with room for the parser past them.
    std::unique_ptr<char[]> _buffer;
    std::size_t _capacity = 0, _begin = 0, _end = 0;
    // Within a record: where it starts and where the scan stands, its depth, and whether the scan
    // is inside a string.
    std::size_t _recordStart = 0, _scan = 0;
    int _depth = 0;
    bool _inString = false;
    bool _escaped = false;  // the byte at `_scan` is escaped
    std::size_t _openingSeen = 0;  // bytes of the opening matched so far
};

}  // namespace quillet
