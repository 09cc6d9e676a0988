#include "FolderWalk.h"

#include <utility>
#include <vector>

#include "FileIo.h"
#include "FolderListing.h"

namespace kelmora {

void WalkFolderTree(const std::filesystem::path& source, const std::filesystem::path& top,
                    bool includeHidden, const TFileVisit& visit) {
    struct TPendingFolder {
        std::filesystem::path output;
        std::filesystem::path source;
    };
    std::vector<TPendingFolder> pending;
    TPendingFolder folder{top, source};
    for (;;) {
        MakeFolder(folder.output);
        for (const TFolderEntry& entry : ListFolder(folder.source, includeHidden)) {
            switch (entry.kind) {
                case TEntryKind::Folder:
                    pending.push_back({folder.output / entry.name, folder.source / entry.name});
                    break;
                case TEntryKind::File:
                    if (!visit(folder.source / entry.name, folder.output)) return;
                    break;
                case TEntryKind::Link:
                case TEntryKind::Special:
                    break;
            }
        }
        if (pending.empty()) return;
        folder = std::move(pending.back());
        pending.pop_back();
    }
}

}  // namespace kelmora
