#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>

#include "commands/CommandDisplay.h"
#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "commands/RunState.h"
#include "platform/CommandThread.h"
#include "platform/WorkThread.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QUrl;

namespace kelmora {

class ClickableLabel;
class IDialogs;
class IKeyState;
class IKeepAwake;

// The main window: the key text, the options, the command labels, the status display and
// the run state that every command shares. Commands reach the window only through its
// ICommandFrame side; its command runner sets it up and shows a command's report through
// its ICommandDisplay side.
class MainWindow : public QWidget, public ICommandFrame, public ICommandDisplay {
    Q_OBJECT

  public:
    struct Services {
        IDialogs& dialogs;
        IKeyState& keys;
        IKeepAwake& keepAwake;
        std::function<void(const QUrl&)> openUrl;  // the help window's sites; empty: the desktop's
        int treeJobs = 0;  // files of a folder run at work at once; 0: one per core
    };

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    RunState& State() { return state_; }
    bool CommandRunning() const { return runner_.Busy(); }
    // The drop that waits for the command of its action.
    const std::optional<PendingDrop>& Pending() const { return runner_.Pending(); }
    // The notepad window while one is open.
    QWidget* Notepad() const { return notepad_; }

  public Q_SLOTS:
    void EncryptFileClicked();
    void DecryptFileClicked();
    void EncryptFolderClicked();
    void DecryptFolderClicked();
    void WipeFileClicked();
    void WipeFolderClicked();
    void KeyEditClicked();
    void OpenKeyFileClicked();
    void SaveKeyFileClicked();
    void HideKeyClicked();
    void ShowKeyClicked();
    void ClearKeyClicked();
    void NotepadClicked();
    void HelpClicked();
    void CloseClicked();
    void StatusClicked(StatusLabel label);
    void TextOptionClicked();
    void FolderOptionClicked();
    void DigitsOptionClicked();
    void KeepAwakeTick();
    // A drop of `path` from the desktop, after the drop event has returned.
    void HandleDrop(const QString& path);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // ICommandDisplay
    std::u16string KeyText() override;
    void SetKeyText(std::u16string_view text) override;
    bool KeyModified() override;
    void SetKeyModified(bool modified) override;
    void SetKeyReadOnly(bool readOnly) override;
    CommandOptions Options() override;
    const std::atomic<bool>& LiveFormat() override { return liveFormat_; }
    void SetStatusVisible(StatusLabel label, bool visible) override;
    void SetCounters(std::u16string_view line1, std::u16string_view line2) override;
    void SetCounterPanelVisible(bool visible) override;
    void SetBusyCursor(bool busy) override;
    void SetStopHintVisible(bool visible) override;
    // ICommandFrame
    void WorkStarting() override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void LetEventsThrough() override;
    bool StopKeyHeld() override;
    bool StopRequested() override;
    void Message(std::u16string_view text) override;
    std::optional<std::filesystem::path> OpenFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> fileName) override;
    std::optional<std::filesystem::path> SaveFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> fileName) override;
    std::optional<std::filesystem::path> BrowseFolder(
        std::u16string_view prompt, const std::filesystem::path& preselect) override;
    WipeAnswer ConfirmWipe(const WipeQuestion& question) override;

    void CreateControls();
    void PlaceControls();
    // Runs a file, folder or wipe command through the one-at-a-time guard and the general
    // error handling, its work on a thread of its own while the window goes on handling its
    // events.
    void RunCommand(CommandRunner::Command command);
    // Runs `work` the same way, on the run state and a frame that reaches the window from
    // the work's thread.
    void RunWork(const std::function<void(RunState&, ICommandFrame&)>& work);
    // Closes the window as soon as no command runs any more.
    void CloseOnceIdle();
    QString DialogFileName(FileDialog dialog,
                           const std::optional<std::filesystem::path>& fileName) const;

    Services services_;
    RunState state_;
    CommandRunner runner_{*this};
    BackgroundWork work_;
    CommandThread commandThread_{*this, this, services_.keys, work_};

    QWidget* background_;
    ClickableLabel* encryptFileLabel_;
    ClickableLabel* decryptFileLabel_;
    ClickableLabel* encryptFolderLabel_;
    ClickableLabel* decryptFolderLabel_;
    ClickableLabel* wipeFileLabel_;
    ClickableLabel* wipeFolderLabel_;
    QLabel* keyHeading_;
    QPlainTextEdit* keyEdit_;
    ClickableLabel* openKeyLabel_;
    ClickableLabel* saveKeyLabel_;
    ClickableLabel* hideKeyLabel_;
    ClickableLabel* showKeyLabel_;
    ClickableLabel* clearKeyLabel_;
    ClickableLabel* notepadLabel_;
    ClickableLabel* helpLabel_;
    ClickableLabel* closeLabel_;
    ClickableLabel* doneStatus_;
    ClickableLabel* fileWipedStatus_;
    ClickableLabel* folderWipedStatus_;
    QLabel* stopHint_;
    QFrame* counterPanel_;
    QLabel* totalCounter_;
    QLabel* doneCounter_;
    QProgressBar* progress_;
    QCheckBox* textOption_;
    QCheckBox* folderOption_;
    QCheckBox* formatOption_;
    QCheckBox* digitsOption_;
    QButtonGroup* strengthButtons_;  // id: the strength
    QTimer* keepAwakeTimer_;

    std::map<FileDialog, QString> lastDialogNames_;
    QElapsedTimer sinceEvents_;
    bool shownOnce_ = false;
    bool busyCursor_ = false;
    // Asked by the running command's work, on its own thread.
    std::atomic<bool> closeRequested_ = false;
    // "Формат" as the check box shows it, for a folder run's next file.
    std::atomic<bool> liveFormat_ = true;
    QPointer<QWidget> notepad_;
};

}  // namespace kelmora
