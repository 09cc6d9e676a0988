#include "NotepadWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QScreen>
#include <QScrollBar>

#include "files/FileIo.h"
#include "files/FileNames.h"
#include "commands/KeyStep.h"
#include "engine/NoteStorage.h"
#include "engine/SecretText.h"
#include "notepad/NotepadSettings.h"
#include "notepad/SavePrompt.h"
#include "platform/Dialogs.h"
#include "platform/LegacyFont.h"
#include "platform/PathText.h"
#include "platform/TextScrub.h"

namespace kelmora {

namespace {

const QColor kAqua(0, 255, 255);
// The window paints no background of its own in its design; this dark one keeps the white
// labels at the bottom readable.
const QColor kWindowBackground(40, 48, 56);

constexpr int kDesignWidth = 652;
constexpr int kDesignHeight = 392;
// The settings file keeps the outer size of the window. The frame the window manager adds
// is not known when the window is sized (and differs between desktops), so the outer size
// is the client size plus the frame the layout was drawn with: 668 x 430 for 652 x 392.
constexpr int kFrameWidth = 668 - kDesignWidth;
constexpr int kFrameHeight = 430 - kDesignHeight;
constexpr int kDefaultBackground = 16777215;  // white

const char16_t kNoteFilter[] = u"Зашифрованные файлы|*.zor5|";

// The hourglass of the whole program while a note is saved or opened.
class BusyCursor {
  public:
    explicit BusyCursor(ICommandFrame& frame) : frame_(frame) { frame_.SetBusyCursor(true); }
    ~BusyCursor() { frame_.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    ICommandFrame& frame_;
};

// The platform's default font height, in the design's face.
QFont StripFont() {
    QFont font = LegacyFont(13);
    const QFont platform = QApplication::font();
    if (platform.pointSizeF() > 0) {
        font.setPointSizeF(platform.pointSizeF());
    } else if (platform.pixelSize() > 0) {
        font.setPixelSize(platform.pixelSize());
    }
    return font;
}

// A size in points; 0 (or less) leaves the height to the platform's default.
void SetPointSize(QFont& font, int points) {
    if (points > 0) {
        font.setPointSize(points);
        return;
    }
    const QFont platform = QApplication::font();
    if (platform.pointSizeF() > 0) {
        font.setPointSizeF(platform.pointSizeF());
    } else if (platform.pixelSize() > 0) {
        font.setPixelSize(platform.pixelSize());
    }
}

int PointSizeOf(const QFont& font) {
    return font.pointSize() > 0 ? font.pointSize() : qRound(QFontInfo(font).pointSizeF());
}

void PaintText(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QString ShownName(const std::filesystem::path& file) {
    return QStringFromPath(file.filename());
}

}  // namespace

NotepadRunMemory& NotepadMemory() {
    static NotepadRunMemory memory;
    return memory;
}

NotepadWindow::NotepadWindow(RunState& state, ICommandFrame& mainFrame, CommandRunner& runner,
               IDialogs& dialogs, QWidget* owner)
    : QWidget(owner, Qt::Window),
      state_(state),
      mainFrame_(mainFrame),
      runner_(runner),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form5"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Блокнот"));
    setFont(LegacyFont(13));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWindowBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    setMinimumSize(kDesignWidth, kDesignHeight);
    resize(kDesignWidth, kDesignHeight);
    CreateControls();
    FormCreate();
}

void NotepadWindow::CreateControls() {
    p1 = new StripPanel(QString(), kAqua, this);
    p1->setObjectName(QStringLiteral("p1"));
    p1->setFont(StripFont());
    PaintText(p1, Qt::black);

    // The strip from left to right; the first three in the base font, the rest in the strip's.
    struct PanelPlace {
        StripPanel** panel;
        const char* name;
        const char16_t* caption;
        int left, width;
        bool baseFont;
    };
    const PanelPlace places[] = {
        {&p2, "p2", u"Открыть", 0, 65, true},
        {&p3, "p3", u"Сохранить", 65, 78, true},
        {&p4, "p4", u"Сохранить как", 143, 105, true},
        {&p5, "p5", u"Шрифт", 248, 57, false},
        {&p8, "p8", u"Цвет", 305, 55, false},
        {&p6, "p6", u"Перенос", 360, 72, false},
        {&p7, "p7", u"Выделить текст", 432, 115, false},
        {&p9, "p9", u"Файл", 549, 52, false},
        {&p10, "p10", u"Текст", 601, 52, false},
    };
    for (const PanelPlace& place : places) {
        auto* panel = new StripPanel(QString::fromUtf16(place.caption), kAqua, p1);
        panel->setObjectName(QString::fromLatin1(place.name));
        panel->setGeometry(place.left, 0, place.width, 20);
        if (place.baseFont) panel->setFont(LegacyFont(13));
        *place.panel = panel;
    }
    p9->setToolTip(QStringLiteral("Открыть последний файл"));
    p10->setToolTip(QStringLiteral("Открыть последний текст"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPalette(QApplication::palette(Memo1));
    Memo1->setFont(LegacyFont(16));
    Memo1->setMinimumSize(350, 200);
    SetWrapped(false);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);  // a file name is never markup
    Label3->setFont(LegacyFont(13));
    PaintText(Label3, Qt::white);

    Label4 = new ClickableLabel(QStringLiteral("ТЕКСТ СОХРАНЁН"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(LegacyFont(11));
    PaintText(Label4, Qt::white);
    Label4->hide();

    const std::pair<StripPanel*, void (NotepadWindow::*)()> handlers[] = {
        {p2, &NotepadWindow::p2Click}, {p3, &NotepadWindow::p3Click}, {p4, &NotepadWindow::p4Click},
        {p5, &NotepadWindow::p5Click}, {p6, &NotepadWindow::p6Click}, {p7, &NotepadWindow::p7Click},
        {p8, &NotepadWindow::p8Click}, {p9, &NotepadWindow::p9Click}, {p10, &NotepadWindow::p10Click},
    };
    for (const auto& [panel, handler] : handlers)
        connect(panel, &StripPanel::clicked, this, handler);
    connect(Label4, &ClickableLabel::clicked, this, &NotepadWindow::Label4Click);
    PlaceControls();
}

// The strip follows the width, the memo both sizes, the labels the bottom edge; Label3 grows
// with the width, Label4 keeps its distance to the right edge.
void NotepadWindow::PlaceControls() {
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    p1->setGeometry(0, 0, kDesignWidth + dw, 20);
    Memo1->setGeometry(0, 20, std::max(350, kDesignWidth + dw), std::max(200, 355 + dh));
    Label3->setGeometry(3, 377 + dh, std::max(0, 537 + dw), 15);
    Label4->setGeometry(544 + dw, 377 + dh, 97, 13);
}

void NotepadWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

void NotepadWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    if (isMaximized()) return;
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    }
}

void NotepadWindow::FormCreate() {
    lastFilePath_.reset();
    state_.SavePromptAnswer = SaveChangesAnswer::None;
    Memo1->clear();
    if (NotepadSettings(state_.StartDir).Exists()) ApplySettings();
    state_.NotepadOpen = true;
    currentFile_.clear();
}

void NotepadWindow::ApplySettings() {
    NotepadRunMemory& run = NotepadMemory();
    run.IniWidth = 668;
    run.IniHeight = 430;
    NotepadSettings settings(state_.StartDir);
    const int size = settings.ReadInt("ab1", 0);
    const int style = settings.ReadInt("ab4", 0);
    const int wrap = settings.ReadInt("ab6", 0);
    run.IniMaximized = settings.ReadInt("ab10", run.IniMaximized);
    const int colour = settings.ReadInt("ab2", 0);
    const int background = settings.ReadInt("ab5", kDefaultBackground);
    run.IniWidth = settings.ReadInt("ab7", run.IniWidth);
    run.IniHeight = settings.ReadInt("ab8", run.IniHeight);
    const QString name = settings.ReadString("ab3");

    QFont font = Memo1->font();
    ApplyFontStyleCode(font, style);
    SetPointSize(font, size);
    if (!name.isEmpty()) font.setFamily(name);
    Memo1->setFont(font);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, ColourFromValue(colour));
    palette.setColor(QPalette::Base, ColourFromValue(background));
    Memo1->setPalette(palette);

    if (wrap == 0) SetWrapped(false);
    if (wrap == 1) SetWrapped(true);
    wrapState_ = static_cast<std::uint8_t>(wrap & 0xFF);

    SetOuterSize(run.IniWidth, run.IniHeight);
    if (run.IniMaximized == 1) setWindowState(windowState() | Qt::WindowMaximized);
}

void NotepadWindow::SetWrapped(bool wrapped) {
    Memo1->setLineWrapMode(wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(wrapped ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

QSize NotepadWindow::OuterSize() const {
    return size() + QSize(kFrameWidth, kFrameHeight);
}

void NotepadWindow::SetOuterSize(int width, int height) {
    resize(width - kFrameWidth, height - kFrameHeight);
}

bool NotepadWindow::MemoHoldsText() const {
    return !Memo1->document()->isEmpty();
}

// The raw text keeps every character as typed (the plain-text view would turn no-break
// spaces into blanks); its paragraph separators become CR LF at the boundary.
QString NotepadWindow::MemoText() const {
    return Memo1->document()->toRawText();
}

void NotepadWindow::SettingsNotWritten() {
    const FileError error(FileOp::Write, NotepadSettings::FilePath(state_.StartDir), 0);
    dialogs_.Message(this, QStringFromUtf16(error.UserText()));
}

// "Шрифт": the settings file first, then the memo.
void NotepadWindow::p5Click() {
    const std::optional<QFont> chosen = dialogs_.ChooseFont(this, Memo1->font());
    if (!chosen) return;
    NotepadSettings settings(state_.StartDir);
    bool written = settings.WriteInt("ab1", PointSizeOf(*chosen));
    // The font dialog has no colour of its own: the text keeps the memo's colour.
    written &= settings.WriteInt("ab2", ColourValue(Memo1->palette().color(QPalette::Text)));
    written &= settings.WriteInt("ab4", FontStyleCode(*chosen));
    written &= settings.WriteString("ab3", chosen->family());
    Memo1->setFont(*chosen);
    if (!written) SettingsNotWritten();
}

// "Цвет": the memo's background.
void NotepadWindow::p8Click() {
    const std::optional<QColor> chosen =
        dialogs_.ChooseColor(this, Memo1->palette().color(QPalette::Base));
    if (!chosen) return;
    const bool written = NotepadSettings(state_.StartDir).WriteInt("ab5", ColourValue(*chosen));
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, *chosen);
    Memo1->setPalette(palette);
    if (!written) SettingsNotWritten();
}

// "Перенос": wrapping on and off.
void NotepadWindow::p6Click() {
    if (wrapState_ != 0) {
        SetWrapped(false);
        wrapState_ = 0;
    } else {
        SetWrapped(true);
        wrapState_ = 1;
    }
    if (!NotepadSettings(state_.StartDir).WriteInt("ab6", wrapState_)) SettingsNotWritten();
}

// "Выделить текст".
void NotepadWindow::p7Click() {
    Memo1->setFocus(Qt::OtherFocusReason);
    Memo1->selectAll();
}

void NotepadWindow::Label4Click() {
    Label4->hide();
}

void NotepadWindow::p2Click() {
    RunStorage([this] { OpenRoutine(std::nullopt); });
}

void NotepadWindow::p3Click() {
    const bool toCurrentFile = !currentFile_.empty();
    RunStorage([this, toCurrentFile] { SaveRoutine(toCurrentFile); });
}

void NotepadWindow::p4Click() {
    RunStorage([this] { SaveRoutine(false); });
}

void NotepadWindow::p9Click() {
    RunStorage([this] {
        if (MemoHoldsText()) return;
        if (std::optional<std::filesystem::path> last = ReadLastNoteFile(state_.StartDir)) {
            lastFilePath_ = std::move(last);
        }
        if (!lastFilePath_ || lastFilePath_->empty() || !NoteFileExists(*lastFilePath_)) return;
        OpenRoutine(std::filesystem::path(*lastFilePath_));
    });
}

void NotepadWindow::p10Click() {
    if (runner_.Busy() || MemoHoldsText()) return;
    QString text = MemoTextFromCrLf(state_.LastText);
    Memo1->setPlainText(text);
    ScrubText(text);
    if (state_.LastTextHasFile) {
        currentFile_ = state_.LastTextFile;
        if (!state_.LastText.empty()) Label3->setText(ShownName(currentFile_));
    }
}

bool NotepadWindow::RunStorage(const std::function<void()>& command) {
    bool failed = false;
    runner_.Run([&] {
        try {
            command();
        } catch (...) {
            failed = true;
            throw;
        }
    });
    return !failed;
}

void NotepadWindow::SaveRoutine(bool toCurrentFile) {
    Label4->hide();
    if (!KeyReady(state_, mainFrame_)) return;
    // The text as it is now; edits made while the save runs do not reach the file, and keep
    // the note marked as changed.
    const int revision = Memo1->document()->revision();
    QString memoText = MemoText();
    const SecretText text(CrLfFromMemoText(memoText));
    ScrubText(memoText);
    if (text.view().empty()) return;

    std::filesystem::path target;
    NoteTarget how = NoteTarget::ReplaceFile;
    if (toCurrentFile) {
        target = currentFile_;
    } else {
        const std::optional<QString> chosen =
            dialogs_.SaveFile(this, QString::fromUtf16(kNoteFilter), QString(), QString());
        if (!chosen) return;
        target = PathFromQString(*chosen);
        target += ".zor5";
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
            dialogs_.Message(
                this, QStringLiteral("Файл с таким именем  уже существует. Замените имя файла"));
            return;
        }
        how = NoteTarget::NewFile;
    }
    target = std::filesystem::absolute(target);

    const BusyCursor busy(mainFrame_);
    const int strength = mainFrame_.Options().Strength;
    WriteNoteFile(target, how, text.view(), state_.Key, state_.KeyIndex, strength,
                  [this] { mainFrame_.LetEventsThrough(); });
    Label4->show();
    state_.SavePromptAnswer = SaveChangesAnswer::None;
    if (Memo1->document()->revision() == revision) Memo1->document()->setModified(false);
    WriteLastNoteFile(state_.StartDir, target);
}

void NotepadWindow::OpenRoutine(const std::optional<std::filesystem::path>& given) {
    Label4->hide();
    if (!KeyReady(state_, mainFrame_)) return;
    std::filesystem::path file;
    if (given) {
        file = *given;
    } else {
        const std::optional<QString> chosen =
            dialogs_.OpenFile(this, QString::fromUtf16(kNoteFilter), lastOpenName_);
        if (!chosen) return;
        lastOpenName_ = *chosen;
        file = PathFromQString(*chosen);
    }
    if (!NoteFileExists(file)) return;
    const int strength = mainFrame_.Options().Strength;

    NoteReader reader(file);
    const NoteCheck check = reader.Check(state_.Key, strength);
    if (check != NoteCheck::Note) {
        const std::u16string_view message = NoteCheckMessage(check);
        if (!message.empty()) dialogs_.Message(this, QStringFromUtf16(message));
        return;
    }

    const BusyCursor busy(mainFrame_);
    const SecretText text(reader.ReadText(state_.Key, state_.KeyIndex, strength,
                                           [this] { mainFrame_.LetEventsThrough(); }));
    QString shown = MemoTextFromCrLf(text.view());
    Memo1->setPlainText(shown);
    ScrubText(shown);
    currentFile_ = std::filesystem::absolute(file);
    Label3->setText(ShownName(currentFile_));
    Memo1->document()->setModified(false);
}

// The close sequence: the question about changed text, the size, the text kept for "Текст".
void NotepadWindow::closeEvent(QCloseEvent* event) {
    // A save or open is under way (or another command holds the key walk): not now.
    if (runner_.Busy()) {
        event->ignore();
        return;
    }
    if (MemoHoldsText()) {
        if (Memo1->document()->isModified()) (new SaveChangesDialog(state_, this))->exec();
        if (state_.SavePromptAnswer == SaveChangesAnswer::Cancel) {
            state_.SavePromptAnswer = SaveChangesAnswer::None;
            event->ignore();
            return;
        }
        if (state_.SavePromptAnswer == SaveChangesAnswer::Yes) {
            const bool noFileError = RunStorage([this] { SaveRoutine(!currentFile_.empty()); });
            if (state_.SavePromptAnswer == SaveChangesAnswer::Yes) {
                // The save did not complete; a file error has been reported already.
                state_.SavePromptAnswer = SaveChangesAnswer::None;
                if (noFileError) dialogs_.Message(this, QStringLiteral("Текст не сохранён"));
                event->ignore();
                return;
            }
        }
    }
    WriteSizeAtClosing();
    state_.NotepadOpen = false;
    QString memoText = MemoText();
    SecretText::Scrub(state_.LastText);
    state_.LastText = CrLfFromMemoText(memoText);
    ScrubText(memoText);
    state_.LastTextFile = currentFile_;
    state_.LastTextHasFile = !currentFile_.empty();
    event->accept();
}

void NotepadWindow::WriteSizeAtClosing() {
    const NotepadRunMemory& run = NotepadMemory();
    NotepadSettings settings(state_.StartDir);
    bool written = true;
    int maximized = 1;
    if (!isMaximized()) {
        const QSize outer = OuterSize();
        if (outer.width() != run.IniWidth || outer.height() != run.IniHeight) {
            written &= settings.WriteInt("ab7", outer.width());
            written &= settings.WriteInt("ab8", outer.height());
        }
        maximized = 0;
    }
    if (maximized != run.IniMaximized) written &= settings.WriteInt("ab10", maximized);
    if (!written) SettingsNotWritten();
}

}  // namespace kelmora
