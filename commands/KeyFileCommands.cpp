#include "KeyFileCommands.h"

#include <string>

#include "cipher/SecureZero.h"
#include "engine/KeyFileText.h"
#include "engine/SecretText.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "texts/WindowTexts.h"

namespace kelmora {

namespace {
// Restores the normal cursor however the file work ends.
struct BusyCursor {
    ICommandFrame& frame;
    explicit BusyCursor(ICommandFrame& f) : frame(f) { frame.SetBusyCursor(true); }
    ~BusyCursor() { frame.SetBusyCursor(false); }
};
}  // namespace

void OpenKeyFile(ICommandFrame& frame) {
    HideStatusLabels(frame);
    const auto chosen = frame.OpenFileDialog(FileDialog::KeyOpen, kKeyFileFilter, std::nullopt);
    if (!chosen) return;
    if (FileExists(*chosen)) {
        BusyCursor busy(frame);
        const SecretText text = ReadKeyFile(*chosen);
        frame.SetKeyText(text.view());
    }
    frame.SetKeyModified(true);
}

void SaveKeyFile(ICommandFrame& frame) {
    HideStatusLabels(frame);
    auto chosen =
        frame.SaveFileDialog(FileDialog::KeySave, kKeyFileFilter, std::filesystem::path());
    if (!chosen) return;
    // The save dialog's default extension: a name typed without one gets ".txt".
    if (ExtensionOf(*chosen).empty() && chosen->filename().native().back() != '.')
        *chosen += ".txt";
    if (FileExists(*chosen) || FolderExists(*chosen)) {
        frame.Message(kNameTakenText);
        return;
    }
    BusyCursor busy(frame);
    SecretText text(frame.KeyText());
    std::string bytes = EncodeKeyFile(text.view());
    const ZeroOnExit zeroBytes(bytes);
    File file = File::CreateNew(*chosen, /*ownerOnly=*/true);
    file.WriteAll(bytes.data(), bytes.size());
    file.Close();
}

}  // namespace kelmora
