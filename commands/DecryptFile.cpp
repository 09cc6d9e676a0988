#include <array>
#include <cstring>
#include <string>

#include "BusyLook.h"
#include "engine/CipherFile.h"
#include "FileCommands.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "KeyStep.h"
#include "engine/RestoredName.h"
#include "fileforms/FormHeader.h"

namespace kelmora {

namespace {

constexpr std::size_t kProbeSize = 105;

std::filesystem::path DecryptedFolderName(const CommandOptions& options) {
    if (options.Text) return Utf16ToPath(u"ДТ Файлы");
    if (options.Digits) return Utf16ToPath(u"ДЦТ Файлы");
    return Utf16ToPath(u"Д Файлы");
}

// The first bytes of the input, read once; what the length does not allow stays zero.
struct Probe {
    std::array<std::uint8_t, kProbeSize> bytes{};
    std::int64_t length = 0;

    bool Has(FileForm form) const { return HasMarker(form, bytes.data(), bytes.size()); }
};

Probe ReadProbe(const std::filesystem::path& path, FileForm form, bool dropped) {
    Probe probe;
    File file = File::OpenRead(path);
    probe.length = file.Size();
    std::size_t want = 0;
    const std::int64_t len = probe.length;
    switch (form) {
        case FileForm::Text:
            if (len > 105) want = 104;
            else if (len > 57) want = 57;
            else if (len > 33) want = 32;
            break;
        case FileForm::Digits:
            if (len > 105) want = 105;
            else if (len > 33) want = 32;
            break;
        case FileForm::Binary:
            if (dropped && len > 105) want = 104;
            else if (dropped && len > 57) want = 56;
            if (len > 33) want = std::max<std::size_t>(want, 33);
            break;
    }
    if (want > 0) file.ReadExact(probe.bytes.data(), want);
    file.Close();
    return probe;
}

// The recognition of the form that the options name: nothing when the file is of that form,
// otherwise the message that says what it is (empty: end without a word).
std::optional<std::u16string> Refusal(const Probe& probe, FileForm form, bool dropped,
                                      const std::u16string& inputExtension) {
    const std::int64_t len = probe.length;
    if (len == 0) return u"Файл не содержит информации";
    switch (form) {
        case FileForm::Text:
            if (len <= 33) return u"Этот текстовый файл не зашифрован";
            if (probe.Has(FileForm::Binary))
                return u"Этот файл зашифрован, но не преобразован в текст\r\nвыключите флажок \"Текст\".";
            if (len > 105 && probe.Has(FileForm::Digits))
                return u"Этот файл зашифрован и преобразован в цифровой текст\r\nвключите флажок \"Цифра\".";
            if (!probe.Has(FileForm::Text)) return u"Этот текстовый файл не зашифрован";
            return std::nullopt;
        case FileForm::Digits:
            if (len <= 33) return u"Этот текстовый файл не зашифрован";
            if (probe.Has(FileForm::Binary))
                return u"Этот файл зашифрован, но не преобразован в цифровой текст\r\nвыключите флажок \"Цифра\".";
            if (len < 58) return u"Этот текстовый файл не зашифрован";
            if (probe.Has(FileForm::Text))
                return u"Этот файл зашифрован и преобразован в текст\r\nвключите флажок \"Текст\".";
            if (!probe.Has(FileForm::Digits)) return u"Этот текстовый файл не зашифрован";
            return std::nullopt;
        case FileForm::Binary:
            if (len <= 33) return u"Этот файл не зашифрован";
            if (!probe.Has(FileForm::Binary)) {
                if (dropped && len > 57 && inputExtension == u".txt" && probe.Has(FileForm::Text))
                    return u"Этот файл зашифрован и преобразован в текстовый файл, \r\nвключите флажок \"Текст\".";
                if (dropped && len > 105 && probe.Has(FileForm::Digits))
                    return u"Этот файл зашифрован и преобразован в цифровой текст\r\nвключите флажок \"Цифра\".";
                return u"Этот файл не зашифрован";
            }
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void DecryptFile(RunState& state, ICommandFrame& frame) {
    frame.SetKeyReadOnly(true);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);
    if (!KeyReady(state, frame)) return GiveUp(frame);

    // The input: the pending drop (taken only once the output is named), or the open dialog.
    const CommandOptions options = frame.Options();
    const bool fromDrop = state.DropPendingFor(DropAction::Decrypt);
    std::filesystem::path input;
    if (fromDrop) {
        input = state.DroppedPath;
    } else {
        const std::u16string filter = options.Text || options.Digits ? u"Текстовые файлы|*.txt|Текстовые файлы|*.TXT"
                                      : options.Format              ? u"Файлы.zor5|*.zor5"
                                                                    : u"Все файлы|*.*";
        const auto chosen = frame.OpenFileDialog(FileDialog::DecryptOpen, filter, std::filesystem::path());
        if (!chosen || !FileExists(*chosen)) return GiveUp(frame);
        input = *chosen;
    }
    const std::u16string inputExtension =
        AsciiLower(ExtensionOf(input).empty() ? u"" : u"." + ExtensionOf(input));
    const int strength = options.Strength;
    const FileForm form = options.Text ? FileForm::Text : options.Digits ? FileForm::Digits : FileForm::Binary;

    const Probe probe = ReadProbe(input, form, fromDrop);
    if (auto refusal = Refusal(probe, form, fromDrop, inputExtension)) return GiveUp(frame, *refusal);

    const std::filesystem::path baseName = form == FileForm::Binary ? BaseNameOf(input) : NameLessLastCharacters(input, 4);
    const StoredHeader header = ReadHeaderBlock(state.Key, DecodeHeaderBlock(form, probe.bytes.data()));
    const std::u16string suffix =
        RestoredSuffix(header, form, probe.bytes[static_cast<std::size_t>(HeaderLength(form) - 1)]);

    std::filesystem::path output;
    if (fromDrop) {
        state.TakeDrop();
        const std::filesystem::path folder = input.parent_path() / DecryptedFolderName(options);
        EnsureFolder(folder);
        output = folder / baseName;
    } else {
        const auto chosen = frame.SaveFileDialog(FileDialog::DecryptSave, u"Все файлы", baseName);
        if (!chosen) return GiveUp(frame);
        output = *chosen;
    }
    output += Utf16ToPath(suffix);

    if (FileExists(output) || FolderExists(output)) return GiveUp(frame, u"Файл с таким именем уже существует.");
    if (!KeyCheckMatches(state.Key, header.KeyCheck, StrengthCounts(strength))) {
        return GiveUp(frame, u"С этим кодом файл не дешифруется");
    }

    const BusyLook busyLook(frame);

    File in = File::OpenRead(input);
    const std::int64_t length = in.Size();
    if (length != probe.length) throw FileError(FileOp::Shrank, input, 0);
    File out = File::CreateNew(output);
    FileProgress progress(frame, length, UnitsPerByte(form));

    StopPoll poll(frame, StopPoll::kCipherLimit);
    const bool done =
        WriteDecrypted(in, length, form, out, state.Key, state.KeyIndex, strength, poll, progress);
    out.Close();
    in.Close();
    ReportFileRun(frame, done);
}

}  // namespace kelmora
