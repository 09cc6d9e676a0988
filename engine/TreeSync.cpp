#include "TreeSync.h"

#include "files/FileSystem.h"

namespace kelmora {

bool TreeSync::Count() {
    return ++outputs_ <= kOneByOneUpTo;
}

bool TreeSync::SyncOutput() {
    return Count();
}

void TreeSync::FolderMade(const std::filesystem::path& folder) {
    if (Count()) folders_.push_back(folder);
}

void TreeSync::Finish(const std::filesystem::path& top) const {
    if (outputs_ > kOneByOneUpTo) {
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
