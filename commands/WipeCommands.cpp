#include "WipeCommands.h"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FolderListing.h"
#include "engine/WipePasses.h"

namespace kelmora {

namespace {

// Ends a command that gave up before the busy look: the key box editable again.
void GiveUp(ICommandFrame& frame, std::u16string_view message = {}) {
    if (!message.empty()) frame.Message(message);
    frame.SetKeyReadOnly(false);
}

// Asks "<question> CR LF "<name>" ?" in the confirmation dialog; true only on "Да". The
// pass count the dialog ends with stays for later wipes, whatever the answer.
bool Confirmed(RunState& state, ICommandFrame& frame, bool folder, std::u16string_view question,
               std::u16string_view name) {
    const WipeQuestion asked{std::u16string(question) + u"\r\n\"" + std::u16string(name) + u"\" ?",
                             folder, state.WipePasses};
    const WipeAnswer answer = frame.ConfirmWipe(asked);
    state.WipePasses = static_cast<std::uint8_t>(answer.Passes);
    // The main window closed while the question was open: nothing is to be touched.
    return answer.Confirmed && !frame.StopRequested();
}

// The folder's own name, also when the path ends in a separator.
std::u16string FolderNameOf(const std::filesystem::path& folder) {
    if (!folder.has_filename() && folder.has_relative_path())
        return FileNameOf(folder.parent_path());
    return FileNameOf(folder);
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

// The hourglass and the stop hint while overwriting.
void ShowBusy(ICommandFrame& frame, bool busy) {
    frame.SetBusyCursor(busy);
    frame.SetStopHintVisible(busy);
}

}  // namespace

void WipeFile(RunState& state, ICommandFrame& frame) {
    frame.SetKeyReadOnly(true);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);

    std::filesystem::path file;
    if (state.DropPendingFor(DropAction::Wipe)) {
        state.TakeDrop();
        file = state.DroppedPath;
    } else {
        const auto chosen =
            frame.OpenFileDialog(FileDialog::WipeOpen, u"", std::filesystem::path());
        if (!chosen || !FileExists(*chosen)) return GiveUp(frame);
        file = *chosen;
    }
    if (!Confirmed(state, frame, false, u"Вы действительно хотите удалить файл", FileNameOf(file))) {
        return GiveUp(frame);
    }

    WipeOverwriter wipe(frame, state.WipePasses);
    ShowBusy(frame, true);
    struct PutBack {
        ICommandFrame& frame;
        ~PutBack() {
            frame.SetProgressPosition(0);
            ShowBusy(frame, false);
            frame.SetKeyReadOnly(false);
        }
    } putBack{frame};

    if (!wipe.Overwrite(file)) {
        frame.Message(u"Процесс прерван. Удалите файл");
        return;
    }
    RemoveFile(file);
    frame.SetStatusVisible(StatusLabel::FileWiped, true);
}

void WipeFolder(RunState& state, ICommandFrame& frame) {
    frame.SetKeyReadOnly(true);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);

    std::filesystem::path chosen;
    if (state.DropPendingFor(DropAction::Wipe)) {
        state.TakeDrop();
        chosen = state.DroppedPath;
    } else {
        const auto answer = frame.BrowseFolder(u"Удалите папку", std::filesystem::path());
        if (!answer) return GiveUp(frame);
        chosen = *answer;
    }
    if (IsFileSystemRoot(chosen)) return GiveUp(frame, u"Корневую папку диска удалить нельзя.");
    if (!Confirmed(state, frame, true, u"Вы действительно хотите удалить папку", FolderNameOf(chosen))) {
        return GiveUp(frame);
    }

    WipeOverwriter wipe(frame, state.WipePasses);
    ShowBusy(frame, true);
    struct PutBack {
        ICommandFrame& frame;
        bool active = true;
        ~PutBack() {
            if (!active) return;
            frame.SetProgressPosition(0);
            ShowBusy(frame, false);
            frame.SetKeyReadOnly(false);
        }
    } putBack{frame};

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
                    if (wipe.Overwrite(*current, entry.name)) current->RemoveEntry(entry.name);
                    break;
                // Never opened: a link goes without its target, a FIFO or device unread.
                case EntryKind::Link:
                case EntryKind::Special:
                    current->RemoveEntry(entry.name);
                    break;
            }
        }
        frame.SetProgressPosition(0);
        if (wipe.Stopped()) break;
        visited.push_back(std::move(place));
        if (pending.empty()) break;
        place = std::move(pending.back());
        pending.pop_back();
        // Opened in the folder that held it: the one just walked, or reached again by its path.
        std::optional<Folder> reached;
        const Folder* holder = current && current->Id() == place.holderId ? &*current : nullptr;
        if (holder == nullptr &&
            (reached = Folder::OpenSame(PathOf(visited, place.holder), place.holderId))) {
            holder = &*reached;
        }
        std::optional<Folder> next = holder ? holder->OpenSub(place.name, place.id) : std::nullopt;
        current = std::move(next);
    }

    if (!wipe.Stopped()) {
        current.reset();
        RemoveVisitedFolders(visited);
    }
    putBack.active = false;
    ShowBusy(frame, false);
    if (wipe.Stopped()) {
        frame.Message(u"Процесс прерван. Удалите папки, файлы");
    } else {
        frame.SetStatusVisible(StatusLabel::FolderWiped, true);
    }
    frame.SetKeyReadOnly(false);
}

}  // namespace kelmora
