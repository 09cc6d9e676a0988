#include "BinaryPipeline.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "PageBuffer.h"

namespace kelmora {

namespace {

// Buffers of the ring: one being read, one transformed and one written, and one spare so
// that a thread that runs ahead for a moment does not wait.
constexpr std::size_t kRingSlots = 4;
constexpr std::size_t kSlotBytes = kBlocksPerCall * kDataBlockSize;

// The body cut as the one-thread loop cuts it: batches of full blocks, then the last block.
struct Cuts {
    std::int64_t fullBlocks;
    std::int64_t batches;
    std::size_t lastBytes;

    explicit Cuts(std::int64_t length)
        : fullBlocks((length - 1) / kDataBlockSize),
          batches((fullBlocks + kBlocksPerCall - 1) / kBlocksPerCall),
          lastBytes(static_cast<std::size_t>(length - fullBlocks * kDataBlockSize)) {}

    std::int64_t Count() const { return batches + 1; }
    bool Full(std::int64_t cut) const { return cut < batches; }
    std::size_t Bytes(std::int64_t cut) const {
        if (!Full(cut)) return lastBytes;
        const std::int64_t blocks = std::min(kBlocksPerCall, fullBlocks - cut * kBlocksPerCall);
        return static_cast<std::size_t>(blocks) * kDataBlockSize;
    }
};

// The ring and the three cursors over the cuts: read, transformed, written. A cut's slot is
// free again once it is written.
class Ring {
  public:
    Ring(const Cuts& cuts, std::int64_t readOffset)
        : cuts_(cuts),
          slots_{PageBuffer(kSlotBytes, readOffset), PageBuffer(kSlotBytes, readOffset),
                 PageBuffer(kSlotBytes, readOffset), PageBuffer(kSlotBytes, readOffset)} {}

    std::uint8_t* Slot(std::int64_t cut) {
        return slots_[static_cast<std::size_t>(cut) % kRingSlots].data();
    }

    void Read(File& in) {
        for (std::int64_t cut = 0; cut < cuts_.Count(); ++cut) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return ending_ || cut - written_ < static_cast<std::int64_t>(kRingSlots);
                });
                if (ending_) return;
            }
            try {
                in.ReadExact(Slot(cut), cuts_.Bytes(cut));
            } catch (...) {
                Tell([&] { readError_ = std::current_exception(); });
                return;
            }
            Tell([&] { read_ = cut + 1; });
        }
    }

    void Write(File& out) {
        for (std::int64_t cut = 0;; ++cut) {
            std::size_t bytes = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return worked_ > cut || ending_; });
                if (worked_ <= cut) return;
                bytes = writeBytes_[static_cast<std::size_t>(cut) % kRingSlots];
            }
            try {
                if (bytes > 0) out.WriteAll(Slot(cut), bytes);
            } catch (...) {
                Tell([&] { writeError_ = std::current_exception(); });
                return;
            }
            Tell([&] { written_ = cut + 1; });
        }
    }

    // Waits until cut `cut` is read; false when it never will be, or a write failed.
    bool AwaitRead(std::int64_t cut) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return read_ > cut || readError_ || writeError_; });
        return read_ > cut && !writeError_;
    }

    // Hands the cut on to the writer with the bytes of it to write.
    void Worked(std::int64_t cut, std::size_t bytes) {
        Tell([&] {
            writeBytes_[static_cast<std::size_t>(cut) % kRingSlots] = bytes;
            worked_ = cut + 1;
        });
    }

    // Lets the writer write what it was handed, then ends the reader and the writer. The
    // failure to throw, if any: a write's, which came before any read the transform waited
    // for in vain; a read's only when it did (`readAwaited`), not one that ran ahead of a stop.
    std::exception_ptr Drain(bool readAwaited) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return written_ == worked_ || writeError_; });
        ending_ = true;
        changed_.notify_all();
        if (writeError_) return writeError_;
        return readAwaited ? readError_ : nullptr;
    }

    void End() {
        Tell([&] { ending_ = true; });
    }

  private:
    template <typename Change>
    void Tell(Change&& change) {
        {
            const std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    const Cuts& cuts_;
    std::array<PageBuffer, kRingSlots> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t read_ = 0;
    std::int64_t worked_ = 0;
    std::int64_t written_ = 0;
    std::array<std::size_t, kRingSlots> writeBytes_{};
    bool ending_ = false;
    std::exception_ptr readError_;
    std::exception_ptr writeError_;
};

// The reader and the writer threads, ended and joined however the transform leaves.
class RingThreads {
  public:
    RingThreads(Ring& ring, File& in, File& out)
        : ring_(ring),
          reader_([&ring, &in] { ring.Read(in); }),
          writer_([&ring, &out] { ring.Write(out); }) {}
    ~RingThreads() {
        ring_.End();
        reader_.join();
        writer_.join();
    }
    RingThreads(const RingThreads&) = delete;
    RingThreads& operator=(const RingThreads&) = delete;

  private:
    Ring& ring_;
    std::thread reader_;
    std::thread writer_;
};

}  // namespace

bool WorthAPipeline(std::int64_t fullBlocks) {
    return fullBlocks >= 3 * kBlocksPerCall;
}

bool PipelineBinaryBody(File& in, std::int64_t length, std::int64_t readOffset, File& out,
                        BodyTransform& body, StopPoll& poll, FileProgress& progress) {
    const Cuts cuts(length);
    Ring ring(cuts, readOffset);
    bool stopped = false;
    bool readAwaited = false;
    std::exception_ptr failure;
    {
        const RingThreads threads(ring, in, out);
        for (std::int64_t cut = 0; cut < cuts.Count() && !stopped; ++cut) {
            if (!ring.AwaitRead(cut)) {
                readAwaited = true;
                break;
            }
            std::uint8_t* data = ring.Slot(cut);
            const std::size_t bytes = cuts.Bytes(cut);
            if (!cuts.Full(cut)) {
                body.Block(data, static_cast<int>(bytes));
                ring.Worked(cut, bytes);
                break;
            }
            std::size_t worked = 0;
            for (; worked < bytes; worked += kDataBlockSize) {
                if (poll.StopBeforeFullBlock()) {
                    stopped = true;
                    break;
                }
                body.Block(data + worked, kDataBlockSize);
                progress.Advance();
            }
            ring.Worked(cut, worked);
        }
        failure = ring.Drain(readAwaited);
    }
    if (failure) std::rethrow_exception(failure);
    return !stopped;
}

}  // namespace kelmora
