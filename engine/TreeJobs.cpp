/*
 * Runs jobs on a fixed set of threads for one calling thread, which alone uses Add, Finish and the
 * caller's progress. Add puts each job in a slot that inFlight_ owns, and hands the workers a
 * plain pointer through queue_. A worker runs the job, fills the slot and marks it finished under
 * the mutex. Harvest then takes slots from the front only, so a slow early job holds back the
 * results of later ones. One stop flag, set by a stop request or a failure, reaches running and
 * waiting jobs alike.
 */
#include "TreeJobs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

namespace kelmora {

// The core count may be reported as 0 when it is unknown, which gives one worker; 16 cores give 8.
int DefaultTreeJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

// A worker's progress: kept for the walk's thread to show, and the run's stop flag.
class TreeJobs::SlotProgress final : public IRunProgress {
  public:
    explicit SlotProgress(const std::atomic<bool>& stop) : stop_(stop) {}
    void SetProgressMaximum(std::int32_t maximum) override { maximum_.store(maximum); }
    void SetProgressPosition(std::int32_t position) override { position_.store(position); }
    void LetEventsThrough() override {}
    bool StopKeyHeld() override { return stop_.load(std::memory_order_relaxed); }
    bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }

    std::int32_t Maximum() const { return maximum_.load(); }
    std::int32_t Position() const { return position_.load(); }
    // The share of `bytes` the bar shows done, whatever unit it counts in.
    std::int64_t BytesDone(std::int64_t bytes) const {
        // With 1000 bytes, position 25 and maximum 100 this gives 250. The two loads may straddle
        // an update, so the result is capped at `bytes`.
        const std::int64_t maximum = maximum_.load(), position = position_.load();
        if (maximum <= 0 || position <= 0) return 0;
        return std::min(bytes, static_cast<std::int64_t>(static_cast<double>(bytes) *
                                                         static_cast<double>(position) /
                                                         static_cast<double>(maximum)));
    }

  private:
    const std::atomic<bool>& stop_;
    std::atomic<std::int32_t> maximum_{0};
    std::atomic<std::int32_t> position_{0};
};

// The worker writes the result fields before it sets `finished`; the walk's thread reads them only
// after seeing it set.
struct TreeJobs::Slot {
    Slot(Job j, std::int64_t b, const std::atomic<bool>& stop)
        : job(std::move(j)), bytes(b), progress(stop) {}
    Job job;
    std::int64_t bytes;
    SlotProgress progress;
    std::int32_t keyIndex = 0;
    // Stays false for a job met after a stop, so its unused key position is not taken over.
    bool ran = false;
    bool finished = false;  // under the mutex
    FileResult result = FileResult::PassedOver;
    std::optional<FileError> error;
    std::exception_ptr other;
};

// With 4 workers at most 8 slots are in flight, finished ones not yet taken included.
TreeJobs::TreeJobs(int workers, IRunProgress& caller, std::int32_t& keyIndex)
    : caller_(caller), keyIndex_(keyIndex), limit_(2 * static_cast<std::size_t>(workers)) {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

TreeJobs::~TreeJobs() {
    Stop();
    {
        // Set under the mutex, so a worker about to sleep cannot miss the wake-up that follows.
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    work_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void TreeJobs::Work() {
    for (;;) {
        AwaitAJobAwake();
        Slot* slot = nullptr;
        {
            std::unique_lock lock(mutex_);
            ++sleeping_;
            work_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            --sleeping_;
            // An empty queue here means closing. Jobs still queued at that point are taken first
            // and marked Stopped.
            if (queue_.empty()) return;
            slot = queue_.front();
            queue_.pop_front();
            queued_.store(queue_.size(), std::memory_order_relaxed);
        }
        if (!stop_.load()) {
            slot->ran = true;
            try {
                slot->result = slot->job(slot->progress, slot->keyIndex);
            } catch (const FileError& error) {
                slot->error = error;
            } catch (...) {
                slot->other = std::current_exception();
            }
        } else {
            slot->result = FileResult::Stopped;
        }
        slot->job = nullptr;  // closes its files now, not when the walk takes the result
        {
            // The worker's last use of the slot: once `finished` is seen, Harvest may destroy it.
            const std::lock_guard lock(mutex_);
            slot->finished = true;
        }
        finished_.notify_all();
    }
}

void TreeJobs::AwaitAJobAwake() const {
    // Small files come faster than a sleeping thread wakes: a worker that has just finished
    // looks for the next job a little while before it sleeps, and the walk, which wakes a
    // worker only when none is awake, is spared the wake-up.
    constexpr auto kAwake = std::chrono::microseconds(50);
    const auto until = std::chrono::steady_clock::now() + kAwake;
    // This count is only a hint; Work looks at the queue again under the mutex.
    while (queued_.load(std::memory_order_relaxed) == 0 && !stop_.load(std::memory_order_relaxed) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
}

bool TreeJobs::Add(Job job, std::int64_t bytes) {
    Harvest();
    while (inFlight_.size() >= limit_ && !stop_.load()) WaitAWhile();
    if (stop_.load()) return false;
    inFlight_.push_back(std::make_unique<Slot>(std::move(job), bytes, stop_));
    // With 4 workers, a first job wakes one if all 4 sleep, but none if 3 do: the awake one checks
    // the queue before sleeping. A second waiting job wakes another.
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(inFlight_.back().get());
        queued_.store(queue_.size(), std::memory_order_relaxed);
        // A worker that is awake takes the job when it is through with its own; another is
        // woken only when none is awake or jobs wait. Small files take less time to
        // transform than to wake a thread for.
        wake =
            sleeping_ > 0 && (sleeping_ == static_cast<int>(workers_.size()) || queue_.size() > 1);
    }
    if (wake) work_.notify_one();
    return true;
}

// Ends after a stop too, since workers still mark each queued job finished.
void TreeJobs::Finish() {
    while (!inFlight_.empty()) WaitAWhile();
    TellRunBytes();
    if (otherFailure_) std::rethrow_exception(std::exchange(otherFailure_, nullptr));
}

void TreeJobs::Stop() {
    stop_.store(true);
}

void TreeJobs::Harvest() {
    while (!inFlight_.empty()) {
        Slot& slot = *inFlight_.front();
        {
            const std::lock_guard lock(mutex_);
            if (!slot.finished) return;
        }
        // Taken in queue order, so the last job that ran decides the final position.
        if (slot.ran) keyIndex_ = slot.keyIndex;
        if (slot.other) {
            if (!otherFailure_) otherFailure_ = slot.other;
            Stop();
        } else if (slot.error) {
            if (!failure_) failure_ = slot.error;
            Stop();
        } else if (slot.result == FileResult::Done) {
            ++done_;
            finishedBytes_ += slot.bytes;
        } else if (slot.result == FileResult::Stopped) {
            // Also set when another job's failure caused the stop, so RunTree looks at the failure
            // first.
            stopped_ = true;
        }
        inFlight_.pop_front();
    }
}

void TreeJobs::TellRunBytes() {
    std::int64_t bytes = finishedBytes_;
    for (const auto& slot : inFlight_) bytes += slot->progress.BytesDone(slot->bytes);
    // A stopped job leaves the sum without adding to finishedBytes_, so the sum can fall; a lower
    // one is not told.
    if (bytes <= toldBytes_) return;
    caller_.SetRunBytes(toldBytes_ = bytes);
}

void TreeJobs::WaitAWhile() {
    {
        std::unique_lock lock(mutex_);
        // Wakes early only for the front job; the 10 ms limit keeps progress and stop requests
        // served meanwhile.
        finished_.wait_for(lock, std::chrono::milliseconds(10),
                           [this] { return inFlight_.empty() || inFlight_.front()->finished; });
    }
    Harvest();
    // The front is looked up afresh, as Harvest may have removed the slot waited for.
    if (!inFlight_.empty()) {
        const SlotProgress& oldest = inFlight_.front()->progress;
        if (const std::int32_t maximum = oldest.Maximum(); maximum != shownMaximum_) {
            caller_.SetProgressMaximum(shownMaximum_ = maximum);
        }
        if (const std::int32_t position = oldest.Position(); position != shownPosition_) {
            caller_.SetProgressPosition(shownPosition_ = position);
        }
    }
    TellRunBytes();
    caller_.LetEventsThrough();
    if (!stop_.load() && (caller_.StopRequested() || caller_.StopKeyHeld())) {
        stopped_ = true;
        Stop();
    }
}

}  // namespace kelmora
