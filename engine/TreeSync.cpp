#include "TreeSync.h"

#include <deque>
#include <optional>
#include <utility>

#include "files/FileIo.h"
#include "files/FileSystem.h"
#include "files/FolderListing.h"

namespace kelmora {

namespace {

// True when the tree holds more entries than the outputs synced one by one. Every entry
// counts, a link or special one too, so a tree the walk makes fewer outputs of may be
// taken for a large one: it is then synced as a large one, never left unsynced.
bool LargerThanOneByOne(const std::filesystem::path& source, bool includeHidden) {
    std::optional<Folder> top = Folder::Open(source);
    if (!top) return false;
    std::size_t entries = 1;  // the new tree's top
    std::deque<Folder> folders;
    folders.push_back(std::move(*top));
    while (!folders.empty()) {
        for (const FolderEntry& entry : ListFolder(folders.front(), includeHidden)) {
            if (++entries > TreeSync::kOneByOneUpTo) return true;
            if (entry.kind != EntryKind::Folder) continue;
            if (std::optional<Folder> sub = folders.front().OpenSub(entry.name, entry.id))
                folders.push_back(std::move(*sub));
        }
        folders.pop_front();
    }
    return false;
}

}  // namespace

TreeSync::TreeSync(const std::filesystem::path& source, bool includeHidden)
    : largeSource_(LargerThanOneByOne(source, includeHidden)) {}

bool TreeSync::Count() {
    return ++outputs_ <= kOneByOneUpTo && !largeSource_;
}

bool TreeSync::OneByOne() const {
    return outputs_ <= kOneByOneUpTo && !largeSource_;
}

bool TreeSync::SyncOutput() {
    return Count();
}

void TreeSync::FolderMade(const std::filesystem::path& folder) {
    if (Count()) folders_.push_back(folder);
}

void TreeSync::Finish(const std::filesystem::path& top) const {
    if (!OneByOne()) {
        SyncFileSystemOf(top);
        return;
    }
    for (const std::filesystem::path& folder : folders_) SyncFolder(folder);
    const std::filesystem::path holder = top.parent_path();
    SyncFolder(holder.empty() ? std::filesystem::path(".") : holder);
    if (holder.has_relative_path()) {
        const std::filesystem::path holderOfHolder = holder.parent_path();
        SyncFolder(holderOfHolder.empty() ? std::filesystem::path(".") : holderOfHolder);
    }
}

}  // namespace kelmora
