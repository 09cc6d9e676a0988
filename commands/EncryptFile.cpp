#include <string>

#include "FileCommands.h"
#include "KeyStep.h"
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

CommandReport EncryptFile(const CommandRequest& request, RunState& state, ICommandFrame& frame) {
    CommandReport report;
    if (!KeyReady(request, state, frame, report)) return report;
    try {
        // The source: the pending drop, or the open dialog.
        const std::filesystem::path* dropped = request.DroppedFor(DropAction::Encrypt);
        std::filesystem::path source;
        if (dropped) {
            source = *dropped;
        } else {
            const auto chosen = frame.OpenFileDialog(FileDialog::EncryptOpen, kAllFilesFilter,
                                                     std::filesystem::path());
            if (!chosen || !FileExists(*chosen)) return report;
            source = *chosen;
        }

        // The output: beside a dropped source, or where the save dialog says; its extension
        // and the dialog's filter follow the options.
        const CommandOptions& options = request.Options;
        const FileForm form = FormOf(options);
        std::filesystem::path stem;
        if (dropped) {
            report.DropTaken = true;
            const std::filesystem::path folder = DroppedFileOutputFolder(source, form, true);
            EnsureFolder(folder);
            stem = folder / BaseNameOf(source);
        } else {
            const std::u16string_view filter = form != FileForm::Binary ? kTxtFilesFilter
                                               : options.Format         ? kZor5FilesFilter
                                                                        : kAllFilesFilter;
            const auto chosen =
                frame.SaveFileDialog(FileDialog::EncryptSave, filter, BaseNameOf(source));
            if (!chosen) return report;
            stem = *chosen;
        }

        const EncryptFileRequest work{source, EncryptedFileName(stem, source, form, options.Format),
                                      form, options.Strength};
        ReportFileOutcome(report, Encrypt(work, {*state.Key, state.KeyIndex}, frame),
                          StatusLabel::Done);
    } catch (const FileError& error) {
        report.Fail(error);
    }
    return report;
}

}  // namespace kelmora
