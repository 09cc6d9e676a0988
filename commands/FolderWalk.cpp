#include "FolderWalk.h"

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "FolderListing.h"

namespace kelmora {

namespace {

// A sub-folder found and not yet walked: where it lies, which folder it was, and which
// folders held it and its place in the new tree.
struct TPendingFolder {
    std::filesystem::path name;
    std::filesystem::path::string_type sourceHolder;
    std::filesystem::path::string_type outputHolder;
    TFolderId id;
    TFolderId sourceHolderId;
    TFolderId outputHolderId;
};

// The folder at `path` that is the folder `id`: `current` when it is that one, otherwise the
// folder the path leads to if that still is the one. Nothing when it is no longer there.
class THolder {
  public:
    THolder(const TFolder* current, const std::filesystem::path::string_type& path,
            const TFolderId& id) {
        if (current != nullptr && current->Id() == id) {
            folder_ = current;
        } else if ((reached_ = TFolder::OpenSame(std::filesystem::path(path), id))) {
            folder_ = &*reached_;
        }
    }
    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;

    const TFolder* operator->() const { return folder_; }
    explicit operator bool() const { return folder_ != nullptr; }

  private:
    std::optional<TFolder> reached_;
    const TFolder* folder_ = nullptr;
};

}  // namespace

void WalkFolderTree(const std::filesystem::path& source, const std::filesystem::path& top,
                    bool includeHidden, const TFileVisit& visit) {
    std::vector<TPendingFolder> pending;
    TFolder output = TFolder::Make(top);
    std::optional<TFolder> input = TFolder::Open(source);
    for (;;) {
        if (input) {
            for (const TFolderEntry& entry : ListFolder(*input, includeHidden)) {
                switch (entry.kind) {
                    case TEntryKind::Folder:
                        pending.push_back({entry.name, input->PathText(), output.PathText(),
                                           entry.id, input->Id(), output.Id()});
                        break;
                    case TEntryKind::File:
                        if (!visit(*input, entry.name, output)) return;
                        break;
                    case TEntryKind::Link:
                    case TEntryKind::Special:
                        break;
                }
            }
        }
        if (pending.empty()) return;
        TPendingFolder next = std::move(pending.back());
        pending.pop_back();

        // Its place in the new tree, made in the folder made for its holder.
        const THolder outputHolder(&output, next.outputHolder, next.outputHolderId);
        if (!outputHolder) {
            throw TFileError(TFileOp::MakeFolder, JoinPathText(next.outputHolder, next.name),
                             ENOENT);
        }
        TFolder made = outputHolder->MakeSub(next.name);

        // The folder itself, opened in the folder that held it when it was listed.
        const THolder sourceHolder(input ? &*input : nullptr, next.sourceHolder,
                                   next.sourceHolderId);
        std::optional<TFolder> found =
            sourceHolder ? sourceHolder->OpenSub(next.name, next.id) : std::nullopt;
        output = std::move(made);
        input = std::move(found);
    }
}

}  // namespace kelmora
