#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "commands/RunState.h"
#include "platform/ClickableLabel.h"

class QUrl;

namespace kelmora {

class IDialogs;
class IKeyState;
class IKeepAwake;

// The main window: the key text, the options, the command labels, the status display and
// the run state that every command shares. Commands reach the window only through its
// ICommandFrame side.
class MainWindow : public QWidget, public ICommandFrame {
    Q_OBJECT
public:
    struct Services {
        IDialogs& dialogs;
        IKeyState& keys;
        IKeepAwake& keepAwake;
        std::function<void(const QUrl&)> openUrl;  // the help window's sites; empty: the desktop's
    };

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Prepares the key material from the key text.
    void Cod();
    RunState& State() { return state_; }
    bool CommandRunning() const { return runner_.Busy(); }
    // The one-at-a-time guard and general error handling that the notepad shares.
    CommandRunner& Runner() { return runner_; }
    ICommandFrame& Frame() { return *this; }
    IDialogs& Dialogs() { return services_.dialogs; }
    // The notepad window while one is open.
    QWidget* Notepad() const { return notepad_; }

    // The controls, named as the program's documents name them.
    QWidget* Panel1a;
    QLabel* Label1;
    ClickableLabel *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10;
    ClickableLabel *Label11, *Label12, *Label13, *Label14, *Label15, *Label16, *Label17, *Label18;
    QLabel *Label19, *Label20, *Label21;
    QFrame* Panel1;
    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5, *RadioButton6;
    QTimer* Timer1;

public slots:
    void Label2Click();
    void Label3Click();
    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Label7Click();
    void Label8Click();
    void Label9Click();
    void Label10Click();
    void Label11Click();
    void Label12Click();
    void Label13Click();
    void Label14Click();
    void Label15Click();
    void Label16Click();
    void Label17Click();
    void Label18Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void Memo1Click();
    void Timer1Timer();
    // A drop of `path` from the desktop, after the drop event has returned.
    void WMDropFiles(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ICommandFrame
    std::u16string KeyText() override;
    void SetKeyText(std::u16string_view text) override;
    bool KeyModified() override;
    void SetKeyModified(bool modified) override;
    void SetKeyReadOnly(bool readOnly) override;
    CommandOptions Options() override;
    void SetStatusVisible(StatusLabel label, bool visible) override;
    void SetCounters(std::u16string_view line1, std::u16string_view line2) override;
    void SetCounterPanelVisible(bool visible) override;
    void SetBusyCursor(bool busy) override;
    void SetStopHintVisible(bool visible) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void LetEventsThrough() override;
    bool StopKeyHeld() override;
    bool StopRequested() override;
    void Message(std::u16string_view text) override;
    std::optional<std::filesystem::path> OpenFileDialog(FileDialog dialog, std::u16string_view filter,
                                                        std::optional<std::filesystem::path> fileName) override;
    std::optional<std::filesystem::path> SaveFileDialog(FileDialog dialog, std::u16string_view filter,
                                                        std::optional<std::filesystem::path> fileName) override;
    std::optional<std::filesystem::path> BrowseFolder(std::u16string_view prompt,
                                                      const std::filesystem::path& preselect) override;
    WipeAnswer ConfirmWipe(const WipeQuestion& question) override;

    void CreateControls();
    void PlaceControls();
    // Runs a command through the one-at-a-time guard and the general error handling.
    void RunCommand(const std::function<void()>& command);
    // Closes the window as soon as no command runs any more.
    void CloseOnceIdle();
    QString DialogFileName(FileDialog dialog, const std::optional<std::filesystem::path>& fileName) const;

    Services services_;
    RunState state_;
    CommandRunner runner_{*this};
    QButtonGroup* strengthGroup_ = nullptr;
    std::map<FileDialog, QString> lastDialogNames_;
    QElapsedTimer sinceEvents_;
    bool shownOnce_ = false;
    bool busyCursor_ = false;
    bool closeRequested_ = false;
    QPointer<QWidget> notepad_;
};

}  // namespace kelmora
