#include "shell/model/StoredListsStream.hpp"

#include "platform/system/DetachedThread.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quillet {

namespace {

constexpr std::string_view kOpening = "{\"value\":[";

// A record's bytes are scanned 64 at a time, into one bit per byte for each kind of byte that
// matters.
constexpr std::size_t kBlock = 64;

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

// The bytes escaped by a backslash among `backslash` (none past `last`), the first one too when
// `carried`; `carry` learns whether the byte after `last` is escaped. Runs of backslashes are
// told apart by the parity of where they start, with one addition carrying along each run, so
// that no branch depends on the text.
std::uint64_t escapedBits(std::uint64_t backslash, bool carried, unsigned last, bool& carry) {
    constexpr std::uint64_t kEven = 0x5555555555555555ull;
    const std::uint64_t before = carried ? 1 : 0;
    backslash &= ~before;  // an escaped backslash escapes nothing
    const std::uint64_t follows = backslash << 1 | before;
    const std::uint64_t oddStarts = backslash & ~kEven & ~follows;
    std::uint64_t evenStarts = 0;
    const bool over = __builtin_add_overflow(oddStarts, backslash, &evenStarts);
    const std::uint64_t escaped = (kEven ^ (evenStarts << 1)) & follows;
    if (last == 63) {
        carry = over;
        return escaped;
    }
    carry = (escaped >> (last + 1)) & 1;
    return escaped & ((std::uint64_t{2} << last) - 1);
}

// The scan's operations on a block, as SSE2 does them everywhere on x86-64 (or plain C++).
struct PlainKernel {
    static BlockBits bits(const char* p) { return bitsOf(p); }
    static std::uint64_t prefix(std::uint64_t x) { return prefixXor(x); }
    static int count(std::uint64_t x) { return std::popcount(x); }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define QUILLET_WIDE_SCAN 1
// The same with AVX2, a carry-less multiply for the prefix and the popcount instruction, on
// processors that have them.
struct WideKernel {
    [[gnu::target("avx2")]] static std::uint64_t equal(__m256i lo, __m256i hi, char c) {
        const __m256i all = _mm256_set1_epi8(c);
        const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, all)));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, all)));
        return low | static_cast<std::uint64_t>(high) << 32;
    }
    [[gnu::target("avx2")]] static BlockBits bits(const char* p) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i fold = _mm256_set1_epi8(0x20);
        BlockBits b;
        b.quote = equal(lo, hi, '"');
        b.backslash = equal(lo, hi, '\\');
        b.open = equal(_mm256_or_si256(lo, fold), _mm256_or_si256(hi, fold), '{');
        b.close = equal(_mm256_or_si256(lo, fold), _mm256_or_si256(hi, fold), '}');
        return b;
    }
    [[gnu::target("pclmul")]] static std::uint64_t prefix(std::uint64_t x) {
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(
            _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(x)), _mm_set1_epi8(-1), 0)));
    }
    [[gnu::target("popcnt")]] static int count(std::uint64_t x) { return __builtin_popcountll(x); }
};
#endif

// Scans a record's bytes from `at` up to `end`, a block at a time, reading none past `end`; the
// offset just past the record's end, or 0 when the record goes on past `end`.
template <class K>
[[gnu::always_inline]] inline std::size_t scanBlocks(const char* b, std::size_t end, std::size_t& at, int& depth,
                                                     bool& inString, bool& escaped) {
    while (at < end) {
        const std::size_t valid = std::min(kBlock, end - at);
        const std::uint64_t validBits = valid == kBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << valid) - 1;
        // The last bytes at hand are scanned from a copy: past them the next piece may be being
        // written.
        const char* block = b + at;
        alignas(kBlock) char tail[kBlock];
        if (valid < kBlock) {
            std::memset(tail, 0, kBlock);
            block = static_cast<const char*>(std::memcpy(tail, block, valid));
        }
        const BlockBits bits = K::bits(block);
        bool carry = false;
        const std::uint64_t escapes =
            escapedBits(bits.backslash & validBits, escaped, static_cast<unsigned>(valid - 1), carry);
        const std::uint64_t strings = K::prefix(bits.quote & ~escapes & validBits) ^ (inString ? ~std::uint64_t{0} : 0);
        std::uint64_t brackets = (bits.open | bits.close) & ~strings & validBits;
        // Deep inside a record, as most blocks are, no block closes it: only the depth changes.
        const int closes = K::count(bits.close & brackets);
        if (depth > closes) {
            depth += K::count(bits.open & brackets) - closes;
            brackets = 0;
        }
        while (brackets) {
            const unsigned i = static_cast<unsigned>(std::countr_zero(brackets));
            brackets &= brackets - 1;
            if (bits.open >> i & 1)
                ++depth;
            else if (--depth == 0)
                return at + i + 1;
        }
        inString = strings >> 63;
        escaped = carry;
        at += valid;
    }
    return 0;
}

std::size_t scanPlain(const char* b, std::size_t end, std::size_t& at, int& depth, bool& inString, bool& escaped) {
    return scanBlocks<PlainKernel>(b, end, at, depth, inString, escaped);
}

#if QUILLET_WIDE_SCAN
[[gnu::target("avx2,pclmul,popcnt")]] std::size_t scanWide(const char* b, std::size_t end, std::size_t& at, int& depth,
                                                           bool& inString, bool& escaped) {
    return scanBlocks<WideKernel>(b, end, at, depth, inString, escaped);
}
#endif

// The widest scan this processor runs.
auto widestScan() {
#if QUILLET_WIDE_SCAN
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("popcnt"))
        return &scanWide;
#endif
    return &scanPlain;
}

// A thread waiting for work first spins this many times, then sleeps: a batch handed out to a
// thread that spins costs no wake-up, which on a loaded machine costs more than reading it.
constexpr int kSpins = 4000;

void pause() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Where threads wait for what another thread makes ready: each spins a while, then sleeps until
// the bell rings. Ringing wakes a sleeper only when none spins, as one spinning takes what comes.
class Doorbell {
public:
    // Returns once `ready()`, which the ringer makes true before it rings.
    template <class Ready>
    void waitFor(Ready ready) {
        if (ready()) return;
        _spinning.fetch_add(1);
        for (int spins = 0; spins < kSpins; ++spins) {
            if (ready()) {
                _spinning.fetch_sub(1);
                return;
            }
            pause();
        }
        _spinning.fetch_sub(1);
        for (;;) {
            const std::uint32_t rung = _rung.load();
            _sleepers.fetch_add(1);
            const bool now = ready();
            if (!now) _rung.wait(rung);
            _sleepers.fetch_sub(1);
            if (now || ready()) return;
        }
    }
    void ring() {
        _rung.fetch_add(1);
        if (_sleepers.load() && !_spinning.load()) _rung.notify_one();
    }
    void ringAll() {
        _rung.fetch_add(1);
        _rung.notify_all();
    }

private:
    std::atomic<std::uint32_t> _rung{0};  // changes at every ring
    std::atomic<std::uint32_t> _sleepers{0}, _spinning{0};
};

}  // namespace

// A reading thread's stack: the readers recurse no deeper than the lists nest (a few hundred
// kilobytes with a sanitizer's frames), and a stack this small is taken from those the system
// keeps of ended threads rather than mapped afresh and unmapped again.
constexpr std::size_t kReaderStack = std::size_t{1} << 20;

// Threads that read batches of whole records, each with a reader of its own. Batches are handed
// out as a chain that the threads take from without a lock, so that the thread handing them out
// never waits on one taking. Records are copied into their batch, or, once the caller says where
// they stay, read where they lie. A copied batch's buffer goes back to be filled again once read;
// every batch's nodes wait, in order, for the end. Nobody waits for the threads to end: the
// caller waits only until every batch is read, and each thread keeps what it shares with the
// caller (the crew) until it has ended.
class StoredListsStream::Workers {
public:
    Workers(unsigned threads, std::size_t batchBytes)
        : _threadCount(threads), _batchBytes(batchBytes), _crew(std::make_shared<Crew>()) {}
    // Waits only for the batches being read: they may lie in the caller's buffer.
    ~Workers() { close(false); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // From now on the records lie at `base` and stay there until finish.
    void readInPlace(const char* base) { _base = base; }

    // The threads, started now rather than with the first batch, while the caller is still
    // reading: the first starts the others, so that starting them costs the caller one.
    void start() {
        if (_started) return;
        _started = true;
        _crew->toStart.store(_threadCount);
        if (!startReader(_crew)) _threadCount = 0;  // the caller reads every batch itself
    }

    void add(const char* record, std::size_t size) {
        if (!_filling) {
            _filling = std::make_unique<Batch>();
            if (!_base) {
                // A buffer a batch was read from, if one is back: the same few are filled again.
                std::scoped_lock held(_crew->spareLock);
                if (!_crew->spare.empty()) {
                    _filling->bytes = std::move(_crew->spare.back());
                    _crew->spare.pop_back();
                }
            }
        }
        Batch& b = *_filling;
        if (_base) {
            b.spans.emplace_back(static_cast<std::size_t>(record - _base), size);
            b.size += size;
        } else {
            b.spans.emplace_back(b.bytes.size(), size);
            b.bytes.append(record, size);
            b.size = b.bytes.size();
        }
        if (b.size >= _batchBytes) submit();
    }

    // Once every batch is read: its nodes in order, with what was lost and whether the records
    // were as written added to `into`. False when a record could not be read.
    bool finish(std::vector<ListNodePtr>& lists, Reading& into) {
        if (_filling && !_started) {
            // Less than a batch in all: read here, with no thread started for it.
            _filling->base = _base ? _base : _filling->bytes.data();
            readBatch(*_filling, _ownReading);
            _crew->batches.push_back(std::move(_filling));
        } else if (_filling) {
            submit();
        }
        close(true);
        std::size_t total = 0;
        for (const auto& b : _crew->batches) total += b->nodes.size();
        lists.reserve(lists.size() + total);
        bool whole = true;
        for (auto& b : _crew->batches) {
            whole &= !b->failed;
            into.losses.add(b->losses);
            into.asWritten &= b->asWritten;
            into.freeId = std::max(into.freeId, b->freeId);
            for (auto& n : b->nodes) lists.push_back(std::move(n));
            b->nodes = {};
        }
        return whole;
    }

private:
    struct Batch {
        std::string bytes;                                       // the records, when copied
        const char* base = nullptr;                              // where the spans count from
        std::vector<std::pair<std::size_t, std::size_t>> spans;  // where each starts, and its size
        std::size_t size = 0;                                    // the records' bytes
        std::vector<ListNodePtr> nodes;
        ReadLosses losses;
        bool failed = false;
        bool asWritten = true;
        std::int64_t freeId = 1;
        std::atomic<Batch*> next{nullptr};  // handed out after this one
    };

    // What the threads and the caller share, kept by each thread until it ends. The caller
    // links each batch after the last, and threads take them in turn.
    struct Crew {
        Batch head;  // before the first
        std::atomic<Batch*> taken{&head};  // the last taken
        std::atomic<std::uint32_t> takenCount{0};
        std::atomic<bool> producerWaits{false};
        Doorbell handed;  // rung for each batch handed out, and at the end
        std::atomic<bool> closing{false};  // every batch is taken and read: the threads end
        std::atomic<std::uint32_t> readCount{0};
        Doorbell read;  // rung for each batch read
        std::atomic<unsigned> toStart{0};  // threads for the first to start, itself included
        std::mutex spareLock;
        std::vector<std::string> spare;  // buffers of batches read, to be filled again
        // The caller's: every batch handed out, in order. They stay while a thread may reach them.
        std::vector<std::unique_ptr<Batch>> batches;

        // The next batch handed out, or none once the end is told; without `wait`, none as soon
        // as none is there.
        Batch* take(bool wait) {
            for (;;) {
                // Every batch is taken and read before the end is told.
                if (closing.load()) return nullptr;
                Batch* seen = taken.load();
                if (Batch* next = seen->next.load()) {
                    if (!taken.compare_exchange_weak(seen, next)) continue;
                    takenCount.fetch_add(1);
                    if (producerWaits.load()) takenCount.notify_one();
                    return next;
                }
                if (!wait) return nullptr;
                handed.waitFor([&] { return taken.load()->next.load() || closing.load(); });
            }
        }
        void counted() {
            readCount.fetch_add(1);
            read.ring();
        }
    };

    static bool startReader(const std::shared_ptr<Crew>& crew) {
        return startDetachedThread([crew] { run(*crew, crew); }, kReaderStack, "lists-reader");
    }

    static void run(Crew& crew, const std::shared_ptr<Crew>& kept) {
        // The first starts the others. A thread started by one that has just started itself may
        // wait for a scheduler tick before it runs.
        for (unsigned others = crew.toStart.exchange(0); others > 1; --others)
            if (!startReader(kept)) break;  // the threads started read it all
        Reading reading;
        while (Batch* b = crew.take(true)) {
            readBatch(*b, reading);
            if (!b->bytes.empty()) {
                b->bytes.clear();
                std::scoped_lock held(crew.spareLock);
                crew.spare.push_back(std::move(b->bytes));
            }
            crew.counted();
        }
    }

    void submit() {
        if (!_started) start();
        Batch* const b = _filling.get();
        b->base = _base ? _base : b->bytes.data();
        _crew->batches.push_back(std::move(_filling));
        if (_threadCount == 0) {
            readBatch(*b, _ownReading);
            return;
        }
        Crew& c = *_crew;
        // No more than a few copied batches wait, so that the text is never copied whole.
        if (!_base) {
            const std::uint32_t limit = 2 * _threadCount;
            for (;;) {
                const std::uint32_t taken = c.takenCount.load();
                if (_handedOut - taken < limit) break;
                c.producerWaits.store(true);
                if (_handedOut - c.takenCount.load() >= limit) c.takenCount.wait(taken);
                c.producerWaits.store(false);
            }
        }
        _last->next.store(b);
        _last = b;
        ++_handedOut;
        c.handed.ring();
    }

    // Every batch handed out is taken, here when no thread has, and read, or with `read` false
    // left unread; then the threads are told to end. Their nodes stay for the caller.
    void close(bool read) {
        Crew& c = *_crew;
        if (c.closing.load()) return;
        while (Batch* b = c.take(false)) {
            if (read) readBatch(*b, _ownReading);
            c.counted();
        }
        c.read.waitFor([&] { return c.readCount.load() == _handedOut; });
        c.closing.store(true);
        c.handed.ringAll();
        if (!read)
            for (auto& b : c.batches) b->nodes = {};
    }

    // The batch's records, read by `reading`, which learns nothing for the next batch.
    static void readBatch(Batch& b, Reading& reading) {
        reading.losses = {};
        reading.asWritten = true;
        reading.freeId = 1;
        try {
            for (const auto& [start, size] : b.spans) {
                auto node = reading.read(b.base + start, size);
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
        b.freeId = reading.freeId;
        b.spans = {};
    }

    unsigned _threadCount;
    const std::size_t _batchBytes;
    const char* _base = nullptr;  // where the records stay, when they are read in place
    bool _started = false;
    std::unique_ptr<Batch> _filling;
    Reading _ownReading;  // of the batches read here
    const std::shared_ptr<Crew> _crew;
    Batch* _last = &_crew->head;  // the last handed out
    std::uint32_t _handedOut = 0;
};

// What the thread that scans a text held whole as its pieces come shares with the caller; the
// thread keeps it until it has ended.
class StoredListsStream::Scanner {
public:
    std::atomic<std::size_t> filled{0};  // bytes written into the buffer, to be scanned
    std::atomic<bool> allIn{false};      // no more will come
    std::atomic<bool> refused{false};    // the scan refused the text: no more need come

    // Tells the thread of more bytes.
    void tell() { _told.ring(); }
    // Tells it of the end, and waits until it has scanned what is left.
    void end() {
        allIn.store(true);
        _told.ringAll();
        _ended.waitFor([&] { return _scanned.load(); });
    }
    // The thread's: it touches the stream no more.
    void scanned() {
        _scanned.store(true);
        _ended.ring();
    }

    // More bytes than `seen`, or the end: the bytes filled, `seen` itself at the end.
    std::size_t waitPast(std::size_t seen) {
        _told.waitFor([&] { return filled.load() != seen || allIn.load(); });
        return filled.load();
    }

private:
    Doorbell _told, _ended;
    std::atomic<bool> _scanned{false};
};

void StoredListsStream::scanAlong(Scanner& scanner) {
    try {
        for (std::size_t seen = 0;;) {
            const bool last = scanner.allIn.load();
            const std::size_t filled = scanner.waitPast(seen);
            if (filled == seen && last) break;
            _end = filled;
            scan();
            seen = filled;
            if (_expect == Expect::refused) {
                scanner.refused.store(true);
                break;
            }
        }
    } catch (...) {
        refuse();  // the whole text's reader tries again, on the caller's thread
        scanner.refused.store(true);
    }
    scanner.scanned();
}

ListNodePtr StoredListsStream::Reading::read(const char* text, std::size_t size) {
    ListNodePtr node = readNode(text, size);
    if (node) freeId = std::max(freeId, quillet::nextFreeId(*node));
    return node;
}

ListNodePtr StoredListsStream::Reading::readNode(const char* text, std::size_t size) {
    if (auto node = written.read(text, size)) return node;
    // The general reader reads past the record's end, where the next one may still be being
    // written: it reads a copy with room of its own.
    copy.reserve(size + kStoredTextRoom);
    copy.assign(text, size);
    if (!records) records.emplace(losses);
    auto node = records->read(copy.data(), size);
    if (node && asWritten) {
        rewritten.clear();
        rewritten.node(*node);
        asWritten = rewritten.written() == std::string_view(text, size);
    }
    return node;
}

StoredListsStream::StoredListsStream(unsigned workers, std::size_t batchBytes)
    : _workers(workers ? std::make_unique<Workers>(workers, batchBytes) : nullptr),
      _batchBytes(batchBytes),
      _scanBlocks(widestScan()) {}

// The threads stop before the buffer they may be reading goes.
StoredListsStream::~StoredListsStream() {
    if (_scanner) _scanner->end();
    _workers.reset();
}

void StoredListsStream::expect(std::size_t total) {
    if (_end != 0 || _expect != Expect::opening) return;  // told too late
    if (total <= kHeldWhole) {
        _capacity = total;
        _buffer = std::make_unique_for_overwrite<char[]>(_capacity);
        // Its pages are made now, before the threads start: made while they fill the heap, each
        // would wait on the memory map they are busy growing.
        for (std::size_t i = 0; i < _capacity; i += 4096) _buffer[i] = 0;
        _heldWhole = true;
        if (_workers) _workers->readInPlace(_buffer.get());
    }
    if (_workers && total >= _batchBytes) {
        _workers->start();
        if (_heldWhole) {
            _scanner = std::make_shared<Scanner>();  // before the thread that reads it starts
            if (!startDetachedThread([this, scanner = _scanner] { scanAlong(*scanner); }, kReaderStack,
                                     "lists-scanner"))
                _scanner.reset();  // scanned here, as the pieces come
        }
    }
}

// Whether the text is refused by now, as far as the caller can tell while a scanner reads it.
bool StoredListsStream::refusedSoFar() const {
    return _tooLong || (_scanner ? _scanner->refused.load() : _expect == Expect::refused);
}

char* StoredListsStream::room(std::size_t size) {
    if (!_heldWhole || refusedSoFar() || _written + size > _capacity) return nullptr;
    return _buffer.get() + _written;
}

bool StoredListsStream::add(std::string_view piece) {
    if (refusedSoFar()) return false;
    if (_heldWhole) {
        // The records already handed out must stay where they are.
        if (_written + piece.size() > _capacity) {
            _tooLong = true;
            return false;
        }
        // A piece written into room() is in place already.
        if (piece.data() != _buffer.get() + _written) std::memcpy(_buffer.get() + _written, piece.data(), piece.size());
        _written += piece.size();
        if (_scanner) {
            _scanner->filled.store(_written);  // the bytes before it are the scanner's to read
            _scanner->tell();
            return true;
        }
        _end = _written;
    } else {
        makeRoom(piece.size());
        std::memcpy(_buffer.get() + _end, piece.data(), piece.size());
        _end += piece.size();
    }
    scan();
    return _expect != Expect::refused;
}

std::optional<std::vector<ListNodePtr>> StoredListsStream::finish() {
    if (_scanner) {
        _scanner->end();  // the scan's state is this thread's again
        _scanner.reset();
    }
    if (_tooLong) refuse();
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
    if (_end + more <= _capacity) return;
    const std::size_t kept = _end - _begin;
    if (_expect == Expect::inRecord) {
        _recordStart -= _begin;
        _scan -= _begin;
    }
    const std::size_t needed = kept + more;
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
    const std::size_t end = _scanBlocks(_buffer.get(), _end, _scan, _depth, _inString, _escaped);
    if (!end) return false;
    // The record is whole: the parser checks that its brackets match.
    if (!readRecord(_recordStart, end)) {
        refuse();
        return true;
    }
    _begin = end;
    _expect = Expect::afterRecord;
    return true;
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
