#include "WipeCommands.h"

#include <string>

#include "WindowRun.h"
#include "engine/WipeRun.h"
#include "files/FileIo.h"
#include "texts/OmissionsText.h"
#include "texts/RefusalText.h"
#include "texts/RunEndText.h"
#include "texts/WindowTexts.h"
#include "texts/WipeQuestionText.h"

namespace kelmora {

namespace {

// Asks the wipe question in the confirmation dialog; true only on "Да". The pass count
// the dialog ends with stays for later wipes, whatever the answer.
bool Confirmed(RunState& state, ICommandFrame& frame, bool folder,
               const std::filesystem::path& target) {
    const WipeAnswer answer =
        frame.ConfirmWipe(WipeQuestion{WipeQuestionText(folder, target), folder, state.WipePasses});
    state.WipePasses = static_cast<std::uint8_t>(answer.Passes);
    // The main window closed while the question was open: nothing is to be touched.
    return answer.Confirmed && !frame.StopRequested();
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
    if (!Confirmed(state, frame, false, file)) return;
    const Outcome outcome = Wipe(WipeFileRequest{file, state.WipePasses}, run);
    ShowFileOutcome(run, frame, outcome, StatusLabel::FileWiped);
    if (const auto* done = outcome.If<RunDone>(); done && done->LeftOut.Any()) {
        frame.Message(OmissionsText(done->LeftOut, /*singleFile=*/true));
    }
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
        const auto answer = frame.BrowseFolder(kWipeFolderPrompt, std::filesystem::path());
        if (!answer) return;
        chosen = *answer;
    }
    chosen = WipeTarget(chosen);
    // The root is refused before the question, by the engine's own refusal.
    if (IsFileSystemRoot(chosen)) {
        return ShowFileOutcome(run, frame, Wipe(WipeTreeRequest{chosen}, run),
                               StatusLabel::FolderWiped);
    }
    if (!Confirmed(state, frame, true, chosen)) return;

    const Outcome outcome = Wipe(WipeTreeRequest{chosen, state.WipePasses}, run);
    if (const auto* failed = outcome.If<RunFailed>()) return run.ShowFailure(failed->Error);
    if (const auto* refused = outcome.If<RunRefused>()) {
        return frame.Message(RefusalText(refused->Reason));
    }
    run.EndWork();
    const auto* done = outcome.If<RunDone>();
    if (!done) {
        frame.Message(StoppedText(/*tree=*/true));
        return;
    }
    // A folder that holds a mount point or an unreadable folder is not removed: not "Папка
    // удалена".
    if (!done->LeftOut.KeepsFolders()) frame.SetStatusVisible(StatusLabel::FolderWiped, true);
    if (done->LeftOut.Any()) frame.Message(OmissionsText(done->LeftOut));
}

}  // namespace kelmora
