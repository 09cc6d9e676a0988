#include <string>

#include "FileCommands.h"
#include "KeyStep.h"
#include "WindowRun.h"
#include "engine/FileCipherRun.h"
#include "engine/OutputNames.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "texts/ProgramFileNames.h"
#include "texts/WindowTexts.h"

namespace kelmora {

FileForm FormOf(const CommandOptions& options) {
    return options.Text ? FileForm::Text : options.Digits ? FileForm::Digits : FileForm::Binary;
}

void EncryptFile(RunState& state, ICommandFrame& frame) {
    WindowRun run(frame);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);
    if (!KeyReady(state, frame)) return;

    // The source: the pending drop, or the open dialog.
    const bool fromDrop = state.DropPendingFor(DropAction::Encrypt);
    std::filesystem::path source;
    if (fromDrop) {
        source = state.DroppedPath;
    } else {
        const auto chosen =
            frame.OpenFileDialog(FileDialog::EncryptOpen, kAllFilesFilter, std::filesystem::path());
        if (!chosen || !FileExists(*chosen)) return;
        source = *chosen;
    }

    // The output: beside a dropped source, or where the save dialog says; its extension and
    // the dialog's filter follow the options.
    const CommandOptions options = frame.Options();
    const FileForm form = FormOf(options);
    std::filesystem::path stem;
    if (fromDrop) {
        state.TakeDrop();
        const std::filesystem::path folder = DroppedFileOutputFolder(source, form, true);
        EnsureFolder(folder);
        stem = folder / BaseNameOf(source);
    } else {
        const std::u16string_view filter = form != FileForm::Binary ? kTxtFilesFilter
                                           : options.Format         ? kZor5FilesFilter
                                                                    : kAllFilesFilter;
        const auto chosen =
            frame.SaveFileDialog(FileDialog::EncryptSave, filter, BaseNameOf(source));
        if (!chosen) return;
        stem = *chosen;
    }

    const EncryptFileRequest request{source, EncryptedFileName(stem, source, form, options.Format),
                                     form, options.Strength};
    ShowFileOutcome(run, frame, Encrypt(request, {*state.Key, state.KeyIndex}, run),
                    StatusLabel::Done);
}

}  // namespace kelmora
