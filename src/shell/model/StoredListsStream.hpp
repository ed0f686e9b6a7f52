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

    // A text of up to this many bytes is kept whole while it is read, when its size is told.
    static constexpr std::size_t kHeldWhole = std::size_t{32} << 20;

    // The text's size, told before its first piece. A text of up to kHeldWhole bytes is then kept
    // whole while it is read, so that its records are read where they lie rather than copied, and
    // a text of more than a batch starts its threads at once, while its pieces are still read.
    void expect(std::size_t total);
    // Where the next `size` bytes of a text held whole may be written before they are added, so
    // that they are not copied; null when the text is not held whole or they do not fit.
    char* room(std::size_t size);
    // The next bytes of the text. False once the text is refused; later pieces are then ignored.
    // A text longer than told is refused.
    bool add(std::string_view piece);
    // After the last piece: the lists, or none when the text was refused or ended early.
    std::optional<std::vector<ListNodePtr>> finish();
    // What the lists read lack of the text, as readStoredLists would tell it.
    const ReadLosses& losses() const { return _reading.losses; }
    // Whether the text is byte for byte what the writer writes for the lists read, so that its
    // digest is also theirs: each record is written again while it is at hand, and compared.
    bool asWritten() const { return _reading.asWritten; }
    // Once finished: nextFreeId of the lists read, found record by record as each was read,
    // while its nodes were at hand on the thread that made them.
    std::int64_t nextFreeId() const { return _reading.freeId; }

private:
    enum class Expect : std::uint8_t { opening, firstRecord, record, inRecord, afterRecord, closing, end, refused };

    class Workers;
    class Scanner;

    // Reads records one after another: as the writer writes them, straight into nodes; any other
    // record by the general reader, then written again and compared with its bytes while its
    // nodes are at hand. One for each thread that reads them.
    struct Reading {
        ReadLosses losses;
        WrittenRecordReader written;
        std::optional<StoredRecordReader> records;  // made for the first record in another form
        NodeTextWriter rewritten;
        std::string copy;  // of a record the general reader reads
        bool asWritten = true;  // every record read so far
        std::int64_t freeId = 1;  // nextFreeId of the records read so far

        // The node of the record in `text`, read within its bytes; null when it is not a record
        // in JSON.
        ListNodePtr read(const char* text, std::size_t size);

    private:
        ListNodePtr readNode(const char* text, std::size_t size);
    };

    void scan();
    void scanAlong(Scanner& scanner);
    bool scanRecord();
    bool readRecord(std::size_t start, std::size_t end);
    void refuse() { _expect = Expect::refused; }
    bool refusedSoFar() const;
    void makeRoom(std::size_t more);

    Reading _reading;  // of the records read here, and what the threads' readings add up to
    std::vector<ListNodePtr> _lists;
    std::unique_ptr<Workers> _workers;  // none: each record is read as soon as it is whole
    Expect _expect = Expect::opening;

    // The bytes not yet read, from `_begin` to `_end`; held whole, the whole text.
    std::unique_ptr<char[]> _buffer;
    std::size_t _capacity = 0, _begin = 0, _end = 0;
    bool _heldWhole = false;  // the buffer holds the whole text told, and never moves
    const std::size_t _batchBytes;
    // Within a record: where it starts and where the scan stands, its depth, and whether the scan
    // is inside a string.
    std::size_t _recordStart = 0, _scan = 0;
    int _depth = 0;
    bool _inString = false;
    bool _escaped = false;  // the byte at `_scan` is escaped
    // Scans the record on, with the widest blocks the processor takes; the offset past its end,
    // or 0 when it goes on past the bytes at hand.
    using ScanBlocks = std::size_t (*)(const char* bytes, std::size_t end, std::size_t& at, int& depth,
                                       bool& inString, bool& escaped);
    const ScanBlocks _scanBlocks;
    std::size_t _openingSeen = 0;  // bytes of the opening matched so far

    // A text held whole and read by threads is scanned by a thread of its own, while the caller
    // reads the store's next piece; the scan's state above (`_end` included) is then that
    // thread's until finish.
    std::shared_ptr<Scanner> _scanner;
    std::size_t _written = 0;  // the caller's: bytes of a text held whole written so far
    bool _tooLong = false;     // the caller's: more bytes came than were told
};

}  // namespace quillet
