#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "DropDispatch.h"
#include "KeyEditor.h"
#include "MainWindowCommands.h"
#include "MainWindowControls.h"
#include "commands/RunState.h"

class QTimer;
class QUrl;

namespace kelmora {

class IDialogs;
class IKeyState;
class IKeepAwake;

// The main window: its controls, the handlers of its command labels and options, and the
// run state that every command shares. The key box's tools are the KeyEditor's, drops the
// DropDispatch's; every command runs through MainWindowCommands, the only side of the
// window a command reaches.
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

    // What lives between commands, for a look from outside; only commands change it.
    const RunState& State() const { return state_; }
    bool CommandRunning() const { return commands_.Busy(); }
    // The drop that waits for the command of its action.
    const std::optional<PendingDrop>& Pending() const { return commands_.Runner().Pending(); }
    // The notepad window while one is open.
    QWidget* Notepad() const { return notepad_; }

  public Q_SLOTS:
    void EncryptFileClicked();
    void DecryptFileClicked();
    void EncryptFolderClicked();
    void DecryptFolderClicked();
    void WipeFileClicked();
    void WipeFolderClicked();
    void NotepadClicked();
    void HelpClicked();
    void CloseClicked();
    void StatusClicked(StatusLabel label);
    void TextOptionClicked();
    void FolderOptionClicked();
    void DigitsOptionClicked();
    void KeepAwakeTick();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ConnectControls();
    // Closes the window as soon as no command runs any more.
    void CloseOnceIdle();

    Services services_;
    RunState state_;
    MainWindowControls controls_;
    QTimer* keepAwakeTimer_;
    bool shownOnce_ = false;
    QPointer<QWidget> notepad_;
    MainWindowCommands commands_;
    KeyEditor keyEditor_;
    DropDispatch drops_;
};

}  // namespace kelmora
