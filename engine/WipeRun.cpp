#include "WipeRun.h"

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "TreeWalk.h"
#include "WipePasses.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FolderListing.h"

namespace kelmora {

namespace {

// The walk of a tree wipe: every file overwritten and deleted through its folder, links and
// special entries deleted without their targets; it ends where the overwrite was stopped.
class TreeWipe final : public ITreeVisitor {
  public:
    TreeWipe(WipeOverwriter& wipe, IRunProgress& progress, Outcome& outcome)
        : wipe_(wipe), progress_(progress), outcome_(outcome) {}

    bool VisitFile(const Folder& folder, const std::filesystem::path& name) override {
        ++outcome_.Total;
        if (wipe_.Overwrite(folder, name)) {
            folder.RemoveEntry(name);
            ++outcome_.Processed;
        }
        return !wipe_.Stopped();
    }
    // Never opened: a link goes without its target, a FIFO or device unread.
    bool VisitOther(const Folder& folder, const FolderEntry& entry) override {
        folder.RemoveEntry(entry.name);
        return true;
    }
    void FolderDone() override { progress_.SetProgressPosition(0); }

  private:
    WipeOverwriter& wipe_;
    IRunProgress& progress_;
    Outcome& outcome_;
};

// Removes the folders of a wipe, the last walked first (each was walked after the one that
// holds it, so each goes after everything inside it); each through the folder that holds it,
// reached from the one removed before when that is the same, otherwise by its path. The
// chosen folder, first in the list, goes by the path it was chosen by.
void RemoveWalkedFolders(const TreeWalk& walk) {
    const std::vector<WalkedFolder>& visited = walk.Walked();
    std::optional<Folder> held;  // the holder of the folder removed last
    for (std::size_t i = visited.size(); i-- > 1;) {
        const WalkedFolder& folder = visited[i];
        if (walk.HoldsLeftOut(i)) continue;
        std::optional<Folder> holder;
        if (held && held->Id() == folder.id) holder = held->OpenHolder(folder.holderId);
        if (!holder) holder = Folder::OpenSame(walk.PathOf(folder.holder), folder.holderId);
        if (!holder) throw FileError(FileOp::Remove, walk.PathOf(i), ENOENT);
        holder->RemoveSub(folder.name);
        held = std::move(holder);
    }
    held.reset();
    if (!visited.empty() && !walk.HoldsLeftOut(0)) RemoveEmptyFolder(visited.front().name);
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

std::filesystem::path WipeTarget(const std::filesystem::path& path) {
    const std::filesystem::path last =
        path.has_filename() ? path.filename() : path.parent_path().filename();
    if (last != "." && last != "..") return path;
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? std::filesystem::absolute(path, ec).lexically_normal() : real;
}

Outcome Wipe(const WipeFileRequest& request, IRunProgress& progress) {
    WipeOverwriter wipe(progress, request.Passes);
    progress.WorkStarting();
    Outcome outcome;
    try {
        // What was written before, an encrypted copy of this file above all, reaches the
        // medium before the first pass destroys the original.
        SyncFileSystemOf(request.File);
        if (!wipe.Overwrite(request.File)) return Outcome::Stop({request.File});
        RemoveFile(request.File);
    } catch (const FileError& error) {
        return Outcome::Fail(error, {request.File});
    }
    outcome.LeftOut.SharedKept = wipe.SharedKept();
    return outcome;
}

Outcome Wipe(const WipeTreeRequest& request, IRunProgress& progress) {
    const std::filesystem::path chosen = WipeTarget(request.Folder);
    if (IsFileSystemRoot(chosen)) {
        return Outcome::Refuse(RefusalId::RootFolder, u"Корневую папку диска удалить нельзя.");
    }
    if (IsMountPoint(chosen)) {
        return Outcome::Refuse(RefusalId::MountPoint,
                               u"К этой папке подключена другая файловая система: "
                               u"её содержимое не удаляется, ничего не удалено.");
    }
    WipeOverwriter wipe(progress, request.Passes);
    progress.WorkStarting();
    Outcome outcome;
    try {
        SyncFileSystemOf(chosen);
        TreeWalk walk(chosen, /*includeHidden=*/true, /*stayOnFileSystem=*/true);
        TreeWipe visitor(wipe, progress, outcome);
        walk.Run(visitor);
        outcome.LeftOut = walk.Omitted();
        outcome.LeftOut.SharedKept = wipe.SharedKept();
        if (!wipe.Stopped()) RemoveWalkedFolders(walk);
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
