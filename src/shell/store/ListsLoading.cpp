#include "shell/store/ListsLoading.hpp"

#include "shell/model/StoredListsStream.hpp"
#include "shell/store/Database.hpp"

#include <algorithm>
#include <thread>

namespace quillet {

ListsLoading::ListsLoading(Database& db, BackgroundJob::Mode mode) : _db(db), _job(mode) {}

ListsLoading::~ListsLoading() {
    _job.wait();
}

void ListsLoading::start(std::function<void()> open) {
    auto read = std::make_shared<Read>();
    _read = read;
    auto loan = std::make_shared<Database::Loan>(_db);
    _job.start([read, loan, open = std::move(open)]() mutable {
        Database& db = loan->take();
        open();
        if (!db.busyAtOpen()) *read = readNow(db);
        loan.reset();
    });
}

ListsLoading::Read ListsLoading::take() {
    _job.wait();
    Read out = _read ? std::move(*_read) : Read{};
    _read.reset();
    return out;
}

namespace {

// The lists read from the store in pieces, with the digest of their text; false when they must
// be read from the whole text instead: another shape, not JSON, anything read otherwise than
// written (whose text is kept to be copied aside), or a value not read this way.
bool readInPieces(Database& db, ListsLoading::Read& r) {
    StoredListsStream stream(ListsLoading::recordWorkers());  // none for a store of less than a batch
    TextDigest stored;
    const auto outcome =
        db.readInPieces(ListsLoading::kKey, ListsLoading::kPieceBytes,
                        {.piece =
                             [&](std::string_view piece) {
                                 stored.add(piece);
                                 return stream.add(piece);
                             },
                         .sized = [&](std::size_t size) { stream.expect(size); },
                         .room = [&](std::size_t size) { return stream.room(size); }});
    if (outcome == Database::PiecesRead::absent) return true;
    if (outcome != Database::PiecesRead::read) return false;
    auto lists = stream.finish();
    if (!lists || stream.losses().any()) return false;
    r.stored = stored.value();
    r.present = true;
    r.lists = std::move(lists);
    r.reading.readDirectly = true;
    r.nextFreeId = stream.nextFreeId();
    // The stored text is the lists' own: its digest is theirs, with no second writing.
    if (stream.asWritten()) r.asLoaded = r.stored;
    return true;
}

}  // namespace

unsigned ListsLoading::recordWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? std::min(cores - 1, 7u) : 0;
}

ListsLoading::Read ListsLoading::readNow(Database& db) {
    Read r;
    r.tried = true;
    if (!db.readsInstead(kKey) && readInPieces(db, r)) {
        if (r.lists && !r.asLoaded) r.asLoaded = listsTextDigest(*r.lists);
        return r;
    }
    r = Read{};
    r.tried = true;
    auto stored = db.storedText(kKey);
    if (stored) r.stored = TextDigest::of(*stored);
    std::optional<std::string> taken = db.readsInstead(kKey) ? db.getText(kKey) : std::nullopt;
    std::optional<std::string>& text = taken ? taken : stored;  // read in place
    r.present = text.has_value();
    if (text) r.lists = readStoredLists(*text, &r.reading);
    const bool whole = r.lists && !r.reading.losses.any();
    if (r.present && !whole) r.unreadText = std::move(stored);
    stored.reset();
    taken.reset();
    if (r.lists) {
        r.asLoaded = listsTextDigest(*r.lists);
        r.nextFreeId = nextFreeId(*r.lists);
    }
    return r;
}

TextDigest::Value listsTextDigest(const std::vector<ListNodePtr>& lists) {
    TextDigest d;
    d.add("{\"value\":[");
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (i) d.add(",");
        if (lists[i])
            d.add(nodeToJsonText(*lists[i]));
        else
            d.add("{}");
    }
    d.add("]}");
    return d.value();
}

}  // namespace quillet
