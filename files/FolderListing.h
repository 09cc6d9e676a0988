#pragma once

#include <filesystem>
#include <vector>

#include "FileIo.h"

namespace kelmora {

// What a folder entry is, seen without following links.
enum class EntryKind {
    File,     // a regular file
    Folder,   // a real folder
    Link,     // a symbolic link, whatever it points to
    Special,  // a FIFO, socket or device node: never opened
};

struct FolderEntry {
    std::filesystem::path name;  // the name only, without folder
    EntryKind kind;
    FolderId id;  // a folder's identity when it was listed, to open the same one later
};

// What a listing could not give: whether the folder could be listed at all, and the names
// of the hidden entries it left out, so that a run can name them.
struct ListingNotes {
    bool listed = true;
    int error = 0;  // why it could not be listed, where the system said
    std::vector<std::filesystem::path> hiddenLeftOut;
};

// The entries of one folder, sorted by name in byte order so that every run walks alike;
// "." and ".." are left out, and so are hidden entries (names starting with ".") unless
// asked for. A folder that cannot be listed gives an empty list; `notes` says so.
std::vector<FolderEntry> ListFolder(const Folder& folder, bool includeHidden,
                                    ListingNotes* notes = nullptr);

}  // namespace kelmora
