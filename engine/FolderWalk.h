#pragma once

#include <filesystem>
#include <functional>

#include "Outcome.h"
#include "files/FileIo.h"

namespace kelmora {

// What the folder walk does with one file it meets: the entry `name` of the open folder
// `source`, and the open folder `output` of the new tree beside which it belongs. Both are
// opened through the folders: whatever happens to the paths meanwhile, the file is the one
// listed and the output goes into the new tree. What it passes over goes into `leftOut`.
// False stops the walk.
using FileVisit = std::function<bool(const Folder& source, const std::filesystem::path& name,
                                     const Folder& output, Omissions& leftOut)>;

// Walks the tree of `source` into a new parallel tree whose top folder is `top`: every
// folder is made when its turn comes, before its own files; then its files are visited in
// listing order and its sub-folders put aside; the sub-folder put aside last is walked
// next, depth first (see TreeWalk). Links and special entries are left out (and named), never
// followed or opened; hidden entries only walked when asked for. A folder that cannot be listed
// counts as empty, and so does one that is no longer the folder that was listed (removed, or
// replaced by a link). A sub-folder whose name the new tree's system cannot hold is passed over
// with everything below it, and named; a folder that cannot be made otherwise throws FileError.
// Returns what the walk left out. `made` hears of every folder of the new tree once made.
using FolderMade = std::function<void(const Folder& made)>;
Omissions WalkFolderTree(const std::filesystem::path& source, const std::filesystem::path& top,
                         bool includeHidden, const FileVisit& visit, const FolderMade& made = {});

}  // namespace kelmora
