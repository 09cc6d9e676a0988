/*
 * Loads the key text from a file picked in a dialog, or saves it to a new one, handing the outcome
 * back in a report. A cancelled dialog returns that report unchanged.
 */
#include "KeyFileCommands.h"

#include <string>

#include "BusyCursor.h"
#include "cipher/SecureZero.h"
#include "engine/KeyFileText.h"
#include "engine/SecretText.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "texts/WindowTexts.h"

namespace kelmora {

CommandReport OpenKeyFile(ICommandFrame& frame) {
    CommandReport report;
    const auto chosen = frame.OpenFileDialog(FileDialog::KeyOpen, kKeyFileFilter, std::nullopt);
    if (!chosen) return report;
    // A name without a file skips the read: KeyTextChanged is still set, with NewKeyText left
    // empty.
    if (FileExists(*chosen)) {
        const BusyCursor busy(frame);
        report.NewKeyText.emplace(ReadKeyFile(*chosen));
    }
    report.KeyTextChanged = true;
    return report;
}

CommandReport SaveKeyFile(const SecretText& keyText, ICommandFrame& frame) {
    CommandReport report;
    auto chosen =
        frame.SaveFileDialog(FileDialog::KeySave, kKeyFileFilter, std::filesystem::path());
    if (!chosen) return report;
    // The save dialog's default extension: a name typed without one gets ".txt".
    if (ExtensionOf(*chosen).empty() && chosen->filename().native().back() != '.')
        *chosen += ".txt";
    // Checked after the extension is added: typing "key" is refused when key.txt exists.
    if (FileExists(*chosen) || FolderExists(*chosen)) {
        report.Tell(kNameTakenText);
        return report;
    }
    const BusyCursor busy(frame);
    std::string bytes = EncodeKeyFile(keyText.view());
    // Wipes the encoded key on every way out, a throwing create or write included.
    const ZeroOnExit zeroBytes(bytes);
    File file = File::CreateNew(*chosen, /*ownerOnly=*/true);
    file.WriteAll(bytes.data(), bytes.size());
    file.Close();
    return report;
}

}  // namespace kelmora
