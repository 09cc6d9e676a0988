#include "WipeRun.h"

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "FolderWalk.h"
#include "WipePasses.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FolderListing.h"

namespace kelmora {

namespace {

// A folder of a wipe as the walk found it: its name in the folder that held it (for the
// chosen folder, the path it was chosen by), where that holder stands in the list of folders
// walked, and which folders the two were. Names, not paths, so that a deep tree's list stays
// as long as the tree has folders, not as long as all their paths together.
struct WalkedFolder {
    std::filesystem::path name;
    std::size_t holder = 0;
    FolderId id;
    FolderId holderId;
};

std::filesystem::path PathOf(const std::vector<WalkedFolder>& walked, std::size_t index) {
    std::vector<const std::filesystem::path*> names;
    for (; index > 0; index = walked[index].holder) names.push_back(&walked[index].name);
    std::filesystem::path::string_type path = walked[0].name.native();
    for (auto it = names.rbegin(); it != names.rend(); ++it) path = JoinPathText(path, **it);
    return std::filesystem::path(std::move(path));
}

// Removes the folders of a wipe, the last visited first; each through the folder that holds
// it, reached from the one removed before when that is the same, otherwise by its path. The
// chosen folder, first in the list, goes by the path it was chosen by.
void RemoveVisitedFolders(const std::vector<WalkedFolder>& visited) {
    std::optional<Folder> held;  // the holder of the folder removed last
    for (std::size_t i = visited.size(); i-- > 1;) {
        const WalkedFolder& folder = visited[i];
        std::optional<Folder> holder;
        if (held && held->Id() == folder.id) holder = held->OpenHolder(folder.holderId);
        if (!holder) holder = Folder::OpenSame(PathOf(visited, folder.holder), folder.holderId);
        if (!holder) throw FileError(FileOp::Remove, PathOf(visited, i), ENOENT);
        holder->RemoveSub(folder.name);
        held = std::move(holder);
    }
    held.reset();
    if (!visited.empty()) RemoveEmptyFolder(visited.front().name);
}

}  // namespace

std::u16string WipeQuestionText(bool folder, const std::filesystem::path& target) {
    std::filesystem::path named = target;
    if (!named.has_filename() && named.has_relative_path()) named = named.parent_path();
    return std::u16string(folder ? u"Вы действительно хотите удалить папку"
                                 : u"Вы действительно хотите удалить файл") +
           u"\r\n\"" + FileNameOf(named) + u"\" ?";
}

// A file-system root: its wipe would reach everything mounted below it. Judged on the path
// as written and on the folder it leads to, so a link to the root counts as the root.
bool IsFileSystemRoot(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec) absolute = folder;
    if (!absolute.lexically_normal().has_relative_path()) return true;
    const std::filesystem::path real = std::filesystem::canonical(folder, ec);
    return !ec && !real.has_relative_path();
}

Outcome Wipe(const WipeFileRequest& request, IRunProgress& progress) {
    WipeOverwriter wipe(progress, request.Passes);
    progress.WorkStarting();
    try {
        if (!wipe.Overwrite(request.File)) return Outcome::Stop({request.File});
        RemoveFile(request.File);
    } catch (const FileError& error) {
        return Outcome::Fail(error, {request.File});
    }
    return Outcome{};
}

Outcome Wipe(const WipeTreeRequest& request, IRunProgress& progress) {
    const std::filesystem::path& chosen = request.Folder;
    if (IsFileSystemRoot(chosen)) {
        return Outcome::Refuse(RefusalId::RootFolder, u"Корневую папку диска удалить нельзя.");
    }
    WipeOverwriter wipe(progress, request.Passes);
    progress.WorkStarting();
    Outcome outcome;
    try {
    // Depth first: the files of a folder, then the sub-folder found last. Every folder is
        // visited after the one that holds it, so removing the visited list from its end
        // removes each folder after everything inside it. Folders are opened through the one
        // that held them when they were listed, and files wiped and deleted through their
        // folder: a folder renamed or replaced by a link meanwhile cannot lead the wipe out of
        // the tree; such a folder counts as one that cannot be listed.
        std::vector<WalkedFolder> pending;
        std::vector<WalkedFolder> visited;
        WalkedFolder place{chosen, 0, {}, {}};
        std::optional<Folder> current = Folder::Open(chosen);
        if (current) place.id = current->Id();
        for (;;) {
            const std::vector<FolderEntry> entries =
                current ? ListFolder(*current, /*includeHidden=*/true) : std::vector<FolderEntry>();
            for (const FolderEntry& entry : entries) {
                if (wipe.Stopped()) break;
                switch (entry.kind) {
                    case EntryKind::Folder:
                        // Held by the current folder, which is listed as visited next.
                        pending.push_back({entry.name, visited.size(), entry.id, current->Id()});
                        break;
                    case EntryKind::File:
                        ++outcome.Total;
                        if (wipe.Overwrite(*current, entry.name)) {
                            current->RemoveEntry(entry.name);
                            ++outcome.Processed;
                        }
                        break;
                    // Never opened: a link goes without its target, a FIFO or device unread.
                    case EntryKind::Link:
                    case EntryKind::Special:
                        current->RemoveEntry(entry.name);
                        break;
                }
            }
            progress.SetProgressPosition(0);
            if (wipe.Stopped()) break;
            visited.push_back(std::move(place));
            if (pending.empty()) break;
            place = std::move(pending.back());
            pending.pop_back();
            // Opened in the folder that held it: the one just walked, or reached again by its path.
            const HolderFolder holder(current ? &*current : nullptr, place.holderId,
                                      [&] { return PathOf(visited, place.holder); });
            std::optional<Folder> next = holder ? holder->OpenSub(place.name, place.id) : std::nullopt;
            current = std::move(next);
        }

        if (!wipe.Stopped()) {
            current.reset();
            RemoveVisitedFolders(visited);
        }
    } catch (const FileError& error) {
        Outcome failed = Outcome::Fail(error, {chosen});
        failed.Total = outcome.Total;
        failed.Processed = outcome.Processed;
        return failed;
    }
    if (wipe.Stopped()) {
        outcome.Kind = OutcomeKind::Stopped;
        outcome.Partial = {chosen};
    }
    return outcome;
}

}  // namespace kelmora
