/*
 * Walks a folder tree without recursion and hands what it meets to a visitor, which can end the
 * walk. Run lists one open folder at a time, puts its sub-folders on a stack and records the top
 * and each folder taken from there in walked_. holdsLeftOut_ grows in step with walked_, so one
 * index serves both. PathOf rebuilds paths from that list by following holder indexes.
 */
#include "TreeWalk.h"

#include <cerrno>
#include <utility>

namespace kelmora {

// Each turn of the loop handles the last folder in walked_, with `current` as its open handle.
// With sub-folders a and b listed in that order, b is taken first, and b's own sub-folders come
// before a.
void TreeWalk::Run(ITreeVisitor& visitor) {
    walked_.clear();
    holdsLeftOut_.clear();
    omitted_ = Omissions{};
    std::vector<WalkedFolder> pending;
    walked_.push_back({top_, 0, {}, {}});
    holdsLeftOut_.push_back(false);
    if (visitor.EnterFolder(*this, 0) != FolderTurn::Enter) return;
    // Cleared so that an open that fails without setting errno reports 0, not an older error.
    errno = 0;
    std::optional<Folder> current = Folder::Open(top_);
    int openError = current ? 0 : errno;
    std::optional<MountId> topMount;
    if (current) {
        walked_[0].id = current->Id();
        // Left empty when the walk may cross mounts, which turns off both mount checks below.
        if (stayOnFileSystem_) topMount = MountOf(*current);
    }
    for (;;) {
        const std::size_t index = walked_.size() - 1;
        if (!current) Unreadable(index, openError);
        if (current) {
            ListingNotes notes;
            const std::vector<FolderEntry> entries = ListFolder(*current, includeHidden_, &notes);
            if (!notes.listed) Unreadable(index, notes.error);
            for (const std::filesystem::path& hidden : notes.hiddenLeftOut) {
                ++omitted_.Hidden;
                omitted_.Add(LeftOutReason::Hidden,
                             std::filesystem::path(JoinPathText(current->PathText(), hidden)));
            }
            for (const FolderEntry& entry : entries) {
                bool goOn = true;
                switch (entry.kind) {
                    case EntryKind::Folder:
                        if (const auto mount =
                                topMount ? MountOf(*current, entry.name) : std::nullopt;
                            mount && *mount != *topMount) {
                            LeaveOutMountPoint(index, entry.name);
                            break;
                        }
                        pending.push_back({entry.name, index, entry.id, current->Id()});
                        break;
                    case EntryKind::File:
                        // A file bind-mounted into the tree (as containers have /etc/hosts)
                        // is another file system's file: never visited, so never written.
                        if (const auto mount =
                                topMount ? MountOf(*current, entry.name) : std::nullopt;
                            mount && *mount != *topMount) {
                            LeaveOutMountPoint(index, entry.name);
                            break;
                        }
                        goOn = visitor.VisitFile(*current, entry.name);
                        break;
                    case EntryKind::Link:
                    case EntryKind::Special:
                        goOn = visitor.VisitOther(*current, entry);
                        break;
                }
                if (!goOn) {
                    // Called here too, so that a folder entered gets its FolderDone even when the
                    // visitor ends the walk inside it.
                    visitor.FolderDone();
                    return;
                }
            }
        }
        visitor.FolderDone();
        // The next folder the visitor enters; one it passes over is neither opened nor listed.
        FolderTurn turn = FolderTurn::PassOver;
        while (turn == FolderTurn::PassOver) {
            if (pending.empty()) return;
            // Listed before the visitor is asked, since EnterFolder may call PathOf with this
            // index.
            walked_.push_back(std::move(pending.back()));
            holdsLeftOut_.push_back(false);
            pending.pop_back();
            turn = visitor.EnterFolder(*this, walked_.size() - 1);
        }
        if (turn == FolderTurn::Stop) return;
        const WalkedFolder& next = walked_.back();

        // Opened in the folder that held it: the one just walked, or reached again by its path.
        std::optional<Folder> found;
        {
            // May point into `current`, so the inner block ends its use before `current` is
            // replaced.
            const HolderFolder holder(current ? &*current : nullptr, next.holderId,
                                      [&] { return PathOf(next.holder); });
            // Cleared after the holder was looked up: with no holder, openError is 0 and the
            // folder counts as gone.
            errno = 0;
            if (holder) found = holder->OpenSub(next.name, next.id);
            openError = found ? 0 : errno;
        }
        current = std::move(found);
    }
}

void TreeWalk::Unreadable(std::size_t index, int error) {
    const std::filesystem::path path = PathOf(index);
    if (omitted_.Unreadable++ == 0) omitted_.FirstUnreadable = path;
    // Without an error number the folder was no longer the one listed.
    omitted_.Add(LeftOutReason::FolderUnreadable, path,
                 error != 0 ? std::optional(FileError(FileOp::List, path, error)) : std::nullopt);
    // A folder that is there but may not be read still holds what it holds: it is kept, with
    // the folders that hold it. One that went, or became something else, is not.
    const bool gone = error == 0 || error == ENOENT || error == ENOTDIR || error == ELOOP;
    if (!gone) HoldLeftOut(index);
}

// Stops at a folder already marked, as its holders were marked with it. If b lies in a, marking b
// marks a and the top; a later mark for another folder in a ends at a.
void TreeWalk::HoldLeftOut(std::size_t index) {
    for (std::size_t at = index;; at = walked_[at].holder) {
        if (holdsLeftOut_[at]) break;
        holdsLeftOut_[at] = true;
        if (at == 0) break;
    }
}

// The entry never gets an index in walked_, so its path is built from its holder, and marking
// starts there.
void TreeWalk::LeaveOutMountPoint(std::size_t holder, const std::filesystem::path& name) {
    const std::filesystem::path path(JoinPathText(PathOf(holder).native(), name));
    if (omitted_.MountPoints++ == 0) omitted_.FirstMountPoint = path;
    omitted_.Add(LeftOutReason::MountPoint, path);
    HoldLeftOut(holder);
}

// Needs a Run to have begun, since walked_ is empty before.
std::filesystem::path TreeWalk::PathOf(std::size_t index) const {
    return PathOf(index, walked_.front().name);
}

std::filesystem::path TreeWalk::PathOf(std::size_t index, const std::filesystem::path& top) const {
    std::vector<const std::filesystem::path*> names;
    // Climbs towards the top, which adds no name, so index 0 gives `top` itself; the names are
    // then joined in reverse.
    for (; index > 0; index = walked_[index].holder) names.push_back(&walked_[index].name);
    std::filesystem::path::string_type path = top.native();
    for (auto it = names.rbegin(); it != names.rend(); ++it) path = JoinPathText(path, **it);
    return std::filesystem::path(std::move(path));
}

}  // namespace kelmora
