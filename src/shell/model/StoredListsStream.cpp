#include "shell/model/StoredListsStream.hpp"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <pthread.h>
#endif

namespace quillet {

namespace {

constexpr std::string_view kOpening = "{\"value\":[";

// A record's bytes are scanned 64 at a time, into one bit per byte for each kind of byte that
// matters; the scan reads up to 63 bytes past the end it is given, into the room the buffer keeps.
constexpr std::size_t kBlock = 64;
static_assert(kStoredTextRoom >= kBlock);

struct BlockBits {
    std::uint64_t quote = 0, backslash = 0, open = 0, close = 0;  // " \ { or [ } or ]
};

BlockBits bitsOf(const char* p) {
    BlockBits bits;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), fold = _mm_set1_epi8(0x20),
                  open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
    for (int i = 0; i < 4; ++i) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        // A bracket or-ed with 0x20 is a brace, and no other byte becomes one.
        const __m128i folded = _mm_or_si128(b, fold);
        const auto bitsAt = [&](__m128i eq) {
            return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(eq))) << (16 * i);
        };
        bits.quote |= bitsAt(_mm_cmpeq_epi8(b, quote));
        bits.backslash |= bitsAt(_mm_cmpeq_epi8(b, backslash));
        bits.open |= bitsAt(_mm_cmpeq_epi8(folded, open));
        bits.close |= bitsAt(_mm_cmpeq_epi8(folded, close));
    }
#else
    for (std::size_t i = 0; i < kBlock; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        const char c = p[i];
        if (c == '"') bits.quote |= bit;
        if (c == '\\') bits.backslash |= bit;
        if ((c | 0x20) == '{') bits.open |= bit;
        if ((c | 0x20) == '}') bits.close |= bit;
    }
#endif
    return bits;
}

// Bit i set when an odd number of the bits 0 … i of `x` are: the bytes from a string's opening
// quote up to its closing one.
std::uint64_t prefixXor(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The bytes escaped by a backslash among `backslash`, the first one too when `carried`; `carry`
// learns whether the byte after `last` is escaped. Escapes are rare, so they are walked one by one.
std::uint64_t escapedBits(std::uint64_t backslash, bool carried, unsigned last, bool& carry) {
    std::uint64_t escaped = 0;
    if (carried) {
        escaped = 1;
        backslash &= ~std::uint64_t{1};  // an escaped backslash escapes nothing
    }
    carry = false;
    while (backslash) {
        const unsigned i = static_cast<unsigned>(std::countr_zero(backslash));
        backslash &= backslash - 1;
        if (i == last) {
            carry = true;
        } else {
            escaped |= std::uint64_t{1} << (i + 1);
            backslash &= ~(std::uint64_t{1} << (i + 1));
        }
    }
    return escaped;
}

}  // namespace

// Threads that read batches of whole records, each with a reader of its own. A batch's buffer
// goes back to be filled again once read; its nodes wait, in order, for the end.
class StoredListsStream::Workers {
public:
    Workers(unsigned threads, std::size_t batchBytes) : _threadCount(threads), _batchBytes(batchBytes) {}
    ~Workers() { stop(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void add(const char* record, std::size_t size) {
        if (!_filling) {
            _filling = std::make_unique<Batch>();
            // A buffer a batch was read from, if one is back: the same few are filled again.
            std::scoped_lock held(_lock);
            if (!_spare.empty()) {
                _filling->bytes = std::move(_spare.back());
                _spare.pop_back();
            }
        }
        _filling->spans.emplace_back(_filling->bytes.size(), size);
        _filling->bytes.append(record, size);
        if (_filling->bytes.size() >= _batchBytes) submit();
    }

    // Once every batch is read: its nodes in order, with what was lost and whether the records
    // were as written added to `into`. False when a record could not be read.
    bool finish(std::vector<ListNodePtr>& lists, Reading& into) {
        if (_filling && _threads.empty()) {
            // Less than a batch in all: read here, with no thread started for it.
            _filling->bytes.reserve(_filling->bytes.size() + kStoredTextRoom);
            Reading reading;
            readBatch(*_filling, reading);
            _filling->bytes = std::string();
            _batches.push_back(std::move(_filling));
        } else if (_filling) {
            submit();
        }
        stop();
        std::size_t total = 0;
        for (const auto& b : _batches) total += b->nodes.size();
        lists.reserve(lists.size() + total);
        bool whole = true;
        for (auto& b : _batches) {
            whole &= !b->failed;
            into.losses.add(b->losses);
            into.asWritten &= b->asWritten;
            for (auto& n : b->nodes) lists.push_back(std::move(n));
        }
        _batches.clear();
        return whole;
    }

private:
    struct Batch {
        std::string bytes;                                     // the records, one after another
        std::vector<std::pair<std::size_t, std::size_t>> spans;  // where each starts, and its size
        std::vector<ListNodePtr> nodes;
        ReadLosses losses;
        bool failed = false;
        bool asWritten = true;
    };

    void submit() {
        // The reader reads a little past a record's end.
        _filling->bytes.reserve(_filling->bytes.size() + kStoredTextRoom);
        std::unique_lock held(_lock);
        if (_threads.empty()) {
            try {
                for (unsigned i = 0; i < _threadCount; ++i) _threads.emplace_back([this] { run(); });
            } catch (const std::system_error&) {
                if (_threads.empty()) _threads.emplace_back([this] { run(); });  // one, or the error
                _threadCount = static_cast<unsigned>(_threads.size());
            }
        }
        // No more than a few batches wait, so that the text is never copied whole.
        _roomFree.wait(held, [&] { return _queue.size() < 2 * _threadCount; });
        _queue.push_back(_filling.get());
        _batches.push_back(std::move(_filling));
        _work.notify_one();
    }

    void stop() {
        {
            std::scoped_lock held(_lock);
            _closing = true;
        }
        _work.notify_all();
        for (auto& t : _threads) t.join();
        _threads.clear();
    }

    void run() {
#if defined(__linux__)
        pthread_setname_np(pthread_self(), "lists-reader");
#endif
        Reading reading;
        for (;;) {
            Batch* b = nullptr;
            {
                std::unique_lock held(_lock);
                _work.wait(held, [&] { return !_queue.empty() || _closing; });
                if (_queue.empty()) return;
                b = _queue.front();
                _queue.pop_front();
            }
            _roomFree.notify_one();
            readBatch(*b, reading);
            b->bytes.clear();
            std::scoped_lock held(_lock);
            _spare.push_back(std::move(b->bytes));
        }
    }

    // The batch's records, read by `reading`, which learns nothing for the next batch.
    static void readBatch(Batch& b, Reading& reading) {
        reading.losses = {};
        reading.asWritten = true;
        try {
            for (const auto& [start, size] : b.spans) {
                auto node = reading.read(b.bytes.data() + start, size);
                if (!node) {
                    b.failed = true;
                    break;
                }
                b.nodes.push_back(std::move(node));
            }
        } catch (...) {
            b.failed = true;  // the whole text's reader tries again, on the caller's thread
        }
        b.losses = reading.losses;
        b.asWritten = reading.asWritten;
        b.spans = {};
    }

    unsigned _threadCount;
    const std::size_t _batchBytes;
    std::unique_ptr<Batch> _filling;
    std::deque<std::unique_ptr<Batch>> _batches;  // every batch handed out, in order
    std::mutex _lock;
    std::condition_variable _work, _roomFree;
    std::deque<Batch*> _queue;         // handed out, not yet taken
    std::vector<std::string> _spare;  // buffers of batches read, to be filled again
    bool _closing = false;
    std::vector<std::thread> _threads;
};

ListNodePtr StoredListsStream::Reading::read(const char* text, std::size_t size) {
    if (auto node = written.read(text, size)) return node;
    auto node = records.read(text, size);
    if (node && asWritten) {
        rewritten.clear();
        rewritten.node(*node);
        asWritten = rewritten.written() == std::string_view(text, size);
    }
    return node;
}

StoredListsStream::StoredListsStream(unsigned workers, std::size_t batchBytes)
    : _workers(workers ? std::make_unique<Workers>(workers, batchBytes) : nullptr) {}

StoredListsStream::~StoredListsStream() = default;

bool StoredListsStream::add(std::string_view piece) {
    if (_expect == Expect::refused) return false;
    makeRoom(piece.size());
    std::memcpy(_buffer.get() + _end, piece.data(), piece.size());
    _end += piece.size();
    std::memset(_buffer.get() + _end, 0, kStoredTextRoom);
    scan();
    return _expect != Expect::refused;
}

std::optional<std::vector<ListNodePtr>> StoredListsStream::finish() {
    const bool whole = _expect == Expect::end;
    _expect = Expect::refused;  // read once
    if (_workers && !_workers->finish(_lists, _reading)) return std::nullopt;
    if (!whole) return std::nullopt;
    return std::move(_lists);
}

// Keeps the bytes not yet read and room for `more` after them. The bytes are moved to the front
// only when the room runs out, so a record larger than any piece is copied a few times, not once
// per piece.
void StoredListsStream::makeRoom(std::size_t more) {
    if (_end + more + kStoredTextRoom <= _capacity) return;
    const std::size_t kept = _end - _begin;
    if (_expect == Expect::inRecord) {
        _recordStart -= _begin;
        _scan -= _begin;
    }
    const std::size_t needed = kept + more + kStoredTextRoom;
    if (needed <= _capacity) {
        std::memmove(_buffer.get(), _buffer.get() + _begin, kept);
    } else {
        const std::size_t capacity = std::max(needed, _capacity * 2);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (kept) std::memcpy(grown.get(), _buffer.get() + _begin, kept);
        _buffer = std::move(grown);
        _capacity = capacity;
    }
    _begin = 0;
    _end = kept;
}

bool StoredListsStream::readRecord(std::size_t start, std::size_t end) {
    if (_workers) {
        _workers->add(_buffer.get() + start, end - start);
        return true;
    }
    auto node = _reading.read(_buffer.get() + start, end - start);
    if (!node) return false;
    _lists.push_back(std::move(node));
    return true;
}

// Scans the record on from where the last piece left it; true once it is whole and read, or refused.
bool StoredListsStream::scanRecord() {
    const char* const b = _buffer.get();
    while (_scan < _end) {
        const std::size_t valid = std::min(kBlock, _end - _scan);
        const std::uint64_t validBits = valid == kBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << valid) - 1;
        BlockBits bits = bitsOf(b + _scan);
        bool carry = false;
        const std::uint64_t escaped =
            escapedBits(bits.backslash & validBits, _escaped, static_cast<unsigned>(valid - 1), carry);
        const std::uint64_t inString =
            prefixXor(bits.quote & ~escaped & validBits) ^ (_inString ? ~std::uint64_t{0} : 0);
        std::uint64_t brackets = (bits.open | bits.close) & ~inString & validBits;
        while (brackets) {
            const unsigned i = static_cast<unsigned>(std::countr_zero(brackets));
            brackets &= brackets - 1;
            if (bits.open >> i & 1) {
                ++_depth;
            } else if (--_depth == 0) {
                // The record is whole: the parser checks that its brackets match.
                const std::size_t end = _scan + i + 1;
                if (!readRecord(_recordStart, end)) {
                    refuse();
                    return true;
                }
                _begin = end;
                _expect = Expect::afterRecord;
                return true;
            }
        }
        _inString = inString >> 63;
        _escaped = carry;
        _scan += valid;
    }
    return false;
}

void StoredListsStream::scan() {
    const char* const b = _buffer.get();
    const auto startRecord = [&] {
        _recordStart = _begin;
        _scan = _begin + 1;
        _depth = 1;
        _inString = false;
        _escaped = false;
        _expect = Expect::inRecord;
    };
    for (;;) {
        if (_expect == Expect::refused) return;
        if (_expect == Expect::opening) {
            const std::size_t n = std::min(_end - _begin, kOpening.size() - _openingSeen);
            if (std::memcmp(b + _begin, kOpening.data() + _openingSeen, n) != 0) return refuse();
            _openingSeen += n;
            _begin += n;
            if (_openingSeen < kOpening.size()) return;
            _expect = Expect::firstRecord;
            continue;
        }
        if (_expect == Expect::inRecord) {
            if (!scanRecord()) return;
            continue;
        }
        if (_begin == _end) return;
        const char c = b[_begin];
        switch (_expect) {
            case Expect::firstRecord:
                if (c == ']') {
                    ++_begin;
                    _expect = Expect::closing;
                } else if (c == '{') {
                    startRecord();
                } else {
                    return refuse();
                }
                break;
            case Expect::record:
                if (c != '{') return refuse();
                startRecord();
                break;
            case Expect::afterRecord:
                if (c != ',' && c != ']') return refuse();
                ++_begin;
                _expect = c == ',' ? Expect::record : Expect::closing;
                break;
            case Expect::closing:
                if (c != '}') return refuse();
                ++_begin;
                _expect = Expect::end;
                break;
            default:  // anything after the record
                return refuse();
        }
    }
}

}  // namespace quillet
