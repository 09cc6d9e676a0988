#include "WipePasses.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <vector>

namespace kelmora {

namespace {

constexpr std::int64_t kBlock = 12288;
// Blocks per write call: about a megabyte, so a pass costs few system calls while the poll
// still counts single blocks.
constexpr std::size_t kBlocksPerCall = 85;
constexpr std::size_t kCallBytes = kBlocksPerCall * kBlock;

}  // namespace

WipeOverwriter::WipeOverwriter(IRunProgress& frame, int passes, bool verify)
    : frame_(frame),
      passes_(passes),
      verify_(verify),
      poll_(frame, StopPoll::kWipeLimit),
      betweenFiles_(frame, StopPoll::kWipeLimit),
      ones_(kCallBytes, 0xFF),
      zeros_(kCallBytes, 0x00) {}

bool WipeOverwriter::Overwrite(const std::filesystem::path& path) {
    // A close of the main window stops at the next block, also between small files.
    if (frame_.StopRequested()) stopped_ = true;
    if (stopped_) return false;
    return OverwriteFile(File::OpenForWipe(path));
}

bool WipeOverwriter::Overwrite(const Folder& folder, const std::filesystem::path& name) {
    if (betweenFiles_.StopBeforeFile()) stopped_ = true;
    if (stopped_) return false;
    return OverwriteFile(File::OpenForWipe(folder, name));
}

bool WipeOverwriter::OverwriteFile(File file) {
    const std::filesystem::path& path = file.Path();
    const std::int64_t length = file.Size();
    const FolderId id = file.Id();
    const std::pair key{id.device, id.inode};
    if (file.LinkCount() > 1) {
        ++sharedKept_;
        ++sharedNames_[key];
        file.Close();
        return true;
    }
    // The holes of a sparse file are allocated by the overwrite: refused before the first
    // pass when they cannot fit, rather than filling the disk and failing half-way.
    const std::int64_t toAllocate = length - file.AllocatedBytes();
    if (toAllocate > 0) {
        const std::optional<std::int64_t> free = file.FreeSpace();
        if (free && *free < toAllocate) throw FileError(FileOp::NoRoomToWipe, path, ENOSPC);
    }
    if (length > 0) {
        FileProgress progress(frame_, length);
        for (int pass = 1; pass <= passes_; ++pass) {
            const bool complete = WritePass(file, length, progress);
            // Also what a stopped pass wrote reaches the medium.
            file.Sync();
            if (!complete) {
                stopped_ = true;
                break;
            }
            zerosNext_ = !zerosNext_;
            frame_.AfterWipePass(path, pass);
        }
        if (verify_ && !stopped_) ReadBack(file, length);
    }
    file.Close();
    // The last name of a file met before under other names: its content is gone now.
    if (const auto met = sharedNames_.find(key); !stopped_ && met != sharedNames_.end()) {
        sharedKept_ -= met->second;
        sharedNames_.erase(met);
    }
    return !stopped_;
}

bool WipeOverwriter::WritePass(File& file, std::int64_t length, FileProgress& progress) {
    file.Seek(0);
    progress.Reset();
    std::int64_t remaining = length;
    std::size_t held = 0;  // pattern bytes counted but not yet written
    bool stopped = false;
    while (remaining > kBlock) {
        if (poll_.StopBeforeFullBlock()) {
            stopped = true;
            break;
        }
        remaining -= kBlock;
        held += kBlock;
        if (held == kCallBytes) {
            WritePattern(file, held, length);
            held = 0;
        }
        progress.Advance();
    }
    // The last 1 to 12288 bytes; `held` stays within one call's buffer.
    if (!stopped) held += static_cast<std::size_t>(remaining);
    WritePattern(file, held, length);
    return !stopped;
}

void WipeOverwriter::ReadBack(File& file, std::int64_t length) {
    // The last pass is synced: its pages may go, and the read then asks the medium.
    file.DropCachedPages();
    file.Seek(0);
    // The pattern switched after the last pass: it wrote the other one.
    const std::uint8_t last = zerosNext_ ? 0xFF : 0x00;
    std::vector<std::uint8_t> read(kCallBytes);
    std::int64_t remaining = length;
    while (remaining > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, kCallBytes));
        std::size_t got = 0;
        try {
            got = file.ReadSome(read.data(), want);
        } catch (const FileError& error) {
            // Opened for writing only, or the medium would not give it back.
            throw FileError(FileOp::NotAsWritten, file.Path(), error.Error());
        }
        if (got == 0 || std::any_of(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(got),
                                    [last](std::uint8_t byte) { return byte != last; }))
            throw FileError(FileOp::NotAsWritten, file.Path(), 0);
        remaining -= static_cast<std::int64_t>(got);
    }
}

void WipeOverwriter::WritePattern(File& file, std::size_t n, std::int64_t length) {
    if (n == 0) return;
    if (file.Size() < length) throw FileError(FileOp::ShrankWhileWiped, file.Path(), 0);
    wrote_ = true;
    file.WriteAll((zerosNext_ ? zeros_ : ones_).data(), n);
}

}  // namespace kelmora
