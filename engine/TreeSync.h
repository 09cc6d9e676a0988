#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace kelmora {

// How a tree run brings its new tree to the medium before it says done. A small run syncs
// what it made: each output by the worker that wrote it, each folder at the end, so it
// waits for its own data alone; the sync of the whole file system would also wait for
// everything any other program left unwritten there. Past a count of outputs, one sync of
// the file system costs less than one per output, and the run ends with that instead.
class TreeSync {
  public:
    // Outputs (files and folders) synced one by one; beyond, the file system at the end.
    static constexpr std::size_t kOneByOneUpTo = 128;

    // Looks into the source before the walk, only as far as the count: a tree already
    // larger then has none of its outputs synced one by one, all of them by the file
    // system's sync at the end.
    TreeSync(const std::filesystem::path& source, bool includeHidden);

    // On the walk's thread, in the walk's order. True when the output about to be written
    // is to be synced by itself once complete.
    bool SyncOutput();
    void FolderMade(const std::filesystem::path& folder);

    // Everything the run made reaches the medium: the folders' entries, the top's entry in
    // its holder (and the holder's, which a drop may just have made), or the file system.
    // Throws FileError.
    void Finish(const std::filesystem::path& top) const;

  private:
    bool Count();
    bool OneByOne() const;

    bool largeSource_;
    std::size_t outputs_ = 0;
    std::vector<std::filesystem::path> folders_;
};

}  // namespace kelmora
