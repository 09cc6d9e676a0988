#include <string>

#include "FileCommands.h"
#include "KeyStep.h"
#include "engine/FileCipherRun.h"
#include "engine/OutputNames.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "texts/ProgramFileNames.h"
#include "texts/RefusalText.h"
#include "texts/WindowTexts.h"

namespace kelmora {

CommandReport DecryptFile(const CommandRequest& request, RunState& state, ICommandFrame& frame) {
    CommandReport report;
    if (!KeyReady(request, state, frame, report)) return report;
    try {
        // The input: the pending drop (taken only once the output is named), or the open
        // dialog.
        const CommandOptions& options = request.Options;
        const FileForm form = FormOf(options);
        const std::filesystem::path* dropped = request.DroppedFor(DropAction::Decrypt);
        std::filesystem::path input;
        if (dropped) {
            input = *dropped;
        } else {
            const std::u16string_view filter = form != FileForm::Binary ? kTextFilesOpenFilter
                                               : options.Format         ? kZor5FilesOpenFilter
                                                                        : kAllFilesOpenFilter;
            const auto chosen =
                frame.OpenFileDialog(FileDialog::DecryptOpen, filter, std::filesystem::path());
            if (!chosen || !FileExists(*chosen)) return report;
            input = *chosen;
        }

        // The form is recognised, and the stored extension read, before the output is named.
        const EncryptedFileLook look =
            LookAtEncrypted(input, form, dropped != nullptr, *state.Key, options.Strength);
        if (look.Failure) {
            report.Fail(*look.Failure);
            return report;
        }
        if (look.Refused) {
            report.Tell(RefusalText(*look.Refused));
            return report;
        }

        std::filesystem::path output;
        if (dropped) {
            report.DropTaken = true;
            const std::filesystem::path folder = DroppedFileOutputFolder(input, form, false);
            EnsureFolder(folder);
            output = folder / DecryptedBaseName(input, form);
        } else {
            const auto chosen = frame.SaveFileDialog(FileDialog::DecryptSave, kAllFilesFilter,
                                                     DecryptedBaseName(input, form));
            if (!chosen) return report;
            output = *chosen;
        }
        output += Utf16ToPath(look.RestoredSuffix);

        const DecryptFileRequest work{input, output, form, options.Strength};
        ReportFileOutcome(report, Decrypt(work, look, {*state.Key, state.KeyIndex}, frame),
                          StatusLabel::Done);
    } catch (const FileError& error) {
        report.Fail(error);
    }
    return report;
}

}  // namespace kelmora
