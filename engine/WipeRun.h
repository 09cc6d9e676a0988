#pragma once

#include <filesystem>

#include "Outcome.h"
#include "RunProgress.h"

namespace kelmora {

// A regular file overwritten in place, pass after pass, and deleted.
struct WipeFileRequest {
    std::filesystem::path File;
    int Passes = 2;
    bool Verify = false;  // each file read back from the medium before it is deleted
};

// A whole tree: every file overwritten and deleted through its folder, links and special
// entries deleted without their targets, then every folder removed, the deepest first.
struct WipeTreeRequest {
    std::filesystem::path Folder;
    int Passes = 2;
    bool Verify = false;
};

// Stopped with the file or tree that is left in Partial; a tree run counts its files in
// Total and the files wiped in Processed.
Outcome Wipe(const WipeFileRequest& request, IRunProgress& progress);
// Refused for a file system's root and for a folder something is mounted on. The walk stays
// on the folder's own mount: a mount point inside is neither entered nor removed (nor are
// the folders that hold it), and LeftOut says so. A file with other names keeps its
// content; only its name goes (LeftOut.SharedKept).
Outcome Wipe(const WipeTreeRequest& request, IRunProgress& progress);

// The folder a wipe means: a path whose last part is "." or ".." is the folder it leads to,
// so that the question names that folder and the folder itself can be removed.
std::filesystem::path WipeTarget(const std::filesystem::path& path);

// A file-system root: its wipe would reach everything mounted below it. Judged on the path
// as written and on the folder it leads to, so a link to the root counts as the root.
bool IsFileSystemRoot(const std::filesystem::path& folder);

}  // namespace kelmora
