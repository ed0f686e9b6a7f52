#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/BackgroundJob.hpp"
#include "shell/model/ListNode.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/TextDigest.hpp"

namespace quillet {

class Database;

// Opens the store and reads the user's lists off the frame, so that the loading clock turns
// however large they are; with them, the digests the first save compares, made on the same
// thread. Everything else at start is read on the frame, after it. Lists stored as the writer
// lays them out are read a piece of the text at a time; any other text is read whole.
class ListsLoading {
public:
    static constexpr const char* kKey = "lists";
    // The stored text is read this many bytes at a time: small enough that the threads reading
    // its records start early, large enough that the store is asked a few times a megabyte.
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 18;
    // Threads reading records beside the one reading the store: the cores left, up to seven.
    static unsigned recordWorkers();

    struct Read {
        bool tried = false;                       // false: the store was not read (another program held it)
        std::optional<TextDigest::Value> stored;  // of the stored text; none when the key is absent
        // The stored text itself, when it could not be read whole: it is to be copied aside.
        std::optional<std::string> unreadText;
        bool present = false;                           // there was a text to read, stored or taken back
        std::optional<std::vector<ListNodePtr>> lists;  // none when the text holds no lists
        ListsReading reading;
        // Of the text these lists are written as: while the lists are still these, a save
        // writes nothing.
        std::optional<TextDigest::Value> asLoaded;
        std::int64_t nextFreeId = 1;  // of the lists read
    };

    ListsLoading(Database& db, BackgroundJob::Mode mode);
    ~ListsLoading();

    // `open` opens the store on the job's side; the lists are read when it is open and free.
    void start(std::function<void()> open);
    bool running() const { return _job.running(); }
    // Until the read has ended; what it read stays for take().
    void wait() { _job.wait(); }
    // What was read, once not running.
    Read take();

    // Reads on the caller's thread: the store was opened there.
    static Read readNow(Database& db);

private:
    Database& _db;
    BackgroundJob _job;
    std::shared_ptr<Read> _read;
};

// The digest of {"value":[…]} of the lists, made a list at a time, never the whole text at once.
TextDigest::Value listsTextDigest(const std::vector<ListNodePtr>& lists);

}  // namespace quillet
