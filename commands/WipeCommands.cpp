#include "WipeCommands.h"

#include <string>

#include "FileCommands.h"
#include "engine/WipeRun.h"
#include "files/FileIo.h"
#include "files/FileSystem.h"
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

// The end's last line where the old bytes may outlive the wipe on the target's medium; asked
// before the run, while the target is still there.
void TellWhatTheMediumMayKeep(CommandReport& report, bool mayMiss) {
    if (mayMiss) report.Tell(kOldBytesMayRemainText);
}

}  // namespace

CommandReport WipeFile(const CommandRequest& request, RunState& state, ICommandFrame& frame) {
    CommandReport report;
    std::filesystem::path file;
    if (const std::filesystem::path* dropped = request.DroppedFor(DropAction::Wipe)) {
        report.DropTaken = true;
        file = *dropped;
    } else {
        const auto chosen =
            frame.OpenFileDialog(FileDialog::WipeOpen, u"", std::filesystem::path());
        if (!chosen || !FileExists(*chosen)) return report;
        file = *chosen;
    }
    if (!Confirmed(state, frame, false, file)) return report;
    const bool mayMiss = OverwriteMayMiss(file);
    ReportFileOutcome(report, Wipe(WipeFileRequest{file, state.WipePasses}, frame),
                      StatusLabel::FileWiped);
    if (const auto* done = report.Result->If<RunDone>(); done && done->LeftOut.Any()) {
        report.Tell(OmissionsText(done->LeftOut, /*singleFile=*/true));
    }
    if (!report.Result->Is<RunRefused>()) TellWhatTheMediumMayKeep(report, mayMiss);
    return report;
}

CommandReport WipeFolder(const CommandRequest& request, RunState& state, ICommandFrame& frame) {
    CommandReport report;
    std::filesystem::path chosen;
    if (const std::filesystem::path* dropped = request.DroppedFor(DropAction::Wipe)) {
        report.DropTaken = true;
        chosen = *dropped;
    } else {
        const auto answer = frame.BrowseFolder(kWipeFolderPrompt, std::filesystem::path());
        if (!answer) return report;
        chosen = *answer;
    }
    chosen = WipeTarget(chosen);
    // The root is refused before the question, by the engine's own refusal.
    if (IsFileSystemRoot(chosen)) {
        ReportFileOutcome(report, Wipe(WipeTreeRequest{chosen}, frame), StatusLabel::FolderWiped);
        return report;
    }
    if (!Confirmed(state, frame, true, chosen)) return report;

    const bool mayMiss = OverwriteMayMiss(chosen);
    const Outcome outcome = Wipe(WipeTreeRequest{chosen, state.WipePasses}, frame);
    report.Result = outcome;
    if (const auto* failed = outcome.If<RunFailed>()) {
        report.Fail(failed->Error);
    } else if (const auto* refused = outcome.If<RunRefused>()) {
        report.Tell(RefusalText(refused->Reason));
    } else if (const auto* done = outcome.If<RunDone>()) {
        // A folder that holds a mount point or an unreadable folder is not removed: not
        // "Папка удалена".
        if (!done->LeftOut.KeepsFolders()) report.Status = StatusLabel::FolderWiped;
        if (done->LeftOut.Any()) report.Tell(OmissionsText(done->LeftOut));
    } else {
        report.Tell(StoppedText(/*tree=*/true));
    }
    if (!outcome.Is<RunRefused>()) TellWhatTheMediumMayKeep(report, mayMiss);
    return report;
}

}  // namespace kelmora
