/*
 * Creates the widgets of the main window and puts them in their start state. Small helpers give
 * each kind of control its font, colour and behaviour; the constructor calls them in its member
 * list, then names the controls, hides those that do not belong to the start view and chains them
 * for the Tab key. File and folder commands have separate labels with the same or similar
 * captions, of which the file set is visible first and MainWindow swaps them later. What a click
 * does is connected elsewhere, apart from the focus rule of the strength buttons.
 */
#include "MainWindowControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "platform/ClickableLabel.h"
#include "platform/LegacyFont.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

// Colour groups the labels: navy encrypts and decrypts, red wipes or closes, purple serves the key
// box and the notepad, maroon is the help and green reports a finished command.
const QColor kAqua(0, 255, 255);
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kPurple(128, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

// Returns the widget with its own type, so a call can wrap a new expression and still initialise a
// ClickableLabel, QLabel or QCheckBox pointer. The palette is copied, changed in one role and set
// again, because palette() gives no writable access; the other colours stay as they were.
template <typename Widget>
Widget* Painted(Widget* widget, const QColor& text, int pixelHeight) {
    widget->setFont(LegacyFont(pixelHeight));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    return widget;
}

// Without a hint no tooltip is set. The hints of the encrypt, decrypt and wipe labels tell how to
// start the same command by dragging: plain, with Ctrl or with Shift.
ClickableLabel* CommandLabel(QWidget* parent, const QString& caption, const QColor& colour,
                             int pixelHeight, const QString& hint = QString()) {
    auto* label = Painted(new ClickableLabel(caption, parent), colour, pixelHeight);
    if (!hint.isEmpty()) label->setToolTip(hint);
    return label;
}

ClickableLabel* StatusLabel(QWidget* parent, const QString& caption, const QColor& colour) {
    ClickableLabel* status = CommandLabel(parent, caption, colour, 24);
    // A status is a notice rather than a command, so it shows the plain arrow although a click
    // hides it.
    status->setCursor(Qt::ArrowCursor);
    status->setAlignment(Qt::AlignCenter);
    return status;
}

QWidget* AquaBackground(QWidget* window) {
    auto* background = new QWidget(window);
    // A child widget does not paint its own background unless told to; without this line the aqua
    // set below would not appear.
    background->setAutoFillBackground(true);
    QPalette aqua = background->palette();
    aqua.setColor(QPalette::Window, kAqua);
    background->setPalette(aqua);
    return background;
}

// Holds both counter lines, so that showing or hiding this one widget switches them together.
QFrame* CounterFrame(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

// `top` counts from the top of the panel. With a height of 18, the lines at 0 and 18 fill rows 0
// to 17 and 18 to 35 without overlapping. The panel has to be at least 227 wide (8 + 219) and 36
// high to show both in full.
QLabel* Counter(QFrame* panel, int top) {
    auto* counter = Painted(new QLabel(panel), Qt::black, 13);
    counter->resize(219, 18);
    counter->move(8, top);
    return counter;
}

QPlainTextEdit* KeyBox(QWidget* parent) {
    auto* keyEdit = new QPlainTextEdit(parent);
    keyEdit->setFont(LegacyFont(13));
    // With the bar in place from the start, the wrapping width does not jump when the text grows
    // past the box.
    keyEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wrapping is for the eye only: it puts no line breaks into the document, so the key that
    // KeyText reads does not depend on the window's width.
    keyEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in every other box of the window: a tab typed
    // into the key would be invisible there. Tabs still come in by paste and key files.
    keyEdit->setTabChangesFocus(true);
    return keyEdit;
}

QProgressBar* ProgressBar(QWidget* parent) {
    auto* progress = new QProgressBar(parent);
    progress->setTextVisible(false);
    // A placeholder range until a command sets its own through SetProgressMaximum.
    progress->setRange(0, 100);
    progress->setValue(0);
    return progress;
}

QCheckBox* Option(QWidget* parent, const QString& caption, const QString& hint) {
    auto* box = Painted(new QCheckBox(caption, parent), Qt::black, 13);
    box->setToolTip(hint);
    return box;
}

// The group is no widget: it belongs to the window and keeps the choice exclusive, while the
// buttons are children of `parent` and are drawn there.
QButtonGroup* StrengthGroup(QWidget* window, QWidget* parent) {
    auto* group = new QButtonGroup(window);
    for (int strength = 0; strength <= 5; ++strength) {
        auto* button = Painted(new QRadioButton(QString::number(strength), parent), Qt::black, 13);
        button->setObjectName(u"strength"_s + QString::number(strength));
        // The id equals the number on the button. MainWindowCommands::Options returns it as the
        // strength, and the tab order looks the buttons up by it.
        group->addButton(button, strength);
    }
    // Tab stops at the strength chosen, and the arrows go on from there: only the checked
    // button is a stop of Tab.
    for (QAbstractButton* button : group->buttons()) button->setFocusPolicy(Qt::ClickFocus);
    // Runs for the button that loses the check as well as for the one that gains it. Going from 5
    // to 3, button 5 falls back to ClickFocus and button 3 becomes the Tab stop.
    QObject::connect(group, &QButtonGroup::idToggled, window, [group](int id, bool checked) {
        group->button(id)->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
    // Has to follow the connection: this first toggle is what makes button 5 a Tab stop. Checked
    // earlier, it would stay at ClickFocus and Tab would pass the whole group by. From here on one
    // button is checked at any time, so checkedId() does not return -1.
    group->button(5)->setChecked(true);
    return group;
}

}  // namespace

// Members are initialised in the order the class declares them, so Background has to be declared
// before the controls placed on it, and CounterPanel before its two counters. Qt's parent links
// own the widgets: they go with the window, and the pointers kept here must not be deleted by
// hand.
MainWindowControls::MainWindowControls(QWidget* window)
    : Background(AquaBackground(window)),
      EncryptFileLabel(CommandLabel(Background, u"шифровать"_s, kNavy, 16,
                                    u"Перетаскивание файла Левая кн. "_s)),
      DecryptFileLabel(CommandLabel(Background, u"дешифровать"_s, kNavy, 16,
                                    u"Перетаскивание файла Ctrl +  Левая кн.  "_s)),
      EncryptFolderLabel(CommandLabel(Background, u"шифровать"_s, kNavy, 16,
                                      u"Перетаскивание папки Левая кн. "_s)),
      DecryptFolderLabel(CommandLabel(Background, u"дешифровать"_s, kNavy, 16,
                                      u"Перетаскивание папки Ctrl +  Левая кн.  "_s)),
      WipeFileLabel(CommandLabel(Background, u"удалить файл"_s, kRed, 16,
                                 u"Перетаскивание файла кл.Shift + Левая кн."_s)),
      WipeFolderLabel(CommandLabel(Background, u"удалить папку"_s, kRed, 16,
                                   u"Перетаскивание папки кл.Shift + Левая кн."_s)),
      KeyHeading(Painted(new QLabel(u"КОД"_s, Background), Qt::black, 16)),
      OpenKeyLabel(CommandLabel(Background, u"открыть"_s, kPurple, 16, u"Открыть файл с кодом"_s)),
      SaveKeyLabel(
          CommandLabel(Background, u"сохранить"_s, kPurple, 16, u"Сохранить файл с кодом"_s)),
      HideKeyLabel(CommandLabel(Background, u"скрыть"_s, kPurple, 16)),
      ShowKeyLabel(CommandLabel(Background, u"показать"_s, kPurple, 16)),
      ClearKeyLabel(CommandLabel(Background, u"очистить"_s, kPurple, 16)),
      NotepadLabel(CommandLabel(Background, u"блокнот"_s, kPurple, 16)),
      HelpLabel(CommandLabel(Background, u"справка"_s, kMaroon, 16)),
      CloseLabel(CommandLabel(Background, u"закрыть"_s, kRed, 16)),
      DoneStatus(StatusLabel(Background, u"Всё! Готово"_s, kGreen)),
      FileWipedStatus(StatusLabel(Background, u"Файл удалён"_s, kRed)),
      FolderWipedStatus(StatusLabel(Background, u"Папка удалена"_s, kRed)),
      StopHint(Painted(new QLabel(u"Чтобы остановить процесс, жмите клавишу  F3"_s, Background),
                       Qt::black, 13)),
      CounterPanel(CounterFrame(Background)),
      TotalCounter(Counter(CounterPanel, 0)),
      DoneCounter(Counter(CounterPanel, 18)),
      KeyEdit(KeyBox(Background)),
      Progress(ProgressBar(Background)),
      TextOption(Option(Background, u"Текст"_s, u"Файл шифруется и преобразуется в текст"_s)),
      FolderOption(Option(Background, u"Папка"_s, u"Шифровать папку"_s)),
      FormatOption(Option(Background, u"Формат"_s, u"Изменение расширения файла "_s)),
      DigitsOption(
          Option(Background, u"Цифра"_s, u"Файл шифруется и преобразуется в цифровой текст"_s)),
      StrengthButtons(StrengthGroup(window, Background)) {
    // Matches the start value of MainWindowCommands::liveFormat_. Nothing listens to this box yet,
    // so if one of the two changes, the other has to change with it.
    FormatOption->setChecked(true);

    // Names for tests and accessibility: the controls' own.
    const std::pair<QObject*, QString> names[] = {
        {Background, u"background"_s},
        {EncryptFileLabel, u"encryptFileLabel"_s},
        {DecryptFileLabel, u"decryptFileLabel"_s},
        {EncryptFolderLabel, u"encryptFolderLabel"_s},
        {DecryptFolderLabel, u"decryptFolderLabel"_s},
        {WipeFileLabel, u"wipeFileLabel"_s},
        {WipeFolderLabel, u"wipeFolderLabel"_s},
        {KeyHeading, u"keyHeading"_s},
        {KeyEdit, u"keyEdit"_s},
        {OpenKeyLabel, u"openKeyLabel"_s},
        {SaveKeyLabel, u"saveKeyLabel"_s},
        {HideKeyLabel, u"hideKeyLabel"_s},
        {ShowKeyLabel, u"showKeyLabel"_s},
        {ClearKeyLabel, u"clearKeyLabel"_s},
        {NotepadLabel, u"notepadLabel"_s},
        {HelpLabel, u"helpLabel"_s},
        {CloseLabel, u"closeLabel"_s},
        {DoneStatus, u"doneStatus"_s},
        {FileWipedStatus, u"fileWipedStatus"_s},
        {FolderWipedStatus, u"folderWipedStatus"_s},
        {StopHint, u"stopHint"_s},
        {CounterPanel, u"counterPanel"_s},
        {TotalCounter, u"totalCounter"_s},
        {DoneCounter, u"doneCounter"_s},
        {Progress, u"progress"_s},
        {TextOption, u"textOption"_s},
        {FolderOption, u"folderOption"_s},
        {FormatOption, u"formatOption"_s},
        {DigitsOption, u"digitsOption"_s},
        {StrengthButtons, u"strengthButtons"_s},
    };
    // The table holds QObject pointers and not widgets because StrengthButtons is a QButtonGroup.
    // The single strength buttons got their names, strength0 to strength5, when they were made.
    for (const auto& [object, name] : names) object->setObjectName(name);

    // Start visibility.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             EncryptFolderLabel, DecryptFolderLabel, WipeFolderLabel, ShowKeyLabel, DoneStatus,
             FileWipedStatus, FolderWipedStatus, StopHint, CounterPanel}) {
        // A child hidden explicitly stays hidden when its window is shown; the others appear with
        // it. The file labels are left visible to match FolderOption, which starts unchecked.
        hidden->hide();
    }

    // Tab goes through the window as a reader scans it: the status and the commands at the
    // top, the key box and its tools, the options and the strength at the bottom.
    const std::initializer_list<QWidget*> readingOrder = {DoneStatus,
                                                          FileWipedStatus,
                                                          FolderWipedStatus,
                                                          EncryptFileLabel,
                                                          EncryptFolderLabel,
                                                          WipeFileLabel,
                                                          WipeFolderLabel,
                                                          DecryptFileLabel,
                                                          DecryptFolderLabel,
                                                          KeyEdit,
                                                          OpenKeyLabel,
                                                          SaveKeyLabel,
                                                          HideKeyLabel,
                                                          ShowKeyLabel,
                                                          ClearKeyLabel,
                                                          NotepadLabel,
                                                          HelpLabel,
                                                          CloseLabel,
                                                          TextOption,
                                                          FolderOption,
                                                          FormatOption,
                                                          StrengthButtons->button(0),
                                                          StrengthButtons->button(1),
                                                          StrengthButtons->button(2),
                                                          StrengthButtons->button(3),
                                                          StrengthButtons->button(4),
                                                          StrengthButtons->button(5),
                                                          DigitsOption};
    // Links neighbours, first to second, second to third and so on, so 28 controls take 27 calls,
    // and the loop stops one short of the end because it reads the next entry. Tab skips hidden
    // controls, which lets file and folder twins stand side by side in the list. The list must not
    // be empty, as the first test already looks one past its beginning.
    for (auto it = readingOrder.begin(); it + 1 != readingOrder.end(); ++it)
        QWidget::setTabOrder(*it, *(it + 1));
}

}  // namespace kelmora
