#include "WipeCommands.h"

#include <string>
#include <system_error>
#include <vector>

#include "FileIo.h"
#include "FileNames.h"
#include "FolderListing.h"
#include "WipePasses.h"

namespace kelmora {

namespace {

// Ends a command that gave up before the busy look: the key box editable again.
void GiveUp(ICommandFrame& frame, std::u16string_view message = {}) {
    if (!message.empty()) frame.Message(message);
    frame.SetKeyReadOnly(false);
}

// Asks "<question> CR LF "<name>" ?" in the confirmation dialog; true only on "Да".
bool Confirmed(TRunState& state, ICommandFrame& frame, std::u16string_view question,
               std::u16string_view name) {
    state.WipeQuestion = std::u16string(question) + u"\r\n\"" + std::u16string(name) + u"\" ?";
    // A dialog that never showed must not pass on the answer of the last one.
    state.WipeConfirmed = false;
    frame.ConfirmWipe();
    return state.WipeConfirmed;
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

// The hourglass and the stop hint while overwriting.
void ShowBusy(ICommandFrame& frame, bool busy) {
    frame.SetBusyCursor(busy);
    frame.SetStopHintVisible(busy);
}

}  // namespace

void WipeFile(TRunState& state, ICommandFrame& frame) {
    frame.SetKeyReadOnly(true);
    state.WipeFolder = false;
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);

    std::filesystem::path file;
    if (state.DropPendingFor(daWipe)) {
        state.TakeDrop();
        file = state.DroppedPath;
    } else {
        const auto chosen =
            frame.OpenFileDialog(TFileDialog::WipeOpen, u"", std::filesystem::path());
        if (!chosen || !FileExists(*chosen)) return GiveUp(frame);
        file = *chosen;
    }
    if (!Confirmed(state, frame, u"Вы действительно хотите удалить файл", FileNameOf(file))) {
        return GiveUp(frame);
    }

    TWipePasses wipe(frame, state.WipePasses);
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
    frame.SetStatusVisible(TStatusLabel::FileWiped, true);
}

void WipeFolder(TRunState& state, ICommandFrame& frame) {
    frame.SetKeyReadOnly(true);
    state.WipeFolder = true;
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);

    std::filesystem::path chosen;
    if (state.DropPendingFor(daWipe)) {
        state.TakeDrop();
        chosen = state.DroppedPath;
    } else {
        const auto answer = frame.BrowseFolder(u"Удалите папку", std::filesystem::path());
        if (!answer) return GiveUp(frame);
        chosen = *answer;
    }
    if (IsFileSystemRoot(chosen)) return GiveUp(frame, u"Корневую папку диска удалить нельзя.");
    if (!Confirmed(state, frame, u"Вы действительно хотите удалить папку", FolderNameOf(chosen))) {
        return GiveUp(frame);
    }

    TWipePasses wipe(frame, state.WipePasses);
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
    // removes each folder after everything inside it.
    std::vector<std::filesystem::path> pending;
    std::vector<std::filesystem::path> visited;
    std::filesystem::path current = chosen;
    for (;;) {
        for (const TFolderEntry& entry : ListFolder(current, /*includeHidden=*/true)) {
            if (wipe.Stopped()) break;
            const std::filesystem::path path = current / entry.name;
            switch (entry.kind) {
                case TEntryKind::Folder:
                    pending.push_back(path);
                    break;
                case TEntryKind::File:
                    if (wipe.Overwrite(path)) RemoveFile(path);
                    break;
                // Never opened: a link goes without its target, a FIFO or device unread.
                case TEntryKind::Link:
                case TEntryKind::Special:
                    RemoveFile(path);
                    break;
            }
        }
        frame.SetProgressPosition(0);
        if (wipe.Stopped()) break;
        visited.push_back(current);
        if (pending.empty()) break;
        current = std::move(pending.back());
        pending.pop_back();
    }

    if (!wipe.Stopped()) {
        for (auto it = visited.rbegin(); it != visited.rend(); ++it) RemoveEmptyFolder(*it);
    }
    putBack.active = false;
    ShowBusy(frame, false);
    if (wipe.Stopped()) {
        frame.Message(u"Процесс прерван. Удалите папки, файлы");
    } else {
        frame.SetStatusVisible(TStatusLabel::FolderWiped, true);
    }
    frame.SetKeyReadOnly(false);
}

}  // namespace kelmora
