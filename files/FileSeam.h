#pragma once

#include <cstddef>
#include <filesystem>

namespace kelmora {

// The calls of a File, and the making of a folder's sub-folder, that a test can make fail.
enum class FaultPoint { Write, Sync, Close, MakeFolder };

namespace detail {

// The file layer's seam for the faults and syncs a test needs to see and the system rarely
// shows on demand. The program links NoFileSeam.cpp, where no fault ever comes and no one
// watches; a test program links a seam of its own in its place.

// Asked before every WriteAll, Sync and Close of a File, with the file's path and the number
// of that call on that file (from 1: the k-th WriteAll, the k-th Sync, Close always 1), and
// before every Folder::MakeSub with the new folder's path (always 1). A result other than 0
// is the error number that the call then fails with, nothing written, synced or made; a
// failing Close still releases the file.
int FaultBefore(FaultPoint point, const std::filesystem::path& file, std::size_t call);

// Told the path after every sync that reached the medium: a file's Sync, a folder's entries
// (SyncFolder) and a whole file system (SyncFileSystemOf, with the folder it was reached by).
void ObserveSync(const std::filesystem::path& path);

}  // namespace detail

}  // namespace kelmora
