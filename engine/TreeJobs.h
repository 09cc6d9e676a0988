#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "RunProgress.h"
#include "files/FileIo.h"

namespace kelmora {

// What one file of a tree run came to.
enum class FileResult { PassedOver, Done, Stopped };

// The workers a tree run uses when it is not told: one per core, at most eight (beyond that
// the disk, not the transform, sets the pace).
int DefaultTreeJobs();

// The file jobs of a tree run, done by worker threads while the walk goes on: the walk
// opens each input and creates each output in its own order, so names meet as they would
// one after another, and a worker does the transform. Results are taken in the walk's
// order. Only the walk's thread talks to the caller's progress: it shows the oldest running
// file's progress, lets the caller's events through and asks whether to stop, every few
// milliseconds while it waits; the workers see a stop at their next block.
class TreeJobs {
  public:
    // A job: the transform of one file, with the progress and the key position it must use.
    using Job = std::function<FileResult(IRunProgress& progress, std::int32_t& keyIndex)>;

    // `keyIndex` gets the key position the last file in the walk's order left.
    TreeJobs(int workers, IRunProgress& caller, std::int32_t& keyIndex);
    // Stops what still runs and waits for the workers.
    ~TreeJobs();
    TreeJobs(const TreeJobs&) = delete;
    TreeJobs& operator=(const TreeJobs&) = delete;

    // Queues a job of `bytes` to work through, first waiting while the workers have enough in
    // hand. False once the run must end: stopped, or a job failed.
    bool Add(Job job, std::int64_t bytes = 0);
    // Waits for every job queued; a failure other than a file error is thrown here.
    void Finish();
    // Makes the jobs not yet started stop at once.
    void Stop();

    std::int32_t Done() const { return done_; }
    bool Stopped() const { return stopped_; }
    // The first failure in the walk's order.
    const std::optional<FileError>& Failure() const { return failure_; }

  private:
    struct Slot;
    class SlotProgress;

    void Work();
    // Stays awake a moment for the next job before a worker goes to sleep.
    void AwaitAJobAwake() const;
    // Takes the finished jobs at the front, in order.
    void Harvest();
    // Waits a little for a job to finish, telling and asking the caller meanwhile.
    void WaitAWhile();
    // Tells the caller the run's bytes: the finished jobs' and the share done of those at work.
    void TellRunBytes();

    IRunProgress& caller_;
    std::int32_t& keyIndex_;
    std::size_t limit_;
    std::deque<std::unique_ptr<Slot>> inFlight_;  // the walk's thread only

    std::mutex mutex_;
    std::condition_variable work_;      // a job queued, or the end
    std::condition_variable finished_;  // a job finished
    std::deque<Slot*> queue_;
    std::atomic<std::size_t> queued_{0};  // queue_.size(), read without the mutex
    bool closing_ = false;
    int sleeping_ = 0;  // workers waiting for a job
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;

    std::int32_t done_ = 0;
    bool stopped_ = false;
    std::optional<FileError> failure_;
    std::exception_ptr otherFailure_;
    std::int32_t shownMaximum_ = -1;
    std::int32_t shownPosition_ = -1;
    std::int64_t finishedBytes_ = 0;  // of the jobs taken
    std::int64_t toldBytes_ = 0;      // never told less than before
};

}  // namespace kelmora
