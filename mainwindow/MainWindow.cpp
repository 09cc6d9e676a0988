#include "MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "engine/SecretText.h"
#include "commands/WipeCommands.h"
#include "dialogs/HelpWindow.h"
#include "notepad/NotepadWindow.h"
#include "platform/KeepAwake.h"
#include "platform/LegacyFont.h"
#include "platform/PathText.h"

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

ClickableLabel* CommandLabel(QWidget* parent, const char16_t* caption, const QColor& colour, int pixelHeight,
                              const char16_t* hint = nullptr) {
    auto* label = new ClickableLabel(QString::fromUtf16(caption), parent);
    Paint(label, colour, pixelHeight);
    if (hint) label->setToolTip(QString::fromUtf16(hint));
    return label;
}

}  // namespace

MainWindow::MainWindow(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    setWindowTitle(QStringLiteral("Шифрование файлов 011"));
    setFont(LegacyFont(13));
    resize(520, 314);
    setMinimumSize(520, 314);
    setAcceptDrops(true);
    CreateControls();

    // FormCreate: the run state's start values, and the working folder of this moment.
    state_.NotepadOpen = false;
    state_.LastTextHasFile = false;
    state_.WipePasses = 2;
    state_.FromDrop = false;
    state_.DropAction = DropAction::None;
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
    Panel1a = new QWidget(this);
    Panel1a->setObjectName(QStringLiteral("Panel1a"));
    Panel1a->setAutoFillBackground(true);
    QPalette aqua = Panel1a->palette();
    aqua.setColor(QPalette::Window, kAqua);
    Panel1a->setPalette(aqua);
    QWidget* p = Panel1a;

    Label4 = CommandLabel(p, u"шифровать", kNavy, 16, u"Перетаскивание файла Левая кн. ");
    Label5 = CommandLabel(p, u"дешифровать", kNavy, 16, u"Перетаскивание файла Ctrl +  Левая кн.  ");
    Label15 = CommandLabel(p, u"шифровать", kNavy, 16, u"Перетаскивание папки Левая кн. ");
    Label16 = CommandLabel(p, u"дешифровать", kNavy, 16, u"Перетаскивание папки Ctrl +  Левая кн.  ");
    Label12 = CommandLabel(p, u"удалить файл", kRed, 16, u"Перетаскивание файла кл.Shift + Левая кн.");
    Label14 = CommandLabel(p, u"удалить папку", kRed, 16, u"Перетаскивание папки кл.Shift + Левая кн.");
    Label1 = new QLabel(QStringLiteral("КОД"), p);
    Paint(Label1, Qt::black, 16);
    Label6 = CommandLabel(p, u"открыть", kPurple, 16, u"Открыть файл с кодом");
    Label7 = CommandLabel(p, u"сохранить", kPurple, 16, u"Сохранить файл с кодом");
    Label9 = CommandLabel(p, u"скрыть", kPurple, 16);
    Label8 = CommandLabel(p, u"показать", kPurple, 16);
    Label10 = CommandLabel(p, u"очистить", kPurple, 16);
    Label18 = CommandLabel(p, u"блокнот", kPurple, 16);
    Label11 = CommandLabel(p, u"справка", kMaroon, 16);
    Label3 = CommandLabel(p, u"закрыть", kRed, 16);
    Label2 = CommandLabel(p, u"Всё! Готово", kGreen, 24);
    Label13 = CommandLabel(p, u"Файл удалён", kRed, 24);
    Label17 = CommandLabel(p, u"Папка удалена", kRed, 24);
    for (ClickableLabel* status : {Label2, Label13, Label17}) {
        status->setCursor(Qt::ArrowCursor);
        status->setAlignment(Qt::AlignCenter);
    }
    Label21 = new QLabel(QStringLiteral("Чтобы остановить процесс, жмите клавишу  F3"), p);
    Paint(Label21, Qt::black, 13);

    Panel1 = new QFrame(p);
    Panel1->setFrameShape(QFrame::NoFrame);
    Label19 = new QLabel(Panel1);
    Label20 = new QLabel(Panel1);
    for (QLabel* counter : {Label19, Label20}) {
        Paint(counter, Qt::black, 13);
        counter->resize(219, 18);
    }
    Label19->move(8, 0);
    Label20->move(8, 18);

    Memo1 = new QPlainTextEdit(p);
    Memo1->setFont(LegacyFont(13));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->viewport()->installEventFilter(this);

    ProgressBar1 = new QProgressBar(p);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    auto option = [p](const char16_t* caption, const char16_t* hint) {
        auto* box = new QCheckBox(QString::fromUtf16(caption), p);
        Paint(box, Qt::black, 13);
        if (hint) box->setToolTip(QString::fromUtf16(hint));
        return box;
    };
    CheckBox1 = option(u"Текст", u"Файл шифруется и преобразуется в текст");
    CheckBox2 = option(u"Папка", u"Шифровать папку");
    CheckBox3 = option(u"Формат", u"Изменение расширения файла ");
    CheckBox4 = option(u"Цифра", u"Файл шифруется и преобразуется в цифровой текст");
    CheckBox3->setChecked(true);

    strengthGroup_ = new QButtonGroup(this);
    auto strength = [this, p](const char16_t* caption, int id) {
        auto* button = new QRadioButton(QString::fromUtf16(caption), p);
        Paint(button, Qt::black, 13);
        strengthGroup_->addButton(button, id);
        return button;
    };
    RadioButton6 = strength(u"0", 0);
    RadioButton1 = strength(u"1", 1);
    RadioButton2 = strength(u"2", 2);
    RadioButton3 = strength(u"3", 3);
    RadioButton4 = strength(u"4", 4);
    RadioButton5 = strength(u"5", 5);
    RadioButton5->setChecked(true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(50000);
    Timer1->start();

    // Names for tests and accessibility: the controls' own.
    const std::pair<QObject*, const char*> names[] = {
        {Label1, "Label1"},   {Label2, "Label2"},   {Label3, "Label3"},   {Label4, "Label4"},   {Label5, "Label5"},
        {Label6, "Label6"},   {Label7, "Label7"},   {Label8, "Label8"},   {Label9, "Label9"},   {Label10, "Label10"},
        {Label11, "Label11"}, {Label12, "Label12"}, {Label13, "Label13"}, {Label14, "Label14"}, {Label15, "Label15"},
        {Label16, "Label16"}, {Label17, "Label17"}, {Label18, "Label18"}, {Label19, "Label19"}, {Label20, "Label20"},
        {Label21, "Label21"}, {Panel1, "Panel1"},   {Memo1, "Memo1"},     {ProgressBar1, "ProgressBar1"},
        {CheckBox1, "CheckBox1"}, {CheckBox2, "CheckBox2"}, {CheckBox3, "CheckBox3"}, {CheckBox4, "CheckBox4"},
        {RadioButton1, "RadioButton1"}, {RadioButton2, "RadioButton2"}, {RadioButton3, "RadioButton3"},
        {RadioButton4, "RadioButton4"}, {RadioButton5, "RadioButton5"}, {RadioButton6, "RadioButton6"},
        {Timer1, "Timer1"},
    };
    for (const auto& [object, name] : names) object->setObjectName(QString::fromLatin1(name));

    // Start visibility.
    for (QWidget* hidden : {static_cast<QWidget*>(Label15), static_cast<QWidget*>(Label16),
                            static_cast<QWidget*>(Label14), static_cast<QWidget*>(Label8),
                            static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label13),
                            static_cast<QWidget*>(Label17), static_cast<QWidget*>(Label21),
                            static_cast<QWidget*>(Panel1)}) {
        hidden->hide();
    }

    const std::pair<ClickableLabel*, void (MainWindow::*)()> handlers[] = {
        {Label2, &MainWindow::Label2Click},   {Label3, &MainWindow::Label3Click},   {Label4, &MainWindow::Label4Click},
        {Label5, &MainWindow::Label5Click},   {Label6, &MainWindow::Label6Click},   {Label7, &MainWindow::Label7Click},
        {Label8, &MainWindow::Label8Click},   {Label9, &MainWindow::Label9Click},   {Label10, &MainWindow::Label10Click},
        {Label11, &MainWindow::Label11Click}, {Label12, &MainWindow::Label12Click}, {Label13, &MainWindow::Label13Click},
        {Label14, &MainWindow::Label14Click}, {Label15, &MainWindow::Label15Click}, {Label16, &MainWindow::Label16Click},
        {Label17, &MainWindow::Label17Click}, {Label18, &MainWindow::Label18Click},
    };
    for (const auto& [label, handler] : handlers) connect(label, &ClickableLabel::clicked, this, handler);
    connect(CheckBox1, &QCheckBox::clicked, this, &MainWindow::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &MainWindow::CheckBox2Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &MainWindow::CheckBox4Click);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // FormShow: the first cipher command prepares the key.
    Memo1->document()->setModified(true);
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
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

void MainWindow::RunCommand(const std::function<void()>& command) { runner_.Run(command); }

void MainWindow::CloseOnceIdle() {
    QTimer::singleShot(50, this, [this] {
        if (runner_.Busy()) return CloseOnceIdle();
        closeRequested_ = false;
        close();
    });
}

// Status labels hide when clicked.
void MainWindow::Label2Click() { Label2->hide(); }
void MainWindow::Label13Click() { Label13->hide(); }
void MainWindow::Label17Click() { Label17->hide(); }

void MainWindow::Label3Click() { close(); }

void MainWindow::Label4Click() {
    RunCommand([this] { EncryptFile(state_, *this); });
}
void MainWindow::Label5Click() {
    RunCommand([this] { DecryptFile(state_, *this); });
}
void MainWindow::Label15Click() {
    RunCommand([this] { EncryptFolder(state_, *this); });
}
void MainWindow::Label16Click() {
    RunCommand([this] { DecryptFolder(state_, *this); });
}
void MainWindow::Label12Click() {
    RunCommand([this] { WipeFile(state_, *this); });
}
void MainWindow::Label14Click() {
    RunCommand([this] { WipeFolder(state_, *this); });
}

void MainWindow::Label11Click() {
    if (runner_.Busy()) return;
    (new HelpWindow(this, services_.openUrl ? UrlOpener(services_.openUrl) : DesktopUrlOpener()))->exec();
}

void MainWindow::Label18Click() {
    if (runner_.Busy() || state_.NotepadOpen) return;
    HideStatusLabels(*this);
    auto* notepad = new NotepadWindow(state_, *this, runner_, services_.dialogs, this);
    notepad_ = notepad;
    notepad->show();
}

// Text and Digits exclude each other; Folder switches the labels between files and folders.
void MainWindow::CheckBox1Click() {
    if (CheckBox1->isChecked()) CheckBox4->setChecked(false);
}

void MainWindow::CheckBox4Click() {
    if (CheckBox4->isChecked()) CheckBox1->setChecked(false);
}

void MainWindow::CheckBox2Click() {
    HideStatusLabels(*this);
    const bool folders = CheckBox2->isChecked();
    Label4->setVisible(!folders);
    Label5->setVisible(!folders);
    Label12->setVisible(!folders);
    Label15->setVisible(folders);
    Label16->setVisible(folders);
    Label14->setVisible(folders);
    CheckBox1->setChecked(false);
    CheckBox4->setChecked(false);
    CheckBox1->setEnabled(!folders);
    CheckBox4->setEnabled(!folders);
    Panel1->setVisible(folders);
}

void MainWindow::Timer1Timer() { services_.keepAwake.Tick(); }

}  // namespace kelmora
