#include "WipeCommands.h"

#include <string>

#include "WindowRun.h"
#include "engine/WipeRun.h"
#include "files/FileIo.h"
#include "files/FileNames.h"

namespace kelmora {

namespace {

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

}  // namespace

void WipeFile(RunState& state, ICommandFrame& frame) {
    WindowRun run(frame);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);

    std::filesystem::path file;
    if (state.DropPendingFor(DropAction::Wipe)) {
        state.TakeDrop();
        file = state.DroppedPath;
    } else {
        const auto chosen =
            frame.OpenFileDialog(FileDialog::WipeOpen, u"", std::filesystem::path());
        if (!chosen || !FileExists(*chosen)) return;
        file = *chosen;
    }
    if (!Confirmed(state, frame, false, u"Вы действительно хотите удалить файл", FileNameOf(file))) {
        return;
    }
    ShowFileOutcome(frame, Wipe(WipeFileRequest{file, state.WipePasses}, run),
                    StatusLabel::FileWiped);
}

void WipeFolder(RunState& state, ICommandFrame& frame) {
    WindowRun run(frame);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);

    std::filesystem::path chosen;
    if (state.DropPendingFor(DropAction::Wipe)) {
        state.TakeDrop();
        chosen = state.DroppedPath;
    } else {
        const auto answer = frame.BrowseFolder(u"Удалите папку", std::filesystem::path());
        if (!answer) return;
        chosen = *answer;
    }
    // The root is refused before the question, by the engine's own refusal.
    if (IsFileSystemRoot(chosen)) {
        return ShowFileOutcome(frame, Wipe(WipeTreeRequest{chosen}, run), StatusLabel::FolderWiped);
    }
    if (!Confirmed(state, frame, true, u"Вы действительно хотите удалить папку", FolderNameOf(chosen))) {
        return;
    }

    const Outcome outcome = Wipe(WipeTreeRequest{chosen, state.WipePasses}, run);
    if (outcome.Kind == OutcomeKind::Failed) throw *outcome.Failure;
    run.EndWork();
    if (outcome.Kind == OutcomeKind::Stopped) {
        frame.Message(u"Процесс прерван. Удалите папки, файлы");
    } else {
        frame.SetStatusVisible(StatusLabel::FolderWiped, true);
    }
}

}  // namespace kelmora
