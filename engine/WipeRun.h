#pragma once

#include <filesystem>
#include <string>

#include "Outcome.h"
#include "RunProgress.h"

namespace kelmora {

// A regular file overwritten in place, pass after pass, and deleted.
struct WipeFileRequest {
    std::filesystem::path File;
    int Passes = 2;
};

// A whole tree: every file overwritten and deleted through its folder, links and special
// entries deleted without their targets, then every folder removed, the deepest first.
struct WipeTreeRequest {
    std::filesystem::path Folder;
    int Passes = 2;
};

// Stopped with the file or tree that is left in Partial; a tree run counts its files in
// Total and the files wiped in Processed.
Outcome Wipe(const WipeFileRequest& request, IRunProgress& progress);
// Refused for a file system's root.
Outcome Wipe(const WipeTreeRequest& request, IRunProgress& progress);

// The question asked before a wipe: "Вы действительно хотите удалить файл" (or "папку"),
// a line break and the quoted name, the folder's own name also when the path ends in a
// separator.
std::u16string WipeQuestionText(bool folder, const std::filesystem::path& target);

// A file-system root: its wipe would reach everything mounted below it. Judged on the path
// as written and on the folder it leads to, so a link to the root counts as the root.
bool IsFileSystemRoot(const std::filesystem::path& folder);

}  // namespace kelmora
