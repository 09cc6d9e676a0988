#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "commands/RunState.h"
#include "notepad/StripPanel.h"
#include "platform/ClickableLabel.h"

namespace kelmora {

class IDialogs;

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
// commands; while one runs the window does not close.
class NotepadWindow : public QWidget {
    Q_OBJECT
  public:
    NotepadWindow(RunState& state, ICommandFrame& mainFrame, CommandRunner& runner, IDialogs& dialogs,
           QWidget* owner);

    // The controls, named as the program's documents name them.
    QPlainTextEdit* Memo1;
    QLabel* Label3;
    ClickableLabel* Label4;
    StripPanel *p1, *p2, *p3, *p4, *p5, *p6, *p7, *p8, *p9, *p10;

    // The note file that "Сохранить" overwrites; empty for none.
    const std::filesystem::path& CurrentFile() const { return currentFile_; }
    // 0: no wrapping, both scroll bars; 1: lines wrap, vertical scroll bar only.
    std::uint8_t WrapState() const { return wrapState_; }

  public slots:
    void p4Click();  // "Сохранить как"
    void p2Click();  // "Открыть"
    void p3Click();  // "Сохранить"
    void p5Click();  // "Шрифт"
    void p6Click();  // "Перенос"
    void p7Click();  // "Выделить текст"
    void Label4Click();
    void p8Click();   // "Цвет"
    void p9Click();   // "Файл"
    void p10Click();  // "Текст"

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void PlaceControls();
    void FormCreate();
    void ApplySettings();
    void SetWrapped(bool wrapped);
    void WriteSizeAtClosing();
    bool MemoHoldsText() const;
    QString MemoText() const;
    void SettingsNotWritten();
    // Outer size of the window as the settings file keeps it.
    QSize OuterSize() const;
    void SetOuterSize(int width, int height);

    // The one save routine and the one open routine.
    void SaveRoutine(bool toCurrentFile);
    void OpenRoutine(const std::optional<std::filesystem::path>& given);
    // Runs a storage command through the main window's one-at-a-time guard; false when it
    // ended with a file error (already reported).
    bool RunStorage(const std::function<void()>& command);

    RunState& state_;
    ICommandFrame& mainFrame_;
    CommandRunner& runner_;
    IDialogs& dialogs_;
    std::filesystem::path currentFile_;
    std::optional<std::filesystem::path> lastFilePath_;  // read by an earlier "Файл"
    QString lastOpenName_;                               // the open dialog's last choice
    std::uint8_t wrapState_ = 0;
    bool shownOnce_ = false;
};

}  // namespace kelmora
