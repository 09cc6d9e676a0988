/*
 * Moves a run's bytes through standard input and output, retrying calls that a signal broke off.
 * Reading waits first, so a stop request ends it as 0 bytes; writing loops until the whole block
 * is out, stop request or not.
 */
#include "StandardStreams.h"

#include <algorithm>
#include <cerrno>

#include "files/Console.h"
#include "files/FileIo.h"

namespace kelmora::cli {

namespace {

// How the messages name the streams.
const char kStandardInputName[] = "/dev/stdin";
const char kStandardOutputName[] = "/dev/stdout";

// A single read or write takes at most this much; the rest goes in the next call.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

}  // namespace

std::size_t StandardInputSource::Read(std::uint8_t* buffer, std::size_t n) {
    for (;;) {
        if (!WaitReadableUnlessStopped(kStandardInput)) return 0;
        const auto got =
            ReadBytes(kStandardInput, reinterpret_cast<char*>(buffer), std::min(n, kMostPerCall));
        if (got >= 0) return static_cast<std::size_t>(got);
        // EINTR goes back to the wait, which tells a stop request from other signals.
        if (errno != EINTR) throw FileError(FileOp::Read, kStandardInputName, errno);
    }
}

void StandardOutputSink::Write(const std::uint8_t* data, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const auto put = WriteBytes(kStandardOutput, reinterpret_cast<const char*>(data) + done,
                                    std::min(n - done, kMostPerCall));
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so EIO stands in, and the loop cannot spin without
        // progress.
        if (put <= 0) throw FileError(FileOp::Write, kStandardOutputName, put < 0 ? errno : EIO);
        done += static_cast<std::size_t>(put);
    }
}

void StandardOutputSink::Complete() {
    // SyncIfFile returns the error number itself, so errno is not consulted.
    if (const int error = SyncIfFile(kStandardOutput); error != 0)
        throw FileError(FileOp::Sync, kStandardOutputName, error);
}

}  // namespace kelmora::cli
