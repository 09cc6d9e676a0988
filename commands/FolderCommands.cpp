#include "FolderCommands.h"

#include <optional>
#include <string>

#include "FolderChoice.h"
#include "KeyStep.h"
#include "WindowRun.h"
#include "engine/TreeCipherRun.h"
#include "texts/OmissionsText.h"
#include "texts/RefusalText.h"
#include "texts/RunEndText.h"

namespace kelmora {

namespace {

// The start that both folder commands share: the status and the counters hidden, the key,
// the choice of folders. Nothing when the command ended there.
std::optional<FolderChoice> StartFolderRun(RunState& state, ICommandFrame& frame,
                                           DropAction action) {
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);
    if (!KeyReady(state, frame)) return std::nullopt;
    return ChooseFolders(state, frame, action);
}

void ShowCounters(ICommandFrame& frame, RunCounts counts, bool encrypted) {
    frame.SetCounters(TotalCounterText(counts.Total),
                      ProcessedCounterText(encrypted, counts.Processed));
    frame.SetCounterPanelVisible(true);
}

// A refusal or a failure shows its message. True for the ends that have counts to show.
bool RanToAnEnd(WindowRun& run, ICommandFrame& frame, const Outcome& outcome) {
    if (const auto* failed = outcome.If<RunFailed>()) {
        // The new tree's top, whose finished files stay, goes unnamed as after a stop.
        run.ShowFailure(failed->Error, RemovedLines(failed->Removed));
        return false;
    }
    if (const auto* refused = outcome.If<RunRefused>()) {
        frame.Message(RefusalText(refused->Reason));
        return false;
    }
    return true;
}

// What the run left out, after its end as the counters show it.
void TellOmissions(ICommandFrame& frame, const Omissions& leftOut) {
    if (const std::u16string text = OmissionsText(leftOut); !text.empty()) frame.Message(text);
}

}  // namespace

void EncryptFolder(RunState& state, ICommandFrame& frame) {
    WindowRun run(frame);
    const std::optional<FolderChoice> choice = StartFolderRun(state, frame, DropAction::Encrypt);
    if (!choice) return;
    const CommandOptions options = frame.Options();
    const EncryptTreeRequest request{
        choice->source, choice->top, options.Strength, [&frame] { return frame.Options().Format; },
        false,          options.Jobs};
    const Outcome outcome = Encrypt(request, {*state.Key, state.KeyIndex}, run);
    if (!RanToAnEnd(run, frame, outcome)) return;

    run.EndWork();
    const RunCounts counts = outcome.Counts();
    ShowCounters(frame, counts, /*encrypted=*/true);
    if (counts.Total == 0) {
        frame.Message(kNothingToEncryptText);
    } else if (const auto* done = outcome.If<RunDone>()) {
        frame.SetStatusVisible(StatusLabel::Done, true);
        TellOmissions(frame, done->LeftOut);
    } else {
        frame.Message(std::u16string(StoppedText(/*tree=*/true)) + RemovedLines(outcome.Removed()));
    }
}

void DecryptFolder(RunState& state, ICommandFrame& frame) {
    WindowRun run(frame);
    const std::optional<FolderChoice> choice = StartFolderRun(state, frame, DropAction::Decrypt);
    if (!choice) return;
    const CommandOptions options = frame.Options();
    const DecryptTreeRequest request{choice->source, choice->top, options.Strength, options.Jobs};
    const Outcome outcome = Decrypt(request, {*state.Key, state.KeyIndex}, run);
    if (!RanToAnEnd(run, frame, outcome)) return;

    run.EndWork();
    const auto* done = outcome.If<RunDone>();
    if (!done) {
        frame.Message(std::u16string(StoppedText(/*tree=*/true)) + RemovedLines(outcome.Removed()));
        return;
    }
    if (done->Counts.Processed > 0) frame.SetStatusVisible(StatusLabel::Done, true);
    if (done->Counts.Total > 0) ShowCounters(frame, done->Counts, /*encrypted=*/false);
    TellOmissions(frame, done->LeftOut);
}

}  // namespace kelmora
