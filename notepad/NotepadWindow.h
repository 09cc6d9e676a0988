#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "commands/NoteCommands.h"
#include "commands/RunState.h"

class QLabel;
class QPlainTextEdit;

namespace kelmora {

class ClickableLabel;
class IDialogs;
class IWorkThread;
class StripPanel;

// What the notepad remembers for the whole run, outside any one window: the window size
// (outer, in pixels) and the maximised flag that the last window read from the settings
// file. All 0 when the program starts.
struct NotepadRunMemory {
    int IniWidth = 0;
    int IniHeight = 0;
    int IniMaximized = 0;
};
NotepadRunMemory& NotepadMemory();

// The notepad: a modeless window beside the main window holding one note, stored only
// encrypted with the main window's key and strength. Its look and size live in the settings
// file of the start folder. Saves and opens run one at a time with the main window's
// commands; while one runs the window does not close. The storage commands themselves are
// the note commands; the window gathers what they need and shows what they did, and their
// work runs where the main window's commands run theirs.
class NotepadWindow : public QWidget, public INoteWindow {
    Q_OBJECT

  public:
    NotepadWindow(RunState& state, ICommandDisplay& mainDisplay, ICommandFrame& mainFrame,
                  CommandRunner& runner, IWorkThread& work, IDialogs& dialogs, QWidget* owner);

    // The note file that "Сохранить" overwrites; empty for none.
    const std::filesystem::path& CurrentFile() const { return currentFile_; }
    // 0: no wrapping, both scroll bars; 1: lines wrap, vertical scroll bar only.
    std::uint8_t WrapState() const { return wrapState_; }

  public Q_SLOTS:
    void OpenClicked();        // "Открыть"
    void SaveClicked();        // "Сохранить"
    void SaveAsClicked();      // "Сохранить как"
    void FontClicked();        // "Шрифт"
    void ColourClicked();      // "Цвет"
    void WrapClicked();        // "Перенос"
    void SelectAllClicked();   // "Выделить текст"
    void LastFileClicked();    // "Файл"
    void LastTextClicked();    // "Текст"
    void SavedLabelClicked();  // "ТЕКСТ СОХРАНЁН"

  protected:
    // The close sequence: the question about changed text, the size, the text kept for "Текст".
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // INoteWindow
    std::optional<std::filesystem::path> NoteSaveDialog(std::u16string_view filter) override;
    std::optional<std::filesystem::path> NoteOpenDialog(std::u16string_view filter) override;
    void NoteMessage(std::u16string_view text) override;
    void NoteSaved() override;
    void ShowNote(std::u16string_view text, const std::filesystem::path& file) override;

    void CreateControls();
    void PlaceControls();
    void ApplySettings();
    void SetWrapped(bool wrapped);
    void WriteSizeAtClosing();
    bool MemoHoldsText() const;
    void SettingsNotWritten();
    // Outer size of the window as the settings file keeps it.
    QSize OuterSize() const;
    void SetOuterSize(int width, int height);

    // A note command's work, on the run state, the main window's frame and the notepad it
    // is given.
    using Storage = std::function<void(const CommandRequest&, RunState&, ICommandFrame&,
                                       INoteWindow&, CommandReport&)>;

    // The one save and the one open: the text as it is now, to the current file or a new one.
    // False when a file error ended it (already reported); while another command runs they
    // are refused and change nothing.
    bool Save(bool toCurrentFile);
    bool Open(const std::optional<std::filesystem::path>& given);
    // Runs a storage command through the main window's one-at-a-time guard; false when it
    // ended with a file error (already reported).
    bool RunStorage(const Storage& command);

    RunState& state_;
    ICommandDisplay& mainDisplay_;
    ICommandFrame& mainFrame_;
    CommandRunner& runner_;
    IWorkThread& work_;
    IDialogs& dialogs_;

    StripPanel* strip_;
    StripPanel* openPanel_;
    StripPanel* savePanel_;
    StripPanel* saveAsPanel_;
    StripPanel* fontPanel_;
    StripPanel* colourPanel_;
    StripPanel* wrapPanel_;
    StripPanel* selectAllPanel_;
    StripPanel* lastFilePanel_;
    StripPanel* lastTextPanel_;
    std::vector<std::pair<StripPanel*, QRect>> stripDesign_;  // each panel where it was drawn
    QPlainTextEdit* noteEdit_;
    QLabel* fileNameLabel_;
    ClickableLabel* savedLabel_;

    std::filesystem::path currentFile_;
    std::optional<std::filesystem::path> lastFilePath_;  // found by an earlier "Файл"
    QString lastOpenName_;                               // the open dialog's last choice
    int savedRevision_ = 0;     // the text's revision that the running save writes
    bool noteWritten_ = false;  // the running save has written its note
    std::uint8_t wrapState_ = 0;
    bool shownOnce_ = false;
};

}  // namespace kelmora
