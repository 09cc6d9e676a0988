#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "Outcome.h"
#include "files/FileIo.h"
#include "files/FileSystem.h"
#include "files/FolderListing.h"

namespace kelmora {

// A folder of a walk as it was found: its name in the folder that held it (for the top, the
// path it was given by), where that holder stands in the list of folders walked, and which
// folders the two were. Names, not paths, so that a deep tree's list stays as long as the
// tree has folders, not as long as all their paths together.
struct WalkedFolder {
    std::filesystem::path name;
    std::size_t holder = 0;
    FolderId id;
    FolderId holderId;
};

// The folder that held a folder of a walk when it was listed, found again: `current` when
// it is that folder, otherwise the folder at the path `pathOf()` gives (asked only then) if
// that still is the folder `id`. Empty when it is no longer there.
class HolderFolder {
  public:
    template <typename PathOf>
    HolderFolder(const Folder* current, const FolderId& id, PathOf&& pathOf) {
        if (current != nullptr && current->Id() == id) {
            folder_ = current;
        } else if ((reached_ = Folder::OpenSame(pathOf(), id))) {
            folder_ = &*reached_;
        }
    }
    HolderFolder(const HolderFolder&) = delete;
    HolderFolder& operator=(const HolderFolder&) = delete;

    const Folder* operator->() const { return folder_; }
    explicit operator bool() const { return folder_ != nullptr; }

  private:
    std::optional<Folder> reached_;
    const Folder* folder_ = nullptr;
};

class TreeWalk;

// What a visitor does with the next folder of a walk.
enum class FolderTurn {
    Enter,     // opened, listed and walked
    PassOver,  // neither opened nor listed: nothing below it is met (a sub-folder only)
    Stop,      // the walk ends
};

// What a walk does with what it meets. Every call but FolderDone may end the walk, EnterFolder
// by Stop, the others by returning false.
class ITreeVisitor {
  public:
    virtual ~ITreeVisitor() = default;

    // The folder `index` of the walk is next, before it is opened (0: the top, which is
    // entered or stops the walk). A folder passed over is the visitor's to tell of.
    virtual FolderTurn EnterFolder(const TreeWalk& /*walk*/, std::size_t /*index*/) {
        return FolderTurn::Enter;
    }
    // A regular file, the entry `name` of the open folder `folder`.
    virtual bool VisitFile(const Folder& folder, const std::filesystem::path& name) = 0;
    // A link or a special entry: never followed, never opened.
    virtual bool VisitOther(const Folder& /*folder*/, const FolderEntry& /*entry*/) { return true; }
    // The entries of the current folder are through (or the walk ends among them).
    virtual void FolderDone() {}
};

// Walks a tree depth first: a folder's entries in listing order, its sub-folders put aside,
// then the sub-folder put aside last, with an explicit stack (no depth limit, and paths
// longer than the system takes in one call). Every folder is opened through the one that
// held it when it was listed: a folder renamed or replaced by a link meanwhile cannot lead
// the walk out of the tree, and counts, like one that cannot be listed, as empty.
//
// What the walk leaves out is counted in Omitted(): folders it cannot list, hidden entries
// (unless asked for), and with `stayOnFileSystem` every folder or file below the top that
// belongs to another mount (another file system, or a bind mount), which is then neither
// entered nor visited: HoldsLeftOut() marks every folder that holds it.
class TreeWalk {
  public:
    TreeWalk(std::filesystem::path top, bool includeHidden, bool stayOnFileSystem = false)
        : top_(std::move(top)),
          includeHidden_(includeHidden),
          stayOnFileSystem_(stayOnFileSystem) {}

    // Walks the tree; what the visitor throws ends the walk.
    void Run(ITreeVisitor& visitor);

    // The folders entered so far, in the order they were entered: the top first. A folder
    // passed over has its place among them too.
    const std::vector<WalkedFolder>& Walked() const { return walked_; }
    // The path of walked folder `index`, from the top's path or from `top` in its place.
    std::filesystem::path PathOf(std::size_t index) const;
    std::filesystem::path PathOf(std::size_t index, const std::filesystem::path& top) const;
    // What the walk left out so far.
    const Omissions& Omitted() const { return omitted_; }
    // For a visitor that leaves out what it meets: its entries join the walk's, in order.
    Omissions& Omitted() { return omitted_; }
    // True for a walked folder that holds, at any depth, a mount point or a folder that is
    // there but could not be listed, or is one.
    bool HoldsLeftOut(std::size_t index) const { return holdsLeftOut_[index]; }

  private:
    std::filesystem::path top_;
    // `error`: the system's error number, 0 when the folder had changed.
    void Unreadable(std::size_t index, int error);
    // Marks the walked folder `index` and every folder that holds it as holding what the
    // walk left out: none of them may be removed.
    void HoldLeftOut(std::size_t index);
    void LeaveOutMountPoint(std::size_t holder, const std::filesystem::path& name);

    bool includeHidden_;
    bool stayOnFileSystem_;
    std::vector<WalkedFolder> walked_;
    std::vector<bool> holdsLeftOut_;
    Omissions omitted_;
};

}  // namespace kelmora
