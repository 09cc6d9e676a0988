#include <string>

#include "BusyLook.h"
#include "engine/CipherFile.h"
#include "FileCommands.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "KeyStep.h"

namespace kelmora {

namespace {

std::filesystem::path EncryptedFolderName(const CommandOptions& options) {
    if (options.Text) return Utf16ToPath(u"ШТ Файлы");
    if (options.Digits) return Utf16ToPath(u"ШЦТ Файлы");
    return Utf16ToPath(u"Ш Файлы");
}

FileForm FormOf(const CommandOptions& options) {
    return options.Text ? FileForm::Text : options.Digits ? FileForm::Digits : FileForm::Binary;
}

}  // namespace

void EncryptFile(RunState& state, ICommandFrame& frame) {
    frame.SetKeyReadOnly(true);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);
    if (!KeyReady(state, frame)) return GiveUp(frame);

    // The source: the pending drop, or the open dialog.
    const bool fromDrop = state.DropPendingFor(DropAction::Encrypt);
    std::filesystem::path source;
    if (fromDrop) {
        source = state.DroppedPath;
    } else {
        const auto chosen = frame.OpenFileDialog(FileDialog::EncryptOpen, u"Все файлы", std::filesystem::path());
        if (!chosen || !FileExists(*chosen)) return GiveUp(frame);
        source = *chosen;
    }

    // Names: the output extension and the save dialog's filter follow the options.
    const CommandOptions options = frame.Options();
    const FileForm form = FormOf(options);
    const std::u16string extension = ExtensionOf(source);
    const std::filesystem::path baseName = BaseNameOf(source);
    // With "Формат" off the output keeps the source's own extension, byte for byte: a name
    // need not be UTF-8, and the round trip through UTF-16 would change it.
    std::filesystem::path outputExtension =
        options.Format
            ? std::filesystem::path(".zor5")
            : (extension.empty() ? std::filesystem::path() : source.filename().extension());
    std::u16string filter = options.Format ? u"Файлы zor5" : u"Все файлы";
    if (options.Text || options.Digits) {
        outputExtension = ".txt";
        filter = u"Файлы txt";
    }

    std::filesystem::path output;
    if (fromDrop) {
        state.TakeDrop();
        const std::filesystem::path folder = source.parent_path() / EncryptedFolderName(options);
        EnsureFolder(folder);
        output = folder / baseName;
    } else {
        const auto chosen = frame.SaveFileDialog(FileDialog::EncryptSave, filter, baseName);
        if (!chosen) return GiveUp(frame);
        output = *chosen;
    }
    output += outputExtension;

    if (FileExists(output) || FolderExists(output)) {
        return GiveUp(frame, options.Text ? u" Файл с таким именем уже существует."
                                          : u"Зашифрованный файл с таким именем уже существует.");
    }

    const int strength = options.Strength;
    const BusyLook busyLook(frame);

    File in = File::OpenRead(source);
    const std::int64_t size = in.Size();
    if (size == 0) {
        in.Close();
        frame.Message(u"Файл не содержит информации");
        return;
    }
    FileProgress progress(frame, size);

    File out = File::CreateNew(output);
    StopPoll poll(frame, StopPoll::kCipherLimit);
    const bool done = WriteEncrypted(in, size, out, form, state.Key, state.KeyIndex, strength,
                                     extension, poll, progress);
    out.Close();
    in.Close();
    ReportFileRun(frame, done);
}

}  // namespace kelmora
