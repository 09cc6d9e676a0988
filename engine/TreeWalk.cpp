#include "TreeWalk.h"

#include <utility>

namespace kelmora {

void TreeWalk::Run(ITreeVisitor& visitor) {
    walked_.clear();
    std::vector<WalkedFolder> pending;
    walked_.push_back({top_, 0, {}, {}});
    if (!visitor.EnterFolder(*this, 0)) return;
    std::optional<Folder> current = Folder::Open(top_);
    if (current) walked_[0].id = current->Id();
    for (;;) {
        if (current) {
            const std::size_t index = walked_.size() - 1;
            for (const FolderEntry& entry : ListFolder(*current, includeHidden_)) {
                bool goOn = true;
                switch (entry.kind) {
                    case EntryKind::Folder:
                        pending.push_back({entry.name, index, entry.id, current->Id()});
                        break;
                    case EntryKind::File:
                        goOn = visitor.VisitFile(*current, entry.name);
                        break;
                    case EntryKind::Link:
                    case EntryKind::Special:
                        goOn = visitor.VisitOther(*current, entry);
                        break;
                }
                if (!goOn) {
                    visitor.FolderDone();
                    return;
                }
            }
        }
        visitor.FolderDone();
        if (pending.empty()) return;
        walked_.push_back(std::move(pending.back()));
        pending.pop_back();
        const WalkedFolder& next = walked_.back();
        if (!visitor.EnterFolder(*this, walked_.size() - 1)) return;

        // Opened in the folder that held it: the one just walked, or reached again by its path.
        std::optional<Folder> found;
        {
            const HolderFolder holder(current ? &*current : nullptr, next.holderId,
                                      [&] { return PathOf(next.holder); });
            if (holder) found = holder->OpenSub(next.name, next.id);
        }
        current = std::move(found);
    }
}

std::filesystem::path TreeWalk::PathOf(std::size_t index) const {
    return PathOf(index, walked_.front().name);
}

std::filesystem::path TreeWalk::PathOf(std::size_t index, const std::filesystem::path& top) const {
    std::vector<const std::filesystem::path*> names;
    for (; index > 0; index = walked_[index].holder) names.push_back(&walked_[index].name);
    std::filesystem::path::string_type path = top.native();
    for (auto it = names.rbegin(); it != names.rend(); ++it) path = JoinPathText(path, **it);
    return std::filesystem::path(std::move(path));
}

}  // namespace kelmora
