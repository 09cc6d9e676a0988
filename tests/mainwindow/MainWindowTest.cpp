/*
 * Runs the encryption program's main window through whole commands and checks the files, messages,
 * cursor and controls that result. Each test gets a window freshly shown by init and closed by
 * cleanup. A test first loads the harness's fakes with dialog answers, held keys and a stop-key
 * callback, and only then clicks a label or sends drop events, because the command consults those
 * fakes while it runs. Files are written and read back under the harness's directory, so a test
 * can compare bytes as well as what the window shows.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "dialogs/HelpWindow.h"
#include "mainwindow/MainWindow.h"
#include "platform/ClickableLabel.h"
#include "platform/PathText.h"
#include "qtsupport/Controls.h"
#include "qtsupport/FakeDialogs.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/MainWindowHarness.h"
#include "qtsupport/ModalAnswer.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;

namespace {

// Through a path: a narrow name would be read in the system's code page on Windows.
std::string ReadAll(const QString& path) {
    // Binary mode keeps line endings and control bytes as they are on disk. A file that can't be
    // opened gives an empty string, not an error.
    std::ifstream in(PathFromQString(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any existing file. The stream closes on return, so the bytes are on disk before the
// window is asked to open them. The parent folder must exist already, since ofstream creates only
// the file.
void WriteAll(const QString& path, const std::string& bytes) {
    std::ofstream out(PathFromQString(path), std::ios::binary);
    out << bytes;
}

// Fills n bytes from a xorshift generator with a fixed seed, so every call with the same n gives
// the same content and a failure can be repeated. The seed must not be zero: shifts and XORs of
// zero stay zero, and the whole pattern would be one repeated byte.
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // Keeps just the low 8 bits of the 32-bit state; the full state carries on to the next
        // byte.
        c = static_cast<char>(x);
    }
    return s;
}

}  // namespace

// Drives the real main window headless: clicks, typed keys, drops with modifiers, and the
// dialogs and key state answered by fakes.
class MainWindowTest : public QObject {
    Q_OBJECT

    MainWindowHarness harness_;

    QString Folder() const { return QStringFromPath(harness_.dir->path()); }
    QString Path(const QString& name) const { return Folder() + u'/' + name; }

    // Looks a child up by its object name. The default type suits visibility and geometry checks;
    // the timer and the button group aren't widgets, so they need their own type named.
    template <typename T = QWidget>
    T* Control(const char* name) const {
        return Child<T>(harness_.form.get(), name);
    }
    QCheckBox* Option(const char* name) const { return Control<QCheckBox>(name); }
    QPlainTextEdit* KeyEdit() const { return Control<QPlainTextEdit>("keyEdit"); }
    // Looks the button up by its id in the group, not by its position. QButtonGroup::button gives
    // null for an id that isn't there.
    QAbstractButton* Strength(int strength) const {
        return Control<QButtonGroup>("strengthButtons")->button(strength);
    }

    void TypeKey(const QString& key) {
        KeyEdit()->clear();
        KeyEdit()->setFocus();
        // Typing as an input method does: the edit sets the key box's modified mark.
        KeyEdit()->insertPlainText(key);
    }

    // Sends the window a drag enter and a drop carrying no modifiers. A test picks another command
    // by setting harness_.keys beforehand, because the flags in these events stay the same
    // whatever the test wants.
    void Drop(const QList<QUrl>& urls) {
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        // As the desktop delivers a drop: the drag enters, then it is dropped.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(harness_.form.get(), &enter);
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(harness_.form.get(), &drop);
        // No QDrag owns this data, so it's freed by hand. That happens before the command runs, so
        // the window must have taken the paths out while it handled the drop.
        delete mime;
        // The command runs once the drop event has returned.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void Drop(const QString& path) { Drop({QUrl::fromLocalFile(path)}); }

  private Q_SLOTS:
    // Qt Test calls init before each test function and again before each data row, so options,
    // messages and fake answers left by one don't reach the next. The wait matters because
    // isVisible and the geometry checks need a window that is shown.
    void init() {
        harness_.Reset();
        QVERIFY(QTest::qWaitForWindowExposed(&harness_.Show()));
    }
    // Qt Test calls this after a failed or skipped test too, so a window left in the middle of
    // something is still closed.
    void cleanup() { harness_.Close(); }

    void startState() {
        QCOMPARE(harness_.form->windowTitle(), u"Шифрование файлов 011"_s);
        QVERIFY(Strength(5)->isChecked());
        QVERIFY(Option("formatOption")->isChecked());
        QVERIFY(!Option("textOption")->isChecked() && !Option("folderOption")->isChecked() &&
                !Option("digitsOption")->isChecked());
        // isVisible is true only when the parents are shown as well, so these checks rest on the
        // Show in init.
        for (QWidget* shown : {Control("encryptFileLabel"), Control("decryptFileLabel"),
                               Control("wipeFileLabel"), Control("keyEdit")})
            QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
        for (QWidget* hidden :
             {Control("encryptFolderLabel"), Control("decryptFolderLabel"),
              Control("wipeFolderLabel"), Control("doneStatus"), Control("fileWipedStatus"),
              Control("folderWipedStatus"), Control("stopHint"), Control("counterPanel"),
              Control("showKeyLabel")})
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        // The key box's modified mark is on from the start, before anything is typed. A finished
        // encryption turns it off, as the round trip test checks.
        QVERIFY(KeyEdit()->document()->isModified());
        QCOMPARE(Control("encryptFileLabel")->toolTip(), u"Перетаскивание файла Левая кн. "_s);
        QCOMPARE(Control<QLabel>("stopHint")->text(),
                 u"Чтобы остановить процесс, жмите клавишу  F3"_s);
        // The interval is in milliseconds, so the timer ticks every 50 seconds.
        QCOMPARE(Control<QTimer>("keepAwakeTimer")->interval(), 50000);
        const RunState& s = harness_.form->State();
        QCOMPARE(int(s.WipePasses), 2);
        QVERIFY(!harness_.form->Pending());
        QVERIFY(!s.NotepadOpen && !s.KeyFailed && !s.LastTextHasFile);
        QCOMPARE(s.StartDir, std::filesystem::current_path());
        QCOMPARE(harness_.form->size(), QSize(520, 314));
        // The minimum equals the opening size, so the window can grow but never shrink below its
        // starting layout.
        QCOMPARE(harness_.form->minimumSize(), QSize(520, 314));
    }

    // Text and digits exclude each other, but unlike radio buttons both may be off. The clicks go:
    // text on; digits on, which turns text off; text on, which turns digits off; text off, leaving
    // neither. The folder option then overrides both.
    void optionInterplay() {
        Option("textOption")->click();
        QVERIFY(Option("textOption")->isChecked());
        Option("digitsOption")->click();
        QVERIFY(Option("digitsOption")->isChecked() && !Option("textOption")->isChecked());
        Option("textOption")->click();
        QVERIFY(Option("textOption")->isChecked() && !Option("digitsOption")->isChecked());
        Option("textOption")->click();
        QVERIFY(!Option("textOption")->isChecked() && !Option("digitsOption")->isChecked());

        Option("textOption")->click();
        // Shown by hand, since no command has run, so that the folder click has a status to hide.
        Control("doneStatus")->show();
        Option("folderOption")->click();  // Folder on
        QVERIFY(!Option("textOption")->isChecked() && !Option("textOption")->isEnabled() &&
                !Option("digitsOption")->isEnabled());
        QVERIFY(Control("encryptFolderLabel")->isVisible() &&
                Control("decryptFolderLabel")->isVisible() &&
                Control("wipeFolderLabel")->isVisible());
        QVERIFY(!Control("encryptFileLabel")->isVisible() &&
                !Control("decryptFileLabel")->isVisible() &&
                !Control("wipeFileLabel")->isVisible());
        QVERIFY(Control("counterPanel")->isVisible());
        QVERIFY(!Control("doneStatus")->isVisible());
        Option("folderOption")->click();  // Folder off
        // Leaving folder mode enables the two options again but doesn't bring back the text check
        // that was on before it.
        QVERIFY(Option("textOption")->isEnabled() && !Option("textOption")->isChecked() &&
                !Option("digitsOption")->isChecked());
        QVERIFY(Control("encryptFileLabel")->isVisible() &&
                !Control("encryptFolderLabel")->isVisible() &&
                !Control("counterPanel")->isVisible());
    }

    // The window grows from 520x314 to 720x414, so 200 wider and 100 taller. Each control shows
    // which edges it is tied to by how it takes up that difference: it moves, stretches or stays
    // put.
    void resizingKeepsEachControlsEdges() {
        const QRect open = Control("openKeyLabel")->geometry(), memo = KeyEdit()->geometry(),
                    bar = Control<QProgressBar>("progress")->geometry();
        const QRect encrypt = Control("encryptFileLabel")->geometry(),
                    wipe = Control("wipeFileLabel")->geometry(),
                    text = Option("textOption")->geometry();
        QCOMPARE(memo, QRect(10, 128, 425, 161));
        harness_.form->resize(720, 414);
        QCoreApplication::processEvents();
        // Moves by both amounts, so it keeps its distance to the right and bottom edges.
        QCOMPARE(Control("openKeyLabel")->geometry(), open.translated(200, 100));
        // Tied to all four edges: the width goes from 425 to 625 and the height from 161 to 261,
        // while the top left corner stays at (10, 128).
        QCOMPARE(KeyEdit()->geometry(), QRect(10, 128, 625, 261));
        // Stretches in width only; its height and top left corner don't change.
        QCOMPARE(Control<QProgressBar>("progress")->geometry(),
                 QRect(bar.topLeft(), QSize(bar.width() + 200, bar.height())));
        QCOMPARE(Control("encryptFileLabel")->geometry(), encrypt.translated(200, 0));
        QCOMPARE(Control("wipeFileLabel")->geometry(), wipe);
        QCOMPARE(Option("textOption")->geometry(), text.translated(0, 100));
    }

    // An empty option name means no option is clicked, which leaves the binary form. The second
    // column is the name the output must get when the dialog answers just "out": the window adds
    // .zor5 for binary and .txt for the text and digit forms.
    void roundTripInEveryFormByDialog_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("encryptedName");
        QTest::newRow("binary") << QString() << u"out.zor5"_s;
        QTest::newRow("text") << u"textOption"_s << u"out.txt"_s;
        QTest::newRow("digits") << u"digitsOption"_s << u"out.txt"_s;
    }
    void roundTripInEveryFormByDialog() {
        QFETCH(QString, option);
        QFETCH(QString, encryptedName);
        if (!option.isEmpty()) harness_.form->findChild<QCheckBox*>(option)->click();
        TypeKey(u"Мой ключ 2026"_s);
        const std::string content = Pattern(50000);
        WriteAll(Path(u"photo.jpg"_s), content);
        // The answers are used in order: the first is the file to open, the second the name to
        // save under. Setting them after the click would be too late, as the command has finished
        // by the time Click returns.
        harness_.dialogs.files = {Path(u"photo.jpg"_s), Path(u"out"_s)};
        Click(harness_.form.get(), "encryptFileLabel");
        QVERIFY2(harness_.dialogs.messages.isEmpty(),
                 qPrintable(harness_.dialogs.messages.join(u'|')));
        QVERIFY(Control("doneStatus")->isVisible());
        QVERIFY(!KeyEdit()->isReadOnly());
        // TypeKey left the mark on, so finding it off here shows that the run itself cleared it.
        QVERIFY(!KeyEdit()->document()->isModified());
        QVERIFY(QFileInfo::exists(Path(encryptedName)));

        // Neither answer carries .jpg, yet the result must be back.jpg: decryption has to restore
        // the original's extension along with its content.
        harness_.dialogs.files = {Path(encryptedName), Path(u"back"_s)};
        Click(harness_.form.get(), "decryptFileLabel");
        QVERIFY2(harness_.dialogs.messages.isEmpty(),
                 qPrintable(harness_.dialogs.messages.join(u'|')));
        QVERIFY(ReadAll(Path(u"back.jpg"_s)) == content);
        // The bar returns to zero once a run is over, rather than staying full.
        QCOMPARE(Control<QProgressBar>("progress")->value(), 0);
    }

    void dropsChooseTheCommandByTheKeysHeld() {
        TypeKey(u"k"_s);
        WriteAll(Path(u"a.doc"_s), "drop me");
        // Only the first address counts. "other" doesn't exist, and it must cause neither a
        // message nor a dialog.
        Drop({QUrl::fromLocalFile(Path(u"a.doc"_s)), QUrl::fromLocalFile(Path(u"other"_s))});
        QVERIFY(harness_.dialogs.fileCalls.empty());
        // A dropped file needs no save dialog: the output goes into a "Ш Файлы" folder beside the
        // source, under the source's base name. Decryption works the same way with "Д Файлы", so
        // the second drop below ends two folders deep.
        QVERIFY(QFileInfo::exists(Path(u"Ш Файлы/a.zor5"_s)));

        // The drop events sent by Drop say that no modifier is held, so the choice of command can
        // only come from this key state.
        harness_.keys.control = harness_.keys.shift = true;  // Ctrl wins over Shift
        Drop(Path(u"Ш Файлы/a.zor5"_s));
        QVERIFY2(harness_.dialogs.messages.isEmpty(),
                 qPrintable(harness_.dialogs.messages.join(u'|')));
        QCOMPARE(ReadAll(Path(u"Ш Файлы/Д Файлы/a.doc"_s)), std::string("drop me"));
        QVERIFY(harness_.dialogs.fileCalls.empty());
        QVERIFY(!harness_.form->Pending());
    }

    // The program only reads what is dropped: a drop the desktop proposes as a move (Shift
    // held, which here asks for the wipe) is answered as a copy, so the file manager never
    // removes the original on its own.
    void dropIsAnsweredAsACopy() {
        WriteAll(Path(u"keep.doc"_s), "my only copy");
        harness_.keys.shift = true;
        // Closes the wipe's question without agreeing to it. It has to exist before the drop,
        // because the question comes up while the event loop is running.
        const ModalAnswer<> no([](QWidget* modal) { modal->close(); });
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Path(u"keep.doc"_s))});
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(200, 200), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        // The copy answer proves something only if a move was proposed. Where the platform
        // proposes another action for Shift, the test would pass without checking anything, so it
        // is skipped.
        if (enter.proposedAction() != Qt::MoveAction)
            QSKIP("this platform proposes no move for Shift");
        QCoreApplication::sendEvent(harness_.form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(200, 200), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(harness_.form.get(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        // The command starts after the drop event has returned, so this waits with the event loop
        // running. Checking the file before the question was shown would pass too early.
        QTRY_VERIFY(no.Shown());  // the wipe asked, and was told no
        QCOMPARE(ReadAll(Path(u"keep.doc"_s)), std::string("my only copy"));
    }

    // The text area is the edit's viewport, a separate child widget from the edit and its frame,
    // so drops reach the two as different objects and both need a row. The last row carries text
    // alone, which a plain text edit would normally insert.
    void dropOnTheKeyBoxIsTheWindowsDrop_data() {
        QTest::addColumn<bool>("onTextArea");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("withFile");
        QTest::newRow("text area") << true << int(Qt::NoModifier) << true;
        QTest::newRow("text area, Shift") << true << int(Qt::ShiftModifier) << true;
        QTest::newRow("frame, Ctrl and Shift")
            << false << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("text only, no file") << true << int(Qt::ShiftModifier) << false;
    }

    // A drop on the key box is the window's drop: answered as a copy whatever the keys, it
    // runs the window's dispatch (here a folder while "Папка" is off) and never puts the
    // dropped address or text into the key, nor marks the key changed.
    void dropOnTheKeyBoxIsTheWindowsDrop() {
        QFETCH(bool, onTextArea);
        QFETCH(int, modifiers);
        QFETCH(bool, withFile);
        TypeKey(u"мой ключ"_s);
        // Typing turned the mark on. It is cleared so that finding it set at the end could only be
        // the drop's doing.
        KeyEdit()->document()->setModified(false);
        QWidget* target = onTextArea ? KeyEdit()->viewport() : static_cast<QWidget*>(KeyEdit());
        const QPoint at = target->rect().center();

        QMimeData mime;
        if (withFile) mime.setUrls({QUrl::fromLocalFile(Folder())});
        // Set in every row, so even when a file is present there is text that could end up in the
        // key.
        mime.setText(u"file://"_s + Folder());  // as file managers add
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        const auto keys = Qt::KeyboardModifiers(modifiers);
        QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, offered, &mime, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(at, offered, &mime, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        // Drag enter, move and drop events all derive from QDropEvent, so one loop checks all
        // three. Refusing only the last would let the cursor promise a drop that isn't taken.
        for (const QDropEvent* event :
             {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
            QCOMPARE(event->isAccepted(), withFile);
            if (withFile) QCOMPARE(event->dropAction(), Qt::CopyAction);
        }
        // A dropped folder gets the window's own message about the option, which shows that the
        // drop reached its dispatch. With no file there is nothing to dispatch, and no message.
        QCOMPARE(harness_.dialogs.messages,
                 withFile ? QStringList{u"Включите флажок \"Папка\"."_s} : QStringList{});
        QCOMPARE(KeyEdit()->toPlainText(), u"мой ключ"_s);
        QVERIFY(!KeyEdit()->document()->isModified());
    }

    // Each message box is titled by the command it comes from, a click's or a drop's.
    void messagesAreTitledByTheirCommand_data() {
        QTest::addColumn<bool>("folders");      // the "Папка" option
        QTest::addColumn<QString>("start");     // a label clicked, or "drop FILE" / "drop FOLDER"
        QTest::addColumn<QString>("modifier");  // held at a drop: "Ctrl", "Shift" or none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString noKey = u"Нет кода"_s;
        QTest::newRow("encrypt a file")
            << false << u"encryptFileLabel"_s << QString() << u"Шифрование файла"_s << noKey;
        QTest::newRow("decrypt a file")
            << false << u"decryptFileLabel"_s << QString() << u"Дешифрование файла"_s << noKey;
        QTest::newRow("encrypt a folder")
            << true << u"encryptFolderLabel"_s << QString() << u"Шифрование папки"_s << noKey;
        QTest::newRow("decrypt a folder")
            << true << u"decryptFolderLabel"_s << QString() << u"Дешифрование папки"_s << noKey;
        // The dialog's answer is taken.txt, which the test body creates first, so the save meets a
        // name already in use.
        QTest::newRow("save the key to a taken name")
            << false << u"saveKeyLabel"_s << QString() << u"Файл ключа"_s
            << u"Файл с таким именем  уже существует. "
               u"Замените имя файла"_s;
        // The title follows the folder option, not what was dropped: with the option off, a folder
        // dropped with Shift is still titled as wiping a file.
        QTest::newRow("a folder dropped to wipe a file")
            << false << u"drop FOLDER"_s << u"Shift"_s << u"Удаление файла"_s
            << u"Включите флажок \"Папка\"."_s;
        QTest::newRow("a file dropped to decrypt a folder")
            << true << u"drop FILE"_s << u"Ctrl"_s << u"Дешифрование папки"_s
            << u"Выключите флажок \"Папка\"."_s;
        QTest::newRow("a file dropped to wipe a folder")
            << true << u"drop FILE"_s << u"Shift"_s << u"Удаление папки"_s
            << u"Выключите флажок \"Папка\"."_s;
    }
    void messagesAreTitledByTheirCommand() {
        QFETCH(bool, folders);
        QFETCH(QString, start);
        QFETCH(QString, modifier);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // With no key, the four encrypt and decrypt label rows stop at the "Нет кода" message. The
        // drop rows must report the wrong kind instead, which shows that this check comes before
        // the one for a key.
        KeyEdit()->clear();
        if (folders) Option("folderOption")->click();
        WriteAll(Path(u"taken.txt"_s), "a key file already");
        harness_.dialogs.files = {Path(u"taken.txt"_s)};
        harness_.keys.control = modifier == u"Ctrl";
        harness_.keys.shift = modifier == u"Shift";
        if (start == u"drop FILE")
            Drop(Path(u"taken.txt"_s));
        else if (start == u"drop FOLDER")
            Drop(Folder());
        else
            Click(harness_.form.get(), start.toUtf8().constData());
        // Comparing whole lists also checks the count: one command must give exactly one message,
        // under one title.
        QCOMPARE(harness_.dialogs.messages, QStringList{message});
        QCOMPARE(harness_.dialogs.messageTitles, QStringList{title});
    }

    void dropOfTheWrongKindNamesTheOption() {
        Drop(Folder());  // a folder while "Папка" is off
        QCOMPARE(harness_.dialogs.messages, QStringList{u"Включите флажок \"Папка\"."_s});
        Option("folderOption")->click();
        WriteAll(Path(u"f.bin"_s), "x");
        Drop(Path(u"f.bin"_s));
        QCOMPARE(harness_.dialogs.messages.last(), u"Выключите флажок \"Папка\"."_s);
        Drop(Path(u"missing"_s));
        // The third message is for a path that doesn't exist; the first two were for the wrong
        // kinds. None of the three drops stays pending, unlike one refused for lack of a key.
        QCOMPARE(harness_.dialogs.messages.size(), 3);
        QVERIFY(!harness_.form->Pending());
    }

    // A drop refused for want of a key is kept along with its action. Once a key is typed,
    // clicking the matching label finishes that drop, with no file dialog and with the output in
    // the folder a drop would have used.
    void dropLeftPendingIsTakenByTheNextClick() {
        KeyEdit()->clear();
        WriteAll(Path(u"p.doc"_s), "pending");
        Drop(Path(u"p.doc"_s));
        QCOMPARE(harness_.dialogs.messages, QStringList{u"Нет кода"_s});
        QVERIFY(harness_.form->Pending() &&
                harness_.form->Pending()->Action == DropAction::Encrypt);
        TypeKey(u"теперь есть"_s);
        Click(harness_.form.get(), "encryptFileLabel");
        QVERIFY(harness_.dialogs.fileCalls.empty());
        QVERIFY(QFileInfo::exists(Path(u"Ш Файлы/p.zor5"_s)));
    }

    // The stop removes the output cut short and names it.
    void stopKeyAtAPollRemovesThePartialOutput() {
        TypeKey(u"k"_s);
        // Long enough for the run to reach a poll of the stop key: 30 * 12288 is 368,640 bytes. A
        // file too short for that would finish untouched.
        WriteAll(Path(u"big.bin"_s), Pattern(30 * 12288));
        harness_.keys.stopKey = [](int) { return true; };
        harness_.dialogs.files = {Path(u"big.bin"_s), Path(u"big"_s)};
        Click(harness_.form.get(), "encryptFileLabel");
        // One poll is enough: the first "yes" ends the run, and the key isn't asked about again.
        QCOMPARE(harness_.keys.polls, 1);
        QCOMPARE(harness_.dialogs.messages,
                 QStringList{u"Процесс прерван. Незавершённый файл удалён: \""_s +
                             Path(u"big.zor5"_s) + u"\""_s});
        QVERIFY(!QFileInfo::exists(Path(u"big.zor5"_s)));
        QVERIFY(!Control("doneStatus")->isVisible() && !Control<QLabel>("stopHint")->isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    // F3 held stops a folder run of small files, which never reach a block's poll: the poll
    // between files comes before the 11th, so ten are begun and the rest are left alone. Of
    // the ten, those the workers finished stay; the others are removed and named.
    void stopKeyStopsAFolderOfSmallFiles() {
        TypeKey(u"k"_s);
        QVERIFY(QDir().mkpath(Path(u"small/inner"_s)) && QDir().mkpath(Path(u"out"_s)));
        // Files f100 to f139: even i goes into small, odd i into small/inner, 20 in each, so the
        // run also has to walk a subfolder.
        for (int i = 0; i < 40; ++i)
            WriteAll(Path(u"small/%1f%2"_s.arg(i % 2 ? u"inner/"_s : QString()).arg(100 + i)), "x");
        Option("folderOption")->click();
        harness_.keys.stopKey = [](int) { return true; };
        harness_.dialogs.folders = {Path(u"small"_s), Path(u"out"_s)};
        Click(harness_.form.get(), "encryptFolderLabel");
        QCOMPARE(harness_.keys.polls, 1);
        // Outputs a worker had begun are removed and named after the request to look at the
        // tree; none of them is left. Of the ten files handed out before the poll, those no
        // worker had begun leave nothing (how many depends on the cores).
        QCOMPARE(harness_.dialogs.messages.size(), 1);
        const QStringList lines = harness_.dialogs.messages[0].split(u"\r\n"_s);
        QCOMPARE(lines[0], u"Процесс прерван. Удалите папки, файлы"_s);
        for (const QString& line : lines.mid(1)) {
            const QString removed = u"Незавершённый файл удалён: \""_s;
            QVERIFY2(line.startsWith(removed) && line.endsWith(u'"'), qPrintable(line));
            // Cutting off the prefix and the closing quote leaves the bare path, which must no
            // longer exist.
            QVERIFY(!QFileInfo::exists(line.mid(removed.size()).chopped(1)));
        }
        int made = 0;
        for (QDirIterator it(Path(u"out/small"_s), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++made;
        // The first line is the request, so lines.size() - 1 counts the removed files. With 6
        // finished and 2 removed there are 3 lines, and 6 + 3 - 1 = 8 of the ten; the other 2 were
        // never begun. Only the upper limit is fixed, as the split depends on timing.
        QVERIFY(made + lines.size() - 1 <= 10);
        QVERIFY(!QApplication::overrideCursor());
    }

    // While a command runs, a drag is answered "ignore", so the cursor shows that no drop is
    // taken, and a click on a command shows the busy cursor, also before the run's work has
    // begun (in its dialogs), until the run has ended.
    void busyWindowRefusesVisibly() {
        TypeKey(u"k"_s);
        WriteAll(Path(u"big.bin"_s), Pattern(40 * 12288));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Path(u"big.bin"_s))});
        // Empty until the callback fills it, so a callback that never ran fails the comparison
        // instead of passing as a refusal. The drag results below work the same way.
        std::optional<Qt::CursorShape> cursorAtClick;
        harness_.dialogs.onDialog = [&] {
            // Acts only during the first file dialog, when the command has started but no
            // encryption work has. Later dialogs mustn't overwrite the cursor seen then.
            if (harness_.dialogs.fileCalls.size() != 1) return;
            Q_EMIT Child<ClickableLabel>(harness_.form.get(), "notepadLabel")->clicked();
            if (const QCursor* cursor = QApplication::overrideCursor())
                cursorAtClick = cursor->shape();
        };
        std::optional<bool> dragTaken, moveTaken, dropTaken;
        std::optional<Qt::DropAction> dragAction;
        // Called from inside the run, which makes it the place to send events to a busy window.
        // Returning false lets the run go on, so the output can be checked afterwards.
        harness_.keys.stopKey = [&](int) {
            QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(harness_.form.get(), &enter);
            dragTaken = enter.isAccepted();
            dragAction = enter.dropAction();
            QDragMoveEvent move(QPoint(210, 210), Qt::CopyAction, &mime, Qt::LeftButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(harness_.form.get(), &move);
            moveTaken = move.isAccepted();
            QDropEvent drop(QPointF(210, 210), Qt::CopyAction, &mime, Qt::LeftButton,
                            Qt::NoModifier);
            QCoreApplication::sendEvent(harness_.form.get(), &drop);
            dropTaken = drop.isAccepted();
            return false;
        };
        harness_.dialogs.files = {Path(u"big.bin"_s), Path(u"out"_s)};
        Click(harness_.form.get(), "encryptFileLabel");
        QCOMPARE(cursorAtClick, std::optional(Qt::WaitCursor));
        QVERIFY(!harness_.form->Notepad());
        QCOMPARE(dragTaken, std::optional(false));
        QCOMPARE(dragAction, std::optional(Qt::IgnoreAction));
        QCOMPARE(moveTaken, std::optional(false));
        QCOMPARE(dropTaken, std::optional(false));
        // The refused click and drops must not have disturbed the run: its output is there.
        QVERIFY(QFileInfo::exists(Path(u"out.zor5"_s)));
        QTRY_VERIFY(!QApplication::overrideCursor());

        // Idle again, the same drag is taken as a copy.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(harness_.form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
    }

    // A click during a run is refused and leaves the run's output as an undisturbed run's.
    void oneCommandAtATime() {
        TypeKey(u"k"_s);
        WriteAll(Path(u"big.bin"_s), Pattern(40 * 12288));
        // The undisturbed run comes first as the reference. Comparing the two outputs works
        // because the same key and file must give the same bytes.
        harness_.dialogs.files = {Path(u"big.bin"_s), Path(u"calm"_s)};
        Click(harness_.form.get(), "encryptFileLabel");
        harness_.keys.stopKey = [this](int) {
            // Answers for the intruding command. Had the click been accepted, it would have
            // written intruder.zor5, which is checked below.
            harness_.dialogs.files = {Path(u"big.bin"_s), Path(u"intruder"_s)};
            harness_.form->EncryptFileClicked();
            harness_.form->DecryptFileClicked();
            Click(harness_.form.get(), "clearKeyLabel");
            return false;
        };
        harness_.dialogs.files = {Path(u"big.bin"_s), Path(u"busy"_s)};
        Click(harness_.form.get(), "encryptFileLabel");
        QVERIFY(harness_.keys.polls > 0);
        QVERIFY(!QFileInfo::exists(Path(u"intruder.zor5"_s)));
        QVERIFY(ReadAll(Path(u"busy.zor5"_s)) == ReadAll(Path(u"calm.zor5"_s)));
        // The click on the clear label was refused as well, or the key would be empty.
        QCOMPARE(KeyEdit()->toPlainText(), u"k"_s);
    }

    void closingDuringARunStopsAtTheNextBlockThenCloses() {
        TypeKey(u"k"_s);
        WriteAll(Path(u"big.bin"_s), Pattern(40 * 12288));
        // Closes the window from inside a poll but answers that the stop key isn't held, so it
        // must be the close that ends the run.
        harness_.keys.stopKey = [this](int) {
            harness_.form->close();
            return false;
        };
        harness_.dialogs.files = {Path(u"big.bin"_s), Path(u"closing"_s)};
        Click(harness_.form.get(), "encryptFileLabel");
        // Stopped at the next block: the output cut short goes with the window.
        QTRY_VERIFY(!harness_.form->isVisible());
        QVERIFY(!QFileInfo::exists(Path(u"closing.zor5"_s)));
    }

    void keyFileSavedClearedAndOpenedAgain() {
        // The line break, the tab and the Cyrillic letters must all survive being saved and read
        // back.
        const QString key = u"первая строка ключа\nвторая\tстрока"_s;
        KeyEdit()->setPlainText(key);
        // The name has no extension; the dialog's default suffix "txt" turns it into key.txt.
        harness_.dialogs.files = {Path(u"key"_s)};
        Click(harness_.form.get(), "saveKeyLabel");
        QCOMPARE(harness_.dialogs.fileCalls.back().defaultSuffix, u"txt"_s);
        QVERIFY(QFileInfo::exists(Path(u"key.txt"_s)));
        Click(harness_.form.get(), "clearKeyLabel");
        QVERIFY(KeyEdit()->toPlainText().isEmpty() && KeyEdit()->document()->isModified());
        // Clearing the key set the mark. It is reset here so that the check after opening shows
        // that loading a key sets it too.
        KeyEdit()->document()->setModified(false);
        harness_.dialogs.files = {Path(u"key.txt"_s)};
        Click(harness_.form.get(), "openKeyLabel");
        QCOMPARE(KeyEdit()->toPlainText(), key);
        QVERIFY(KeyEdit()->document()->isModified());

        Click(harness_.form.get(), "hideKeyLabel");
        QVERIFY(!KeyEdit()->isVisible() && Control("showKeyLabel")->isVisible() &&
                !Control("hideKeyLabel")->isVisible());
        Click(harness_.form.get(), "showKeyLabel");
        QVERIFY(KeyEdit()->isVisible() && !Control("showKeyLabel")->isVisible());
    }

    // A status label hides when clicked, and only that one.
    void statusLabelHidesWhenClicked_data() {
        QTest::addColumn<QString>("status");
        for (const char* status : {"doneStatus", "fileWipedStatus", "folderWipedStatus"}) {
            QTest::newRow(status) << QString::fromLatin1(status);
        }
    }
    void statusLabelHidesWhenClicked() {
        QFETCH(QString, status);
        const char* statuses[] = {"doneStatus", "fileWipedStatus", "folderWipedStatus"};
        // All three are shown first, so a click that hid more than its own label would be noticed.
        for (const char* name : statuses) Control(name)->show();
        Click(harness_.form.get(), qPrintable(status));
        for (const char* name : statuses) {
            QCOMPARE(Control(name)->isVisible(), status != QLatin1StringView(name));
        }
    }

    void helpOpensAFreshModalWindowEachTime() {
        QList<QPointer<HelpWindow>> shown;
        // Closes each help window as it appears and keeps a guarded pointer to it, which turns
        // null once the window is destroyed.
        const ModalAnswer<HelpWindow> close([&shown](HelpWindow* help) {
            shown << help;
            help->close();
        });
        Click(harness_.form.get(), "helpLabel");
        Click(harness_.form.get(), "helpLabel");
        QCOMPARE(close.Count(), 2);
        // Deferred deletions wait for control to return to an event loop, and a test function
        // never does that by itself, so they are delivered by hand. Without this the pointers
        // could still be set although the windows had been scheduled for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<HelpWindow>& help : shown) QVERIFY(help.isNull());
    }

    void keepAwakeTicks() {
        QVERIFY(Control<QTimer>("keepAwakeTimer")->isActive());
        const int before = harness_.keepAwake.ticks;
        // Cuts the 50-second interval to 1 ms so that a tick arrives within the wait below. The
        // count is compared with its earlier value because ticks may have come before.
        Control<QTimer>("keepAwakeTimer")->setInterval(1);
        QTRY_VERIFY(harness_.keepAwake.ticks > before);
    }
};

// Supplies main with a QApplication and runs the private slots as tests. The .moc include that
// follows is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
