#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/system/BackgroundJob.hpp"
#include "platform/time/FrameTicker.hpp"
#include "platform/time/Timers.hpp"
#include "shell/model/ListNode.hpp"
#include "shell/store/AutoSave.hpp"
#include "shell/store/StoreKeeper.hpp"

namespace quillet {

class Database;
class ListsTextWriter;

// The save that runs by itself, shaped so that no frame waits for it however large the lists:
// their text is made a slice at a time, one slice a frame, while nothing moves; then the store
// compares and writes it on the job's thread, and the frame after learns how it went. A small
// store is saved whole within the first call, as any save is.
class IdleSave {
public:
    // About this many nodes a frame: a few milliseconds of a frame's 16, on a slow machine too.
    static constexpr std::size_t kNodesPerSlice = 25000;
    static constexpr double kSliceGapMs = FrameTicker::kFrameMs;

    struct Parts {
        StoreKeeper& keeper;
        Database& db;
        Timers& timers;
        BackgroundJob::Mode jobs;
        // The lists, and the state's other keys (small), as the state holds them now.
        std::function<const std::vector<ListNodePtr>&()> lists;
        std::function<StoreKeeper::Texts()> otherTexts;
        // How long the write waits for another program's lock: an unasked save waits little.
        int busyWaitMs;
        // A save that went on over frames ended.
        std::function<void(bool saved)> finished;
    };

    explicit IdleSave(Parts parts);
    ~IdleSave();
    IdleSave(const IdleSave&) = delete;
    IdleSave& operator=(const IdleSave&) = delete;

    AutoSave::Outcome start();
    // The lists may change from now on: a text half made is dropped. True when a save stopped.
    bool stop();
    // Ends whatever is under way before the store is used otherwise: drops a text half made, waits
    // for a write and learns how it went.
    void settle();
    // Waits for a write under way and learns how it went; a text being made goes on.
    void finishWrite();
    bool underway() const { return _writer != nullptr || _writing; }

private:
    // Writes a slice of the text; false once it is whole and handed to the store.
    bool slice();
    void sliceOn();
    void write();
    void checkWritten();
    void schedule(void (IdleSave::*step)());
    bool conclude();

    Parts _parts;
    std::unique_ptr<ListsTextWriter> _writer;
    BackgroundJob _job;
    bool _writing = false;
    StoreKeeper::Outcome _outcome;
    Timers::Id _timer = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
