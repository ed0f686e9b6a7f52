#include "shell/store/IdleSave.hpp"

#include <algorithm>

#include "shell/model/ListsTextWriter.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/ListsLoading.hpp"

namespace quillet {

IdleSave::IdleSave(Parts parts) : _parts(std::move(parts)), _job(_parts.jobs) {}

// The job writes `_outcome`: it ends before any member goes.
IdleSave::~IdleSave() {
    _job.wait();
    _parts.timers.cancel(_timer);
}

AutoSave::Outcome IdleSave::start() {
    settle();
    _writer = std::make_unique<ListsTextWriter>(_parts.lists(), _parts.keeper.storedSize(ListsLoading::kKey));
    if (slice()) {
        schedule(&IdleSave::sliceOn);
        return AutoSave::Outcome::underway;
    }
    if (_writing) {
        schedule(&IdleSave::checkWritten);
        return AutoSave::Outcome::underway;
    }
    return conclude() ? AutoSave::Outcome::saved : AutoSave::Outcome::failed;
}

bool IdleSave::slice() {
    if (!_writer->write(kNodesPerSlice)) return true;
    write();
    return false;
}

void IdleSave::sliceOn() {
    if (!_writer) return;
    if (slice()) {
        schedule(&IdleSave::sliceOn);
        return;
    }
    if (_writing) {
        schedule(&IdleSave::checkWritten);
        return;
    }
    _parts.finished(conclude());
}

// Hands the whole text to the store; the job owns the store until it ends.
void IdleSave::write() {
    StoreKeeper::Texts texts;
    texts.emplace_back(ListsLoading::kKey, _writer->take());
    _writer.reset();
    for (auto& t : _parts.otherTexts()) texts.push_back(std::move(t));
    auto plan = std::make_shared<StoreKeeper::Plan>(_parts.keeper.plan(std::move(texts)));
    auto loan = std::make_shared<Database::Loan>(_parts.db);
    _writing = true;
    _job.start([this, plan, loan, wait = _parts.busyWaitMs]() mutable {
        Database& db = loan->take();
        const int before = db.busyTimeout();
        db.setBusyTimeout(std::min(before, wait));
        _outcome = StoreKeeper::carryOut(std::move(*plan), db);
        db.setBusyTimeout(before);
        plan.reset();
        loan.reset();  // the store is the frame's again
    });
    if (!_job.running()) {
        _job.wait();
        _writing = false;
    }
}

void IdleSave::checkWritten() {
    if (_job.running()) {
        schedule(&IdleSave::checkWritten);
        return;
    }
    _job.wait();
    _writing = false;
    _parts.finished(conclude());
}

bool IdleSave::conclude() {
    return _parts.keeper.finish(std::move(_outcome), true);
}

bool IdleSave::stop() {
    if (!_writer) return false;
    _writer.reset();
    _parts.timers.cancel(_timer);
    _timer = 0;
    return true;
}

void IdleSave::settle() {
    stop();
    finishWrite();
}

void IdleSave::finishWrite() {
    if (!_writing) return;
    _parts.timers.cancel(_timer);
    _timer = 0;
    _job.wait();
    _writing = false;
    _parts.finished(conclude());
}

void IdleSave::schedule(void (IdleSave::*step)()) {
    _timer = _parts.timers.after(
        kSliceGapMs,
        [this, step] {
            _timer = 0;
            (this->*step)();
        },
        _alive);
}

}  // namespace quillet
