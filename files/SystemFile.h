#pragma once

#include <cstddef>
#include <filesystem>

// The system's part of a File's writes, syncs and closes, under the test seams that
// FileIo.cpp puts in front of them; FileIoPosix.cpp and FileIoWindows.cpp each give them.
namespace kelmora::detail {

// Writes all of `data`; throws FileError(Write) with `path`.
void WriteAllTo(int fd, const void* data, std::size_t n, const std::filesystem::path& path);
// Forces what was written to the medium; throws FileError(Sync).
void SyncToMedium(int fd, const std::filesystem::path& path);
// Closes; throws FileError(Close) when the close reports a failure.
void CloseDescriptor(int fd, const std::filesystem::path& path);

}  // namespace kelmora::detail
