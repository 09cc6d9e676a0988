#include "NotepadWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>

#include "engine/SecretText.h"
#include "files/FileIo.h"
#include "notepad/NotepadSettings.h"
#include "notepad/SaveChangesDialog.h"
#include "notepad/StripPanel.h"
#include "platform/CentreOnScreen.h"
#include "platform/ClickableLabel.h"
#include "platform/Dialogs.h"
#include "platform/LegacyFont.h"
#include "platform/PathText.h"
#include "platform/TextScrub.h"
#include "platform/WindowThread.h"
#include "platform/WindowThreadFrame.h"
#include "platform/WorkThread.h"
#include "texts/FileErrorText.h"
#include "texts/WindowTexts.h"

using namespace Qt::StringLiterals;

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

// The platform's default font height, in the design's face.
QFont StripFont() {
    QFont font = LegacyFont(13);
    SetPointSize(font, 0);
    return font;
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

// The notepad as a note command's work reaches it from a thread of its own: every call is
// carried out on the window thread, the work waiting for it.
class WindowThreadNotepad final : public INoteWindow {
  public:
    WindowThreadNotepad(INoteWindow& target, QObject* window) : target_(target), window_(window) {}

    std::optional<std::filesystem::path> NoteSaveDialog(std::u16string_view filter) override {
        return OnWindowThread(window_, [&] { return target_.NoteSaveDialog(filter); });
    }
    std::optional<std::filesystem::path> NoteOpenDialog(std::u16string_view filter) override {
        return OnWindowThread(window_, [&] { return target_.NoteOpenDialog(filter); });
    }
    void NoteMessage(std::u16string_view text) override {
        OnWindowThread(window_, [&] { target_.NoteMessage(text); });
    }
    void NoteSaved() override {
        OnWindowThread(window_, [&] { target_.NoteSaved(); });
    }
    void ShowNote(std::u16string_view text, const std::filesystem::path& file) override {
        OnWindowThread(window_, [&] { target_.ShowNote(text, file); });
    }

  private:
    INoteWindow& target_;
    QObject* window_;
};

}  // namespace

NotepadRunMemory& NotepadMemory() {
    static NotepadRunMemory memory;
    return memory;
}

NotepadWindow::NotepadWindow(RunState& state, ICommandDisplay& mainDisplay,
                             ICommandFrame& mainFrame, CommandRunner& runner, IWorkThread& work,
                             IDialogs& dialogs, QWidget* owner)
    : QWidget(owner, Qt::Window),
      state_(state),
      mainDisplay_(mainDisplay),
      mainFrame_(mainFrame),
      runner_(runner),
      work_(work),
      dialogs_(dialogs) {
    setObjectName(u"notepadWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Блокнот"_s);
    setFont(LegacyFont(13));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWindowBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    setMinimumSize(kDesignWidth, kDesignHeight);
    resize(kDesignWidth, kDesignHeight);
    CreateControls();

    // An empty note without a file, in the look of the settings file when there is one.
    if (NotepadSettings(state_.StartDir).Exists()) ApplySettings();
    state_.NotepadOpen = true;
}

void NotepadWindow::CreateControls() {
    strip_ = new StripPanel(QString(), kAqua, this);
    strip_->setObjectName(u"strip"_s);
    strip_->setFont(StripFont());
    strip_->setFocusPolicy(Qt::NoFocus);  // the strip's ground, not a command
    PaintText(strip_, Qt::black);

    // The strip from left to right; the first three in the base font, the rest in the strip's.
    struct PanelPlace {
        StripPanel** panel;
        QString name;
        QString caption;
        int left, width;
        bool baseFont;
        void (NotepadWindow::*handler)();
    };
    const PanelPlace places[] = {
        {&openPanel_, u"openPanel"_s, u"Открыть"_s, 0, 65, true, &NotepadWindow::OpenClicked},
        {&savePanel_, u"savePanel"_s, u"Сохранить"_s, 65, 78, true, &NotepadWindow::SaveClicked},
        {&saveAsPanel_, u"saveAsPanel"_s, u"Сохранить как"_s, 143, 105, true,
         &NotepadWindow::SaveAsClicked},
        {&fontPanel_, u"fontPanel"_s, u"Шрифт"_s, 248, 57, false, &NotepadWindow::FontClicked},
        {&colourPanel_, u"colourPanel"_s, u"Цвет"_s, 305, 55, false, &NotepadWindow::ColourClicked},
        {&wrapPanel_, u"wrapPanel"_s, u"Перенос"_s, 360, 72, false, &NotepadWindow::WrapClicked},
        {&selectAllPanel_, u"selectAllPanel"_s, u"Выделить текст"_s, 432, 115, false,
         &NotepadWindow::SelectAllClicked},
        {&lastFilePanel_, u"lastFilePanel"_s, u"Файл"_s, 549, 52, false,
         &NotepadWindow::LastFileClicked},
        {&lastTextPanel_, u"lastTextPanel"_s, u"Текст"_s, 601, 52, false,
         &NotepadWindow::LastTextClicked},
    };
    for (const PanelPlace& place : places) {
        auto* panel = new StripPanel(place.caption, kAqua, strip_);
        panel->setObjectName(place.name);
        panel->setGeometry(place.left, 0, place.width, 20);
        stripDesign_.emplace_back(panel, panel->geometry());
        if (place.baseFont) panel->setFont(LegacyFont(13));
        *place.panel = panel;
    }
    lastFilePanel_->setToolTip(u"Открыть последний файл"_s);
    lastTextPanel_->setToolTip(u"Открыть последний текст"_s);

    noteEdit_ = new QPlainTextEdit(this);
    noteEdit_->setObjectName(u"noteEdit"_s);
    noteEdit_->setPalette(QApplication::palette(noteEdit_));
    noteEdit_->setFont(LegacyFont(16));
    noteEdit_->setMinimumSize(350, 200);
    // Tab leaves the memo for the strip, as in every box of the program.
    noteEdit_->setTabChangesFocus(true);
    SetWrapped(false);

    fileNameLabel_ = new QLabel(this);
    fileNameLabel_->setObjectName(u"fileNameLabel"_s);
    fileNameLabel_->setTextFormat(Qt::PlainText);  // a file name is never markup
    fileNameLabel_->setFont(LegacyFont(13));
    PaintText(fileNameLabel_, Qt::white);

    savedLabel_ = new ClickableLabel(u"ТЕКСТ СОХРАНЁН"_s, this);
    savedLabel_->setObjectName(u"savedLabel"_s);
    savedLabel_->setFont(LegacyFont(11));
    PaintText(savedLabel_, Qt::white);
    savedLabel_->hide();

    for (const PanelPlace& place : places) {
        connect(*place.panel, &StripPanel::clicked, this, place.handler);
    }
    connect(savedLabel_, &ClickableLabel::clicked, this, &NotepadWindow::SavedLabelClicked);

    // The memo first, then the strip from left to right and the label below.
    QWidget* previous = noteEdit_;
    for (const PanelPlace& place : places) {
        setTabOrder(previous, *place.panel);
        previous = *place.panel;
    }
    setTabOrder(previous, savedLabel_);
    PlaceControls();
}

// The strip follows the width, the memo both sizes, the labels the bottom edge; the file
// name grows with the width, "ТЕКСТ СОХРАНЁН" keeps its distance to the right edge.
void NotepadWindow::PlaceControls() {
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    strip_->setGeometry(0, 0, kDesignWidth + dw, 20);
    // Narrower than the design only where the screen is too small for it (a high scale
    // factor): the panels close up in proportion, so that each stays whole and readable.
    const double squeeze = std::min(1.0, double(width()) / kDesignWidth);
    for (const auto& [panel, design] : stripDesign_) {
        const int left = qRound(design.left() * squeeze);
        const int right = qRound((design.right() + 1) * squeeze);
        panel->setGeometry(left, 0, right - left, design.height());
    }
    noteEdit_->setGeometry(0, 20, std::max(350, kDesignWidth + dw), std::max(200, 355 + dh));
    fileNameLabel_->setGeometry(3, 377 + dh, std::max(0, 537 + dw), 15);
    savedLabel_->setGeometry(544 + dw, 377 + dh, 97, 13);
}

void NotepadWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

void NotepadWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    noteEdit_->setFocus(Qt::OtherFocusReason);
    if (isMaximized()) return;
    CentreOnScreen(this, nullptr);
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

    QFont font = noteEdit_->font();
    ApplyFontStyleCode(font, style);
    SetPointSize(font, size);
    if (!name.isEmpty()) font.setFamily(name);
    noteEdit_->setFont(font);
    QPalette palette = noteEdit_->palette();
    palette.setColor(QPalette::Text, ColourFromValue(colour));
    palette.setColor(QPalette::Base, ColourFromValue(background));
    noteEdit_->setPalette(palette);

    if (wrap == 0) SetWrapped(false);
    if (wrap == 1) SetWrapped(true);
    wrapState_ = static_cast<std::uint8_t>(wrap & 0xFF);

    SetOuterSize(run.IniWidth, run.IniHeight);
    if (run.IniMaximized == 1) setWindowState(windowState() | Qt::WindowMaximized);
}

void NotepadWindow::SetWrapped(bool wrapped) {
    noteEdit_->setLineWrapMode(wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    noteEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    noteEdit_->setHorizontalScrollBarPolicy(wrapped ? Qt::ScrollBarAlwaysOff
                                                    : Qt::ScrollBarAlwaysOn);
}

QSize NotepadWindow::OuterSize() const {
    return size() + QSize(kFrameWidth, kFrameHeight);
}

void NotepadWindow::SetOuterSize(int width, int height) {
    resize(width - kFrameWidth, height - kFrameHeight);
}

bool NotepadWindow::MemoHoldsText() const {
    return !noteEdit_->document()->isEmpty();
}

void NotepadWindow::SettingsNotWritten() {
    const FileError error(FileOp::Write, NotepadSettings::FilePath(state_.StartDir), 0);
    dialogs_.Message(this, QStringFromUtf16(kNotepadTitle), QStringFromUtf16(FileErrorText(error)));
}

// "Шрифт": the settings file first, then the memo.
void NotepadWindow::FontClicked() {
    const std::optional<QFont> chosen = dialogs_.ChooseFont(this, noteEdit_->font());
    if (!chosen) return;
    NotepadSettings settings(state_.StartDir);
    bool written = settings.WriteInt("ab1", PointSizeOf(*chosen));
    // The font dialog has no colour of its own: the text keeps the memo's colour.
    written &= settings.WriteInt("ab2", ColourValue(noteEdit_->palette().color(QPalette::Text)));
    written &= settings.WriteInt("ab4", FontStyleCode(*chosen));
    written &= settings.WriteString("ab3", chosen->family());
    noteEdit_->setFont(*chosen);
    if (!written) SettingsNotWritten();
}

// "Цвет": the memo's background.
void NotepadWindow::ColourClicked() {
    const std::optional<QColor> chosen =
        dialogs_.ChooseColor(this, noteEdit_->palette().color(QPalette::Base));
    if (!chosen) return;
    const bool written = NotepadSettings(state_.StartDir).WriteInt("ab5", ColourValue(*chosen));
    QPalette palette = noteEdit_->palette();
    palette.setColor(QPalette::Base, *chosen);
    noteEdit_->setPalette(palette);
    if (!written) SettingsNotWritten();
}

// "Перенос": wrapping on and off.
void NotepadWindow::WrapClicked() {
    if (wrapState_ != 0) {
        SetWrapped(false);
        wrapState_ = 0;
    } else {
        SetWrapped(true);
        wrapState_ = 1;
    }
    if (!NotepadSettings(state_.StartDir).WriteInt("ab6", wrapState_)) SettingsNotWritten();
}

void NotepadWindow::SelectAllClicked() {
    noteEdit_->setFocus(Qt::OtherFocusReason);
    noteEdit_->selectAll();
}

void NotepadWindow::SavedLabelClicked() {
    savedLabel_->hide();
}

void NotepadWindow::OpenClicked() {
    Open(std::nullopt);
}

void NotepadWindow::SaveClicked() {
    Save(!currentFile_.empty());
}

void NotepadWindow::SaveAsClicked() {
    Save(false);
}

void NotepadWindow::LastFileClicked() {
    if (runner_.Busy() || MemoHoldsText()) return;
    RunStorage([this](const CommandRequest& request, RunState& state, ICommandFrame& frame,
                      INoteWindow& notepad, CommandReport& report) {
        const std::optional<std::filesystem::path> note = LastNoteToOpen(state, lastFilePath_);
        if (!note) return;
        OnWindowThread(this, [this] { savedLabel_->hide(); });
        OpenNote(request, state, frame, notepad, *note, report);
    });
}

void NotepadWindow::LastTextClicked() {
    if (runner_.Busy() || MemoHoldsText()) return;
    QString text = MemoTextFromCrLf(state_.LastText);
    noteEdit_->setPlainText(text);
    ScrubText(text);
    if (state_.LastTextHasFile) {
        currentFile_ = state_.LastTextFile;
        if (!state_.LastText.empty()) fileNameLabel_->setText(ShownName(currentFile_));
    }
}

bool NotepadWindow::RunStorage(const Storage& command) {
    bool failed = false;
    mainDisplay_.SetMessageTitle(kNotepadTitle);
    runner_.RunNoteCommand(state_, [&](const CommandRequest& request, CommandReport& report) {
        try {
            WindowThreadFrame frame(mainFrame_, this);
            WindowThreadNotepad notepad(*this, this);
            work_.Run(state_,
                      [&](RunState& state) { command(request, state, frame, notepad, report); });
        } catch (...) {
            failed = true;
            throw;
        }
    });
    return !failed;
}

bool NotepadWindow::Save(bool toCurrentFile) {
    // Refused while another command runs: nothing changes.
    if (runner_.Busy()) return true;
    savedLabel_->hide();
    // The text as it is now; edits made while the save runs do not reach the file, and keep
    // the note marked as changed. The raw text keeps every character as typed (the plain-text
    // view would turn no-break spaces into blanks).
    savedRevision_ = noteEdit_->document()->revision();
    QString memoText = noteEdit_->document()->toRawText();
    const SecretText text(CrLfFromMemoText(memoText));
    ScrubText(memoText);
    const std::filesystem::path file = toCurrentFile ? currentFile_ : std::filesystem::path();
    return RunStorage([&](const CommandRequest& request, RunState& state, ICommandFrame& frame,
                          INoteWindow& notepad, CommandReport& report) {
        SaveNote(request, state, frame, notepad, text.view(), file, report);
    });
}

bool NotepadWindow::Open(const std::optional<std::filesystem::path>& given) {
    if (runner_.Busy()) return true;
    savedLabel_->hide();
    return RunStorage([&](const CommandRequest& request, RunState& state, ICommandFrame& frame,
                          INoteWindow& notepad, CommandReport& report) {
        OpenNote(request, state, frame, notepad, given, report);
    });
}

std::optional<std::filesystem::path> NotepadWindow::NoteSaveDialog(std::u16string_view filter) {
    const std::optional<QString> chosen =
        dialogs_.SaveFile(this, QStringFromUtf16(filter), QString(), QString());
    if (!chosen) return std::nullopt;
    return PathFromQString(*chosen);
}

std::optional<std::filesystem::path> NotepadWindow::NoteOpenDialog(std::u16string_view filter) {
    const std::optional<QString> chosen =
        dialogs_.OpenFile(this, QStringFromUtf16(filter), lastOpenName_);
    if (!chosen) return std::nullopt;
    lastOpenName_ = *chosen;
    return PathFromQString(*chosen);
}

void NotepadWindow::NoteMessage(std::u16string_view text) {
    dialogs_.Message(this, QStringFromUtf16(kNotepadTitle), QStringFromUtf16(text));
}

void NotepadWindow::NoteSaved() {
    savedLabel_->show();
    if (noteEdit_->document()->revision() == savedRevision_) {
        noteEdit_->document()->setModified(false);
    }
    noteWritten_ = true;
}

void NotepadWindow::ShowNote(std::u16string_view text, const std::filesystem::path& file) {
    QString shown = MemoTextFromCrLf(text);
    noteEdit_->setPlainText(shown);
    ScrubText(shown);
    currentFile_ = file;
    fileNameLabel_->setText(ShownName(currentFile_));
    noteEdit_->document()->setModified(false);
}

void NotepadWindow::closeEvent(QCloseEvent* event) {
    // A save or open is under way (or another command holds the key walk): not now.
    if (runner_.Busy()) {
        event->ignore();
        return;
    }
    if (MemoHoldsText()) {
        const SaveChangesAnswer answer = noteEdit_->document()->isModified()
                                             ? SaveChangesDialog::Ask(this)
                                             : SaveChangesAnswer::None;
        if (answer == SaveChangesAnswer::Cancel) {
            event->ignore();
            return;
        }
        if (answer == SaveChangesAnswer::Yes) {
            noteWritten_ = false;
            const bool noFileError = Save(!currentFile_.empty());
            if (!noteWritten_) {
                // A file error has been reported already.
                if (noFileError)
                    dialogs_.Message(this, QStringFromUtf16(kNotepadTitle), u"Текст не сохранён"_s);
                event->ignore();
                return;
            }
        }
    }
    WriteSizeAtClosing();
    state_.NotepadOpen = false;
    QString memoText = noteEdit_->document()->toRawText();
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
