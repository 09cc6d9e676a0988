#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "MainWindowCommands.h"
#include "commands/RunState.h"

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
// the run state that every command shares. Its commands run through MainWindowCommands,
// the only side of it they reach.
class MainWindow : public QWidget {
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
    bool CommandRunning() const { return commands_->Busy(); }
    // The drop that waits for the command of its action.
    const std::optional<PendingDrop>& Pending() const { return commands_->Runner().Pending(); }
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
    void CreateControls();
    void PlaceControls();
    // Closes the window as soon as no command runs any more.
    void CloseOnceIdle();

    Services services_;
    RunState state_;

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

    bool shownOnce_ = false;
    QPointer<QWidget> notepad_;
    // Made once the controls are: they are what it shows commands on.
    std::unique_ptr<MainWindowCommands> commands_;
};

}  // namespace kelmora
