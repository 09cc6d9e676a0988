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
#include "files/FileSystem.h"
#include "files/FolderListing.h"

namespace kelmora {

namespace {

// The walk of a tree wipe: every file overwritten and deleted through its folder, links and
// special entries deleted without their targets; it ends where the overwrite was stopped.
class TreeWipe final : public ITreeVisitor {
  public:
    TreeWipe(WipeOverwriter& wipe, IRunProgress& progress, RunCounts& counts)
        : wipe_(wipe), progress_(progress), counts_(counts) {}

    bool VisitFile(const Folder& folder, const std::filesystem::path& name) override {
        ++counts_.Total;
        if (wipe_.Overwrite(folder, name)) {
            folder.RemoveEntry(name);
            ++counts_.Processed;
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
    RunCounts& counts_;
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

// The folder that holds `path`, which a removal of `path` changes.
std::filesystem::path HolderOf(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    return absolute.parent_path();
}

}  // namespace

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
    // A bind-mounted file is another file's name: its overwrite would reach the real file,
    // and its deletion fail.
    if (IsMountPoint(request.File)) {
        return Refusal{RefusalId::MountedFile, {}, {}, false, request.File};
    }
    WipeOverwriter wipe(progress, request.Passes, request.Verify);
    progress.WorkStarting();
    try {
        // What was written before, an encrypted copy of this file above all, reaches the
        // medium before the first pass destroys the original.
        SyncFileSystemOf(request.File);
        if (!wipe.Overwrite(request.File)) return RunStopped{{request.File}, {}, {}};
        RemoveFile(request.File);
        // "Deleted" only once the deletion is on the medium: a power cut would otherwise
        // bring the zero-filled file back under its name.
        SyncFolder(HolderOf(request.File));
    } catch (const FileError& error) {
        // Refused before its first byte (a sparse file without room, say), it is as it was.
        std::vector<std::filesystem::path> partial;
        if (wipe.Wrote()) partial = {request.File};
        return RunFailed{error, std::move(partial), {}, {}};
    }
    RunDone done;
    done.LeftOut.SharedKept = wipe.SharedKept();
    return done;
}

Outcome Wipe(const WipeTreeRequest& request, IRunProgress& progress) {
    const std::filesystem::path chosen = WipeTarget(request.Folder);
    if (IsFileSystemRoot(chosen)) {
        return Refusal{RefusalId::RootFolder};
    }
    if (IsMountPoint(chosen)) return Refusal{RefusalId::MountPoint, {}, {}, false, chosen};
    WipeOverwriter wipe(progress, request.Passes, request.Verify);
    progress.WorkStarting();
    RunDone done;
    try {
        SyncFileSystemOf(chosen);
        TreeWalk walk(chosen, /*includeHidden=*/true, /*stayOnFileSystem=*/true);
        TreeWipe visitor(wipe, progress, done.Counts);
        walk.Run(visitor);
        done.LeftOut = walk.Omitted();
        done.LeftOut.SharedKept = wipe.SharedKept();
        if (!wipe.Stopped()) {
            RemoveWalkedFolders(walk);
            // Every removal of the tree, and the top's own in its holder, on the medium before
            // the end says so: one sync of the file system the walk stayed on.
            SyncFileSystemOf(HolderOf(chosen));
        }
    } catch (const FileError& error) {
        return RunFailed{error, {chosen}, done.Counts, {}};
    }
    if (wipe.Stopped()) return RunStopped{{chosen}, done.Counts, {}};
    return done;
}

}  // namespace kelmora
