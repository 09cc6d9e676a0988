#include "KeyFileCommands.h"

#include <string>

#include "FileIo.h"
#include "FileNames.h"
#include "KeyFileText.h"
#include "SecretText.h"

namespace kelmora {

namespace {
constexpr std::u16string_view kKeyFileFilter = u"Текстовые файлы|*.txt|Текстовые файлы|*.TXT";

// Restores the normal cursor however the file work ends.
struct BusyCursor {
    ICommandFrame& frame;
    explicit BusyCursor(ICommandFrame& f) : frame(f) { frame.SetBusyCursor(true); }
    ~BusyCursor() { frame.SetBusyCursor(false); }
};
}  // namespace

void OpenKeyFile(ICommandFrame& frame) {
    HideStatusLabels(frame);
    const auto chosen = frame.OpenFileDialog(TFileDialog::KeyOpen, kKeyFileFilter, std::nullopt);
    if (!chosen) return;
    if (FileExists(*chosen)) {
        BusyCursor busy(frame);
        TFile file = TFile::OpenRead(*chosen);
        std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
        file.ReadExact(bytes.data(), bytes.size());
        file.Close();
        TSecretText text(DecodeKeyFile(bytes));
        std::fill(bytes.begin(), bytes.end(), '\0');
        frame.SetKeyText(text.view());
    }
    frame.SetKeyModified(true);
}

void SaveKeyFile(ICommandFrame& frame) {
    HideStatusLabels(frame);
    auto chosen = frame.SaveFileDialog(TFileDialog::KeySave, kKeyFileFilter, std::filesystem::path());
    if (!chosen) return;
    // The save dialog's default extension: a name typed without one gets ".txt".
    if (ExtensionOf(*chosen).empty() && chosen->filename().native().back() != '.') *chosen += ".txt";
    if (FileExists(*chosen) || FolderExists(*chosen)) {
        frame.Message(u"Файл с таким именем  уже существует. Замените имя файла");
        return;
    }
    BusyCursor busy(frame);
    TSecretText text(frame.KeyText());
    std::string bytes = EncodeKeyFile(text.view());
    TFile file = TFile::CreateNew(*chosen, /*ownerOnly=*/true);
    file.WriteAll(bytes.data(), bytes.size());
    std::fill(bytes.begin(), bytes.end(), '\0');
    file.Close();
}

}  // namespace kelmora
