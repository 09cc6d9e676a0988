#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/RunProgress.h"

namespace kelmora {

// The status labels of the main window.
enum class StatusLabel {
    Done,
    FileWiped,
    FolderWiped
};  // "Всё! Готово", "Файл удалён", "Папка удалена"

// The main window's file dialogs; each keeps its own last choice.
enum class FileDialog {
    EncryptOpen,
    EncryptSave,
    DecryptOpen,
    DecryptSave,
    KeyOpen,
    KeySave,
    WipeOpen
};

// The options and the strength as the controls show them now.
struct CommandOptions {
    bool Text = false;    // "Текст"
    bool Folder = false;  // "Папка"
    bool Format = true;   // "Формат"
    bool Digits = false;  // "Цифра"
    int Strength = 5;     // "0" to "5"
    int Jobs = 0;         // files of a folder run at work at once; 0: one per core
};

// The question of the wipe confirmation dialog, and its answer.
struct WipeQuestion {
    std::u16string Text;  // "<question>" CR LF "\"<name>\" ?"
    bool Folder = false;  // the title names a folder rather than a file
    int Passes = 2;       // the pass count checked when the dialog shows
};
struct WipeAnswer {
    bool Confirmed = false;  // "Да"; every other way of closing is no
    int Passes = 2;          // the pass count checked at the end, kept whatever the answer
};

// What a command asks of the window while it runs, and nothing more: its dialogs, a message
// between two of them, the hourglass while a key is prepared, and the engine's progress. The
// commands know no widget; what the window shows at a command's start and end is its own
// (ICommandDisplay). Filters are given as "caption|pattern|caption|pattern"; a caption
// without a pattern stands alone.
class ICommandFrame : public IRunProgress {
  public:
    virtual void SetBusyCursor(bool busy) = 0;

    // A modal message box with one OK button.
    virtual void Message(std::u16string_view text) = 0;
    // File dialogs. `fileName` is the name proposed; without one the dialog proposes the
    // name it returned last.
    virtual std::optional<std::filesystem::path> OpenFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> fileName) = 0;
    virtual std::optional<std::filesystem::path> SaveFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> fileName) = 0;
    virtual std::optional<std::filesystem::path> BrowseFolder(
        std::u16string_view prompt, const std::filesystem::path& preselect) = 0;
    // The wipe confirmation dialog, shown modally.
    virtual WipeAnswer ConfirmWipe(const WipeQuestion& question) = 0;
};

}  // namespace kelmora
