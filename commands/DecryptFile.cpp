#include <string>

#include "FileCommands.h"
#include "KeyStep.h"
#include "WindowRun.h"
#include "engine/FileCipherRun.h"
#include "engine/OutputNames.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "texts/ProgramFileNames.h"
#include "texts/RefusalText.h"
#include "texts/WindowTexts.h"

namespace kelmora {

void DecryptFile(RunState& state, ICommandFrame& frame) {
    WindowRun run(frame);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);
    if (!KeyReady(state, frame)) return;

    // The input: the pending drop (taken only once the output is named), or the open dialog.
    const CommandOptions options = frame.Options();
    const FileForm form = FormOf(options);
    const bool fromDrop = state.DropPendingFor(DropAction::Decrypt);
    std::filesystem::path input;
    if (fromDrop) {
        input = state.DroppedPath;
    } else {
        const std::u16string_view filter = form != FileForm::Binary ? kTextFilesOpenFilter
                                           : options.Format         ? kZor5FilesOpenFilter
                                                                    : kAllFilesOpenFilter;
        const auto chosen =
            frame.OpenFileDialog(FileDialog::DecryptOpen, filter, std::filesystem::path());
        if (!chosen || !FileExists(*chosen)) return;
        input = *chosen;
    }

    // The form is recognised, and the stored extension read, before the output is named.
    const EncryptedFileLook look =
        LookAtEncrypted(input, form, fromDrop, *state.Key, options.Strength);
    if (look.Refused) return frame.Message(RefusalText(*look.Refused));

    std::filesystem::path output;
    if (fromDrop) {
        state.TakeDrop();
        const std::filesystem::path folder = DroppedFileOutputFolder(input, form, false);
        EnsureFolder(folder);
        output = folder / DecryptedBaseName(input, form);
    } else {
        const auto chosen = frame.SaveFileDialog(FileDialog::DecryptSave, kAllFilesFilter,
                                                 DecryptedBaseName(input, form));
        if (!chosen) return;
        output = *chosen;
    }
    output += Utf16ToPath(look.RestoredSuffix);

    const DecryptFileRequest request{input, output, form, options.Strength};
    ShowFileOutcome(run, frame, Decrypt(request, look, {*state.Key, state.KeyIndex}, run),
                    StatusLabel::Done);
}

}  // namespace kelmora
