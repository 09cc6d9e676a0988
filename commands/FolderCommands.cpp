#include "FolderCommands.h"

#include <optional>
#include <string>

#include "FolderChoice.h"
#include "KeyStep.h"
#include "engine/TreeCipherRun.h"
#include "texts/FileErrorText.h"
#include "texts/OmissionsText.h"
#include "texts/RefusalText.h"
#include "texts/RunEndText.h"

namespace kelmora {

namespace {

// The start that both folder commands share: the key, the choice of folders. Nothing when
// the command ended there; the report tells why.
std::optional<FolderChoice> StartFolderRun(const CommandRequest& request, RunState& state,
                                           ICommandFrame& frame, DropAction action,
                                           CommandReport& report) {
    if (!KeyReady(request, state, frame, report)) return std::nullopt;
    return ChooseFolders(request, frame, action, report);
}

void ReportCounters(CommandReport& report, RunCounts counts, bool encrypted) {
    report.Counters = CommandReport::CounterLines{
        TotalCounterText(counts.Total), ProcessedCounterText(encrypted, counts.Processed)};
}

// A refusal or a failure tells its message, a failure with the outputs it cut short and
// removed (the new tree's top, whose finished files stay, goes unnamed as after a stop). True
// for the ends that have counts to show.
bool RanToAnEnd(CommandReport& report, const Outcome& outcome) {
    if (const auto* failed = outcome.If<RunFailed>()) {
        report.Tell(FileErrorText(failed->Error) + RemovedLines(failed->Removed));
        return false;
    }
    if (const auto* refused = outcome.If<RunRefused>()) {
        report.Tell(RefusalText(refused->Reason));
        return false;
    }
    return true;
}

// What the run left out, after its end as the counters show it.
void TellOmissions(CommandReport& report, const Omissions& leftOut) {
    if (const std::u16string text = OmissionsText(leftOut); !text.empty()) report.Tell(text);
}

}  // namespace

CommandReport EncryptFolder(const CommandRequest& request, RunState& state, ICommandFrame& frame) {
    CommandReport report;
    try {
        const std::optional<FolderChoice> choice =
            StartFolderRun(request, state, frame, DropAction::Encrypt, report);
        if (!choice) return report;
        EncryptTreeRequest work{choice->Source, choice->Top, request.Options.Strength};
        work.Format = request.LiveFormat;
        work.Jobs = request.Options.Jobs;
        const Outcome outcome = Encrypt(work, {*state.Key, state.KeyIndex}, frame);
        report.Result = outcome;
        if (!RanToAnEnd(report, outcome)) return report;

        const RunCounts counts = outcome.Counts();
        ReportCounters(report, counts, /*encrypted=*/true);
        if (counts.Total == 0) {
            report.Tell(kNothingToEncryptText);
        } else if (const auto* done = outcome.If<RunDone>()) {
            report.Status = StatusLabel::Done;
            TellOmissions(report, done->LeftOut);
        } else {
            report.Tell(std::u16string(StoppedText(/*tree=*/true)) +
                        RemovedLines(outcome.Removed()));
        }
    } catch (const FileError& error) {
        report.Fail(error);
    }
    return report;
}

CommandReport DecryptFolder(const CommandRequest& request, RunState& state, ICommandFrame& frame) {
    CommandReport report;
    try {
        const std::optional<FolderChoice> choice =
            StartFolderRun(request, state, frame, DropAction::Decrypt, report);
        if (!choice) return report;
        const DecryptTreeRequest work{choice->Source, choice->Top, request.Options.Strength,
                                      request.Options.Jobs};
        const Outcome outcome = Decrypt(work, {*state.Key, state.KeyIndex}, frame);
        report.Result = outcome;
        if (!RanToAnEnd(report, outcome)) return report;

        const auto* done = outcome.If<RunDone>();
        if (!done) {
            report.Tell(std::u16string(StoppedText(/*tree=*/true)) +
                        RemovedLines(outcome.Removed()));
            return report;
        }
        if (done->Counts.Processed > 0) report.Status = StatusLabel::Done;
        if (done->Counts.Total > 0) ReportCounters(report, done->Counts, /*encrypted=*/false);
        if (done->Counts.Total > 0 && done->Counts.Processed == 0) report.Tell(kNoFileOpensText);
        TellOmissions(report, done->LeftOut);
    } catch (const FileError& error) {
        report.Fail(error);
    }
    return report;
}

}  // namespace kelmora
