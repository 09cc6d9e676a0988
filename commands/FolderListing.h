#pragma once

#include <filesystem>
#include <vector>

namespace kelmora {

// What a folder entry is, seen without following links.
enum class TEntryKind {
    File,     // a regular file
    Folder,   // a real folder
    Link,     // a symbolic link, whatever it points to
    Special,  // a FIFO, socket or device node: never opened
};

struct TFolderEntry {
    std::filesystem::path name;  // the name only, without folder
    TEntryKind kind;
};

// The entries of one folder, sorted by name in byte order so that every run walks alike;
// "." and ".." are left out, and so are hidden entries (names starting with ".") unless
// asked for. A folder that cannot be listed gives an empty list.
std::vector<TFolderEntry> ListFolder(const std::filesystem::path& folder, bool includeHidden);

}  // namespace kelmora
