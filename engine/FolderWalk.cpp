#include "FolderWalk.h"

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "TreeWalk.h"

namespace kelmora {

namespace {

// The walk that makes the new tree: each folder of the source gets its place in the new
// tree when its turn comes, made in the place made for its holder, before its own files.
class ParallelTree final : public ITreeVisitor {
  public:
    ParallelTree(const std::filesystem::path& top, const FileVisit& visit, TreeWalk& walk,
                 const FolderMade& made)
        : top_(top), visit_(visit), walk_(walk), made_(made) {}

    FolderTurn EnterFolder(const TreeWalk& walk, std::size_t index) override {
        if (index == 0) {
            Keep(Folder::Make(top_));
            return FolderTurn::Enter;
        }
        const WalkedFolder& folder = walk.Walked()[index];
        std::optional<Folder> made;
        {
            const HolderFolder holder(&*output_, madeIds_[folder.holder],
                                      [&] { return walk.PathOf(folder.holder, top_); });
            if (!holder) {
                throw FileError(FileOp::MakeFolder, walk.PathOf(index, top_), ENOENT);
            }
            try {
                made = holder->MakeSub(folder.name);
            } catch (const FileError& error) {
                if (!error.NameNotHeld()) throw;
                PassOver(walk.PathOf(index), error);
                return FolderTurn::PassOver;
            }
        }
        Keep(std::move(*made));
        return FolderTurn::Enter;
    }

    bool VisitFile(const Folder& folder, const std::filesystem::path& name) override {
        return visit_(folder, name, *output_, walk_.Omitted());
    }
    bool VisitOther(const Folder& folder, const FolderEntry& entry) override {
        walk_.Omitted().Add(LeftOutReason::Link, folder.PathOf(entry.name));
        return true;
    }

  private:
    // A source folder whose name the new tree's system cannot hold (a tree from another
    // system): it and all below it are left out and named, the rest of the tree is done.
    // Never listed, so never the holder of a folder to make: its place stays empty.
    void PassOver(const std::filesystem::path& source, const FileError& error) {
        Omissions& leftOut = walk_.Omitted();
        if (leftOut.FoldersNotMade++ == 0) leftOut.FirstFolderNotMade = source;
        leftOut.Add(LeftOutReason::FolderNotMade, source, error);
        madeIds_.emplace_back();
    }

    void Keep(Folder made) {
        if (made_) made_(made);
        madeIds_.push_back(made.Id());
        output_ = std::move(made);
    }

    const std::filesystem::path& top_;
    const FileVisit& visit_;
    TreeWalk& walk_;
    const FolderMade& made_;
    std::optional<Folder> output_;   // the place of the folder being walked
    std::vector<FolderId> madeIds_;  // the place of every folder walked, by its index
};

}  // namespace

Omissions WalkFolderTree(const std::filesystem::path& source, const std::filesystem::path& top,
                         bool includeHidden, const FileVisit& visit, const FolderMade& made) {
    TreeWalk walk(source, includeHidden);
    ParallelTree tree(top, visit, walk, made);
    walk.Run(tree);
    return walk.Omitted();
}

}  // namespace kelmora
