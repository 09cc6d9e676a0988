#pragma once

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

// Everything a long command needs from the window, and nothing more: the commands know no
// widget. Filters are given as "caption|pattern|caption|pattern"; a caption without a
// pattern stands alone.
class ICommandFrame : public IRunProgress {
  public:
    // The key box: its text with CR LF line breaks, its modified and read-only marks.
    virtual std::u16string KeyText() = 0;
    virtual void SetKeyText(std::u16string_view text) = 0;
    virtual bool KeyModified() = 0;
    virtual void SetKeyModified(bool modified) = 0;
    virtual void SetKeyReadOnly(bool readOnly) = 0;

    virtual CommandOptions Options() = 0;

    // Status display: the three status labels and the counter panel with its two lines.
    virtual void SetStatusVisible(StatusLabel label, bool visible) = 0;
    virtual void SetCounters(std::u16string_view line1, std::u16string_view line2) = 0;
    virtual void SetCounterPanelVisible(bool visible) = 0;

    // Busy look.
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void SetStopHintVisible(bool visible) = 0;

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

// Hides the three status labels.
inline void HideStatusLabels(ICommandFrame& frame) {
    frame.SetStatusVisible(StatusLabel::Done, false);
    frame.SetStatusVisible(StatusLabel::FileWiped, false);
    frame.SetStatusVisible(StatusLabel::FolderWiped, false);
}

}  // namespace kelmora
