#include "FolderCommands.h"

#include <optional>
#include <string>

#include "FolderChoice.h"
#include "KeyStep.h"
#include "WindowRun.h"
#include "engine/OmissionsText.h"
#include "engine/TreeCipherRun.h"
#include "engine/UnfinishedText.h"

namespace kelmora {

namespace {

std::u16string Decimal(std::int32_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The start that both folder commands share: the status and the counters hidden, the key,
// the choice of folders. Nothing when the command ended there.
std::optional<FolderChoice> StartFolderRun(RunState& state, ICommandFrame& frame,
                                           DropAction action) {
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);
    if (!KeyReady(state, frame)) return std::nullopt;
    return ChooseFolders(state, frame, action);
}

void ShowCounters(ICommandFrame& frame, const Outcome& outcome, std::u16string_view processed) {
    frame.SetCounters(u"Всего файлов  " + Decimal(outcome.Total),
                      std::u16string(processed) + Decimal(outcome.Processed));
    frame.SetCounterPanelVisible(true);
}

// A refusal shows its message; a failure goes on to the command runner, or, where the run
// removed unfinished outputs, is shown here with them. True for the rest.
bool RanToAnEnd(ICommandFrame& frame, WindowRun& run, const Outcome& outcome) {
    if (outcome.Kind == OutcomeKind::Failed) {
        if (outcome.Removed.empty()) throw *outcome.Failure;
        run.EndWork();
        frame.Message(outcome.Failure->UserText() + RemovedLines(outcome));
        return false;
    }
    if (outcome.Kind == OutcomeKind::Refused) {
        frame.Message(outcome.Refused->Text);
        return false;
    }
    return true;
}

// What the run left out, after its end as the counters show it.
void TellOmissions(ICommandFrame& frame, const Outcome& outcome) {
    if (const std::u16string text = OmissionsText(outcome.LeftOut); !text.empty()) {
        frame.Message(text);
    }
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
    const Outcome outcome = Encrypt(request, {state.Key, state.KeyIndex}, run);
    if (!RanToAnEnd(frame, run, outcome)) return;

    run.EndWork();
    ShowCounters(frame, outcome, u"Зашифровано файлов  ");
    if (outcome.Total == 0) {
        frame.Message(u"Шифровать нечего, нет файлов");
    } else if (outcome.Kind == OutcomeKind::Stopped) {
        frame.Message(u"Процесс прерван. Удалите папки, файлы" + RemovedLines(outcome));
    } else {
        frame.SetStatusVisible(StatusLabel::Done, true);
        TellOmissions(frame, outcome);
    }
}

void DecryptFolder(RunState& state, ICommandFrame& frame) {
    WindowRun run(frame);
    const std::optional<FolderChoice> choice = StartFolderRun(state, frame, DropAction::Decrypt);
    if (!choice) return;
    const CommandOptions options = frame.Options();
    const DecryptTreeRequest request{choice->source, choice->top, options.Strength, options.Jobs};
    const Outcome outcome = Decrypt(request, {state.Key, state.KeyIndex}, run);
    if (!RanToAnEnd(frame, run, outcome)) return;

    run.EndWork();
    if (outcome.Kind == OutcomeKind::Stopped) {
        frame.Message(u"Процесс прерван. Удалите папки, файлы" + RemovedLines(outcome));
        return;
    }
    if (outcome.Processed > 0) frame.SetStatusVisible(StatusLabel::Done, true);
    if (outcome.Total > 0) ShowCounters(frame, outcome, u"Дешифровано файлов  ");
    TellOmissions(frame, outcome);
}

}  // namespace kelmora
