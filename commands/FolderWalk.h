#pragma once

#include <filesystem>
#include <functional>

namespace kelmora {

// What the folder walk does with one file it meets: `input` is the file, `outputFolder`
// the folder of the new tree beside which it belongs. False stops the walk.
using TFileVisit = std::function<bool(const std::filesystem::path& input,
                                      const std::filesystem::path& outputFolder)>;

// Walks the tree of `source` into a new parallel tree whose top folder is `top`: every
// folder is made when its turn comes, before its own files; then its files are visited in
// listing order and its sub-folders put aside; the sub-folder put aside last is walked
// next, depth first (an explicit stack: no depth limit). Links and special entries are
// left out, never followed or opened; hidden entries only walked when asked for. A folder
// that cannot be listed counts as empty. A folder that cannot be made throws TFileError.
void WalkFolderTree(const std::filesystem::path& source, const std::filesystem::path& top,
                    bool includeHidden, const TFileVisit& visit);

}  // namespace kelmora
