#include "FolderWalk.h"

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "files/FolderListing.h"

namespace kelmora {

namespace {

// A sub-folder found and not yet walked: where it lies, which folder it was, and which
// folders held it and its place in the new tree.
struct PendingFolder {
    std::filesystem::path name;
    std::filesystem::path::string_type sourceHolder;
    std::filesystem::path::string_type outputHolder;
    FolderId id;
    FolderId sourceHolderId;
    FolderId outputHolderId;
};

}  // namespace

void WalkFolderTree(const std::filesystem::path& source, const std::filesystem::path& top,
                    bool includeHidden, const FileVisit& visit) {
    std::vector<PendingFolder> pending;
    Folder output = Folder::Make(top);
    std::optional<Folder> input = Folder::Open(source);
    for (;;) {
        if (input) {
            for (const FolderEntry& entry : ListFolder(*input, includeHidden)) {
                switch (entry.kind) {
                    case EntryKind::Folder:
                        pending.push_back({entry.name, input->PathText(), output.PathText(),
                                           entry.id, input->Id(), output.Id()});
                        break;
                    case EntryKind::File:
                        if (!visit(*input, entry.name, output)) return;
                        break;
                    case EntryKind::Link:
                    case EntryKind::Special:
                        break;
                }
            }
        }
        if (pending.empty()) return;
        PendingFolder next = std::move(pending.back());
        pending.pop_back();

        // Its place in the new tree, made in the folder made for its holder.
        const HolderFolder outputHolder(&output, next.outputHolderId,
                                        [&] { return std::filesystem::path(next.outputHolder); });
        if (!outputHolder) {
            throw FileError(FileOp::MakeFolder, JoinPathText(next.outputHolder, next.name),
                             ENOENT);
        }
        Folder made = outputHolder->MakeSub(next.name);

        // The folder itself, opened in the folder that held it when it was listed.
        const HolderFolder sourceHolder(input ? &*input : nullptr, next.sourceHolderId,
                                        [&] { return std::filesystem::path(next.sourceHolder); });
        std::optional<Folder> found =
            sourceHolder ? sourceHolder->OpenSub(next.name, next.id) : std::nullopt;
        output = std::move(made);
        input = std::move(found);
    }
}

}  // namespace kelmora
