#pragma once

#include <cstddef>
#include <filesystem>

// The system's part of a File's writes, syncs and closes, under the test seams that
// FileIo.cpp puts in front of them; FileIoPosix.cpp and FileIoWindows.cpp each give them.
namespace kelmora::detail {

// Writes all of `data`; throws FileError(Write) with `path`.
void WriteAllTo(int fd, const void* data, std::size_t n, const std::filesystem::path& path);
// Asks the system to start writing what is written so far to the medium, without waiting,
// so that the disk works while the program goes on; a later sync has less left to wait for.
// Nothing where the system has no such request. Never throws: a failure shows at the sync.
void StartWriteBack(int fd);
// Forces what was written to the medium; throws FileError(Sync).
void SyncToMedium(int fd, const std::filesystem::path& path);
// Called by Close for a file written since its last sync. On Windows it forces the file to
// the medium: the sync of a whole file system that ends a folder run needs the volume, which
// only an administrator may open, so the file's own handle is the sure way. Nothing on POSIX,
// where that sync (syncfs) reaches every file. Throws FileError(Sync).
void FlushAtClose(int fd, const std::filesystem::path& path);
// Closes, whatever comes of it: for a file that is given up.
void CloseQuietly(int fd);
// Closes; throws FileError(Close) when the close reports a failure.
void CloseDescriptor(int fd, const std::filesystem::path& path);

}  // namespace kelmora::detail
