#include "MainWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "dialogs/HelpWindow.h"
#include "engine/SecretText.h"
#include "notepad/NotepadWindow.h"
#include "platform/CentreOnScreen.h"
#include "platform/ClickableLabel.h"
#include "platform/KeepAwake.h"
#include "platform/KeyState.h"
#include "platform/LegacyFont.h"
#include "platform/WindowThreadFrame.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

const QColor kAqua(0, 255, 255);
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kPurple(128, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

void Paint(QWidget* widget, const QColor& text, int pixelHeight) {
    widget->setFont(LegacyFont(pixelHeight));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

ClickableLabel* CommandLabel(QWidget* parent, const QString& caption, const QColor& colour,
                             int pixelHeight, const QString& hint = QString()) {
    auto* label = new ClickableLabel(caption, parent);
    Paint(label, colour, pixelHeight);
    if (!hint.isEmpty()) label->setToolTip(hint);
    return label;
}

}  // namespace

MainWindow::MainWindow(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(u"mainWindow"_s);
    setWindowTitle(u"Шифрование файлов 011"_s);
    setFont(LegacyFont(13));
    resize(520, 314);
    setMinimumSize(520, 314);
    setAcceptDrops(true);
    CreateControls();

    // The run state's start values, and the working folder of this moment.
    state_.NotepadOpen = false;
    state_.LastTextHasFile = false;
    state_.WipePasses = 2;
    state_.KeyFailed = false;
    state_.StartDir = std::filesystem::current_path();
    PlaceControls();
}

MainWindow::~MainWindow() {
    // The key material overwrites itself as the run state goes; the note text kept for
    // "Текст" is overwritten here. The cursor is given back.
    SecretText::Scrub(state_.LastText);
    if (busyCursor_) QGuiApplication::restoreOverrideCursor();
}

void MainWindow::CreateControls() {
    background_ = new QWidget(this);
    background_->setAutoFillBackground(true);
    QPalette aqua = background_->palette();
    aqua.setColor(QPalette::Window, kAqua);
    background_->setPalette(aqua);
    QWidget* p = background_;

    encryptFileLabel_ =
        CommandLabel(p, u"шифровать"_s, kNavy, 16, u"Перетаскивание файла Левая кн. "_s);
    decryptFileLabel_ =
        CommandLabel(p, u"дешифровать"_s, kNavy, 16, u"Перетаскивание файла Ctrl +  Левая кн.  "_s);
    encryptFolderLabel_ =
        CommandLabel(p, u"шифровать"_s, kNavy, 16, u"Перетаскивание папки Левая кн. "_s);
    decryptFolderLabel_ =
        CommandLabel(p, u"дешифровать"_s, kNavy, 16, u"Перетаскивание папки Ctrl +  Левая кн.  "_s);
    wipeFileLabel_ = CommandLabel(p, u"удалить файл"_s, kRed, 16,
                                  u"Перетаскивание файла кл.Shift + Левая кн."_s);
    wipeFolderLabel_ = CommandLabel(p, u"удалить папку"_s, kRed, 16,
                                    u"Перетаскивание папки кл.Shift + Левая кн."_s);
    keyHeading_ = new QLabel(u"КОД"_s, p);
    Paint(keyHeading_, Qt::black, 16);
    openKeyLabel_ = CommandLabel(p, u"открыть"_s, kPurple, 16, u"Открыть файл с кодом"_s);
    saveKeyLabel_ = CommandLabel(p, u"сохранить"_s, kPurple, 16, u"Сохранить файл с кодом"_s);
    hideKeyLabel_ = CommandLabel(p, u"скрыть"_s, kPurple, 16);
    showKeyLabel_ = CommandLabel(p, u"показать"_s, kPurple, 16);
    clearKeyLabel_ = CommandLabel(p, u"очистить"_s, kPurple, 16);
    notepadLabel_ = CommandLabel(p, u"блокнот"_s, kPurple, 16);
    helpLabel_ = CommandLabel(p, u"справка"_s, kMaroon, 16);
    closeLabel_ = CommandLabel(p, u"закрыть"_s, kRed, 16);
    doneStatus_ = CommandLabel(p, u"Всё! Готово"_s, kGreen, 24);
    fileWipedStatus_ = CommandLabel(p, u"Файл удалён"_s, kRed, 24);
    folderWipedStatus_ = CommandLabel(p, u"Папка удалена"_s, kRed, 24);
    for (ClickableLabel* status : {doneStatus_, fileWipedStatus_, folderWipedStatus_}) {
        status->setCursor(Qt::ArrowCursor);
        status->setAlignment(Qt::AlignCenter);
    }
    stopHint_ = new QLabel(u"Чтобы остановить процесс, жмите клавишу  F3"_s, p);
    Paint(stopHint_, Qt::black, 13);

    counterPanel_ = new QFrame(p);
    counterPanel_->setFrameShape(QFrame::NoFrame);
    totalCounter_ = new QLabel(counterPanel_);
    doneCounter_ = new QLabel(counterPanel_);
    for (QLabel* counter : {totalCounter_, doneCounter_}) {
        Paint(counter, Qt::black, 13);
        counter->resize(219, 18);
    }
    totalCounter_->move(8, 0);
    doneCounter_->move(8, 18);

    keyEdit_ = new QPlainTextEdit(p);
    keyEdit_->setFont(LegacyFont(13));
    keyEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keyEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in every other box of the window: a tab typed
    // into the key would be invisible there. Tabs still come in by paste and key files.
    keyEdit_->setTabChangesFocus(true);
    // Drops on the key box are the window's (see eventFilter).
    keyEdit_->installEventFilter(this);
    keyEdit_->viewport()->installEventFilter(this);

    progress_ = new QProgressBar(p);
    progress_->setTextVisible(false);
    progress_->setRange(0, 100);
    progress_->setValue(0);

    auto option = [p](const QString& caption, const QString& hint) {
        auto* box = new QCheckBox(caption, p);
        Paint(box, Qt::black, 13);
        box->setToolTip(hint);
        return box;
    };
    textOption_ = option(u"Текст"_s, u"Файл шифруется и преобразуется в текст"_s);
    folderOption_ = option(u"Папка"_s, u"Шифровать папку"_s);
    formatOption_ = option(u"Формат"_s, u"Изменение расширения файла "_s);
    digitsOption_ = option(u"Цифра"_s, u"Файл шифруется и преобразуется в цифровой текст"_s);
    formatOption_->setChecked(true);

    strengthButtons_ = new QButtonGroup(this);
    for (int strength = 0; strength <= 5; ++strength) {
        auto* button = new QRadioButton(QString::number(strength), p);
        button->setObjectName(u"strength"_s + QString::number(strength));
        Paint(button, Qt::black, 13);
        strengthButtons_->addButton(button, strength);
    }
    // Tab stops at the strength chosen, and the arrows go on from there: only the checked
    // button is a stop of Tab.
    for (QAbstractButton* button : strengthButtons_->buttons())
        button->setFocusPolicy(Qt::ClickFocus);
    connect(strengthButtons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        strengthButtons_->button(id)->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
    strengthButtons_->button(5)->setChecked(true);

    keepAwakeTimer_ = new QTimer(this);
    keepAwakeTimer_->setInterval(50000);
    keepAwakeTimer_->start();

    // Names for tests and accessibility: the controls' own.
    const std::pair<QObject*, QString> names[] = {
        {background_, u"background"_s},
        {encryptFileLabel_, u"encryptFileLabel"_s},
        {decryptFileLabel_, u"decryptFileLabel"_s},
        {encryptFolderLabel_, u"encryptFolderLabel"_s},
        {decryptFolderLabel_, u"decryptFolderLabel"_s},
        {wipeFileLabel_, u"wipeFileLabel"_s},
        {wipeFolderLabel_, u"wipeFolderLabel"_s},
        {keyHeading_, u"keyHeading"_s},
        {keyEdit_, u"keyEdit"_s},
        {openKeyLabel_, u"openKeyLabel"_s},
        {saveKeyLabel_, u"saveKeyLabel"_s},
        {hideKeyLabel_, u"hideKeyLabel"_s},
        {showKeyLabel_, u"showKeyLabel"_s},
        {clearKeyLabel_, u"clearKeyLabel"_s},
        {notepadLabel_, u"notepadLabel"_s},
        {helpLabel_, u"helpLabel"_s},
        {closeLabel_, u"closeLabel"_s},
        {doneStatus_, u"doneStatus"_s},
        {fileWipedStatus_, u"fileWipedStatus"_s},
        {folderWipedStatus_, u"folderWipedStatus"_s},
        {stopHint_, u"stopHint"_s},
        {counterPanel_, u"counterPanel"_s},
        {totalCounter_, u"totalCounter"_s},
        {doneCounter_, u"doneCounter"_s},
        {progress_, u"progress"_s},
        {textOption_, u"textOption"_s},
        {folderOption_, u"folderOption"_s},
        {formatOption_, u"formatOption"_s},
        {digitsOption_, u"digitsOption"_s},
        {strengthButtons_, u"strengthButtons"_s},
        {keepAwakeTimer_, u"keepAwakeTimer"_s},
    };
    for (const auto& [object, name] : names) object->setObjectName(name);

    // Start visibility.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             encryptFolderLabel_, decryptFolderLabel_, wipeFolderLabel_, showKeyLabel_, doneStatus_,
             fileWipedStatus_, folderWipedStatus_, stopHint_, counterPanel_}) {
        hidden->hide();
    }

    const std::pair<ClickableLabel*, void (MainWindow::*)()> handlers[] = {
        {encryptFileLabel_, &MainWindow::EncryptFileClicked},
        {decryptFileLabel_, &MainWindow::DecryptFileClicked},
        {encryptFolderLabel_, &MainWindow::EncryptFolderClicked},
        {decryptFolderLabel_, &MainWindow::DecryptFolderClicked},
        {wipeFileLabel_, &MainWindow::WipeFileClicked},
        {wipeFolderLabel_, &MainWindow::WipeFolderClicked},
        {openKeyLabel_, &MainWindow::OpenKeyFileClicked},
        {saveKeyLabel_, &MainWindow::SaveKeyFileClicked},
        {hideKeyLabel_, &MainWindow::HideKeyClicked},
        {showKeyLabel_, &MainWindow::ShowKeyClicked},
        {clearKeyLabel_, &MainWindow::ClearKeyClicked},
        {notepadLabel_, &MainWindow::NotepadClicked},
        {helpLabel_, &MainWindow::HelpClicked},
        {closeLabel_, &MainWindow::CloseClicked},
    };
    for (const auto& [label, handler] : handlers)
        connect(label, &ClickableLabel::clicked, this, handler);
    const std::pair<ClickableLabel*, StatusLabel> statuses[] = {
        {doneStatus_, StatusLabel::Done},
        {fileWipedStatus_, StatusLabel::FileWiped},
        {folderWipedStatus_, StatusLabel::FolderWiped},
    };
    for (const auto& [label, status] : statuses) {
        // An init-capture: clang before 16 cannot capture a structured binding by name.
        connect(label, &ClickableLabel::clicked, this,
                [this, status = status] { StatusClicked(status); });
    }
    connect(textOption_, &QCheckBox::clicked, this, &MainWindow::TextOptionClicked);
    connect(folderOption_, &QCheckBox::clicked, this, &MainWindow::FolderOptionClicked);
    connect(digitsOption_, &QCheckBox::clicked, this, &MainWindow::DigitsOptionClicked);
    connect(formatOption_, &QCheckBox::toggled, this,
            [this](bool checked) { liveFormat_.store(checked); });
    connect(keepAwakeTimer_, &QTimer::timeout, this, &MainWindow::KeepAwakeTick);

    // Tab goes through the window as a reader scans it: the status and the commands at the
    // top, the key box and its tools, the options and the strength at the bottom.
    const std::initializer_list<QWidget*> readingOrder = {doneStatus_,
                                                          fileWipedStatus_,
                                                          folderWipedStatus_,
                                                          encryptFileLabel_,
                                                          encryptFolderLabel_,
                                                          wipeFileLabel_,
                                                          wipeFolderLabel_,
                                                          decryptFileLabel_,
                                                          decryptFolderLabel_,
                                                          keyEdit_,
                                                          openKeyLabel_,
                                                          saveKeyLabel_,
                                                          hideKeyLabel_,
                                                          showKeyLabel_,
                                                          clearKeyLabel_,
                                                          notepadLabel_,
                                                          helpLabel_,
                                                          closeLabel_,
                                                          textOption_,
                                                          folderOption_,
                                                          formatOption_,
                                                          strengthButtons_->button(0),
                                                          strengthButtons_->button(1),
                                                          strengthButtons_->button(2),
                                                          strengthButtons_->button(3),
                                                          strengthButtons_->button(4),
                                                          strengthButtons_->button(5),
                                                          digitsOption_};
    for (auto it = readingOrder.begin(); it + 1 != readingOrder.end(); ++it)
        setTabOrder(*it, *(it + 1));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // The first cipher command prepares the key, which is typed first.
    keyEdit_->document()->setModified(true);
    keyEdit_->setFocus(Qt::OtherFocusReason);
    CentreOnScreen(this, nullptr);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The notepad closes first and may refuse: its text changed and the user keeps it.
    if (notepad_ && !runner_.Busy()) {
        notepad_->close();
        if (state_.NotepadOpen) {
            event->ignore();
            return;
        }
    }
    if (runner_.Busy()) {
        // A running command stops at its next block, as F3 would; then the window closes,
        // also when the command was the notepad's and did not come through RunCommand.
        closeRequested_ = true;
        event->ignore();
        CloseOnceIdle();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::RunCommand(CommandRunner::Command command) {
    const std::optional<CommandRequest> request = runner_.Begin(state_);
    if (!request) return;
    try {
        runner_.End(commandThread_.Run(command, *request, state_));
    } catch (...) {
        runner_.Fail(std::current_exception());
    }
}

void MainWindow::RunWork(const std::function<void(RunState&, ICommandFrame&)>& work) {
    // A press of F3 from before the command does not stop it.
    services_.keys.ForgetStopKeyPress();
    WindowThreadFrame frame(*this, this, &services_.keys);
    work_.Run(state_, [&](RunState& state) { work(state, frame); });
}

void MainWindow::CloseOnceIdle() {
    QTimer::singleShot(50, this, [this] {
        if (runner_.Busy()) return CloseOnceIdle();
        closeRequested_ = false;
        close();
    });
}

// A status label hides when clicked.
void MainWindow::StatusClicked(StatusLabel label) {
    SetStatusVisible(label, false);
}

void MainWindow::CloseClicked() {
    close();
}

void MainWindow::EncryptFileClicked() {
    RunCommand(EncryptFile);
}
void MainWindow::DecryptFileClicked() {
    RunCommand(DecryptFile);
}
void MainWindow::EncryptFolderClicked() {
    RunCommand(EncryptFolder);
}
void MainWindow::DecryptFolderClicked() {
    RunCommand(DecryptFolder);
}
void MainWindow::WipeFileClicked() {
    RunCommand(WipeFile);
}
void MainWindow::WipeFolderClicked() {
    RunCommand(WipeFolder);
}

void MainWindow::HelpClicked() {
    if (runner_.Busy()) return;
    (new HelpWindow(this, services_.openUrl ? UrlOpener(services_.openUrl) : DesktopUrlOpener()))
        ->exec();
}

void MainWindow::NotepadClicked() {
    if (runner_.Busy() || state_.NotepadOpen) return;
    HideStatusLabels(*this);
    auto* notepad =
        new NotepadWindow(state_, *this, *this, runner_, work_, services_.dialogs, this);
    notepad_ = notepad;
    notepad->show();
}

// Text and Digits exclude each other; Folder switches the labels between files and folders.
void MainWindow::TextOptionClicked() {
    if (textOption_->isChecked()) digitsOption_->setChecked(false);
}

void MainWindow::DigitsOptionClicked() {
    if (digitsOption_->isChecked()) textOption_->setChecked(false);
}

void MainWindow::FolderOptionClicked() {
    HideStatusLabels(*this);
    const bool folders = folderOption_->isChecked();
    encryptFileLabel_->setVisible(!folders);
    decryptFileLabel_->setVisible(!folders);
    wipeFileLabel_->setVisible(!folders);
    encryptFolderLabel_->setVisible(folders);
    decryptFolderLabel_->setVisible(folders);
    wipeFolderLabel_->setVisible(folders);
    textOption_->setChecked(false);
    digitsOption_->setChecked(false);
    textOption_->setEnabled(!folders);
    digitsOption_->setEnabled(!folders);
    counterPanel_->setVisible(folders);
}

void MainWindow::KeepAwakeTick() {
    services_.keepAwake.Tick();
}

}  // namespace kelmora
