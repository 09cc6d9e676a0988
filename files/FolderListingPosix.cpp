// Folder listings on POSIX: readdir on the open folder, names starting with "." hidden.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "FolderListing.h"

namespace kelmora {

std::vector<FolderEntry> ListFolder(const Folder& folder, bool includeHidden, ListingNotes* notes) {
    ListingNotes ignored;
    if (notes == nullptr) notes = &ignored;
    *notes = ListingNotes{};
    std::vector<FolderEntry> entries;
    // A stream of its own on the open folder: the listing starts at its first entry.
    const int listing = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        notes->listed = false;
        notes->error = errno;
        return entries;
    }
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        notes->error = errno;
        ::close(listing);
        notes->listed = false;
        return entries;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!includeHidden && name.front() == '.') {
            notes->hiddenLeftOut.emplace_back(std::string(name));
            continue;
        }
        EntryKind kind;
        switch (entry->d_type) {
            case DT_REG:
                kind = EntryKind::File;
                break;
            case DT_DIR:
                kind = EntryKind::Folder;
                break;
            case DT_LNK:
                kind = EntryKind::Link;
                break;
            case DT_UNKNOWN: {
                struct stat st {};
                if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                kind = S_ISREG(st.st_mode)   ? EntryKind::File
                       : S_ISDIR(st.st_mode) ? EntryKind::Folder
                       : S_ISLNK(st.st_mode) ? EntryKind::Link
                                             : EntryKind::Special;
                break;
            }
            default:
                kind = EntryKind::Special;
                break;
        }
        // A folder's identity, seen without following a link; a folder gone meanwhile keeps
        // none, and no folder will be found to match it.
        FolderId id;
        struct stat st {};
        if (kind == EntryKind::Folder &&
            ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        }
        entries.push_back({std::filesystem::path(std::string(name)), kind, id});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.name.native() < b.name.native();
    });
    return entries;
}

}  // namespace kelmora
