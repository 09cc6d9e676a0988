// The notepad beside the real main window: opened by "блокнот", using the main window's key
// text and strength, and asked first when the program ends.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>
#include <memory>

#include "cipher/KeyPreparation.h"
#include "engine/NoteStorage.h"
#include "files/TextEncoding.h"
#include "mainwindow/MainWindow.h"
#include "notepad/NotepadTestKit.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/MainWindowHarness.h"
#include "support/EncryptedImage.h"
#include "texts/NoteTexts.h"
#include "texts/ProgramFileNames.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;

// Opens the notepad from the real main window and checks what passes between the two: key text,
// strength, run state and the closing question. init() shows the main window afresh before each
// test, which then clicks controls by object name and queues file names for the dialogs. The form
// is asked again for the notepad after a close, because closing frees the window. Results are read
// from the recorded dialogs, the files in the harness folder and the form's State().
class MainWindowNotepadTest : public QObject {
    Q_OBJECT

    MainWindowHarness harness_;

    NotepadWindow* Notepad() { return qobject_cast<NotepadWindow*>(harness_.form->Notepad()); }
    QPlainTextEdit* KeyEdit() { return Child<QPlainTextEdit>(harness_.form.get(), "keyEdit"); }
    // The id in the button group is the strength itself, so Strength(3) is the button that selects
    // 3.
    QAbstractButton* Strength(int strength) {
        return Child<QButtonGroup>(harness_.form.get(), "strengthButtons")->button(strength);
    }

    // Inserts the text instead of setting it, because setPlainText would reset the document's
    // modified mark.
    void TypeKey(const QString& key) {
        KeyEdit()->clear();
        KeyEdit()->insertPlainText(key);
    }

  private Q_SLOTS:
    // The main window takes its start folder from the working folder, as at program start.
    void init() {
        harness_.Reset();
        harness_.Show();
    }
    void cleanup() { harness_.Close(); }

    void blocknotOpensOneNotepad();
    void notepadUsesTheKeyAndStrengthOfTheMainWindow();
    void endingTheProgramAsksAboutChangedText();
};

void MainWindowNotepadTest::blocknotOpensOneNotepad() {
    // Shown by hand, so that the check below proves that opening the notepad hides it.
    QWidget* done = Child(harness_.form.get(), "doneStatus");
    done->show();
    Click(harness_.form.get(), "notepadLabel");
    NotepadWindow* notepad = Notepad();
    QVERIFY(notepad);
    QVERIFY(notepad->isVisible());
    QVERIFY(notepad->isWindow());
    QCOMPARE(notepad->parentWidget(), static_cast<QWidget*>(harness_.form.get()));
    QVERIFY(!done->isVisible());
    QVERIFY(harness_.form->State().NotepadOpen);

    // A second click keeps the window already open: still one child, at the same address.
    Click(harness_.form.get(), "notepadLabel");
    QCOMPARE(harness_.form->findChildren<NotepadWindow*>().size(), 1);
    QCOMPARE(Notepad(), notepad);

    QVERIFY(NotepadRun::Close(notepad));  // and freed
    QVERIFY(!harness_.form->State().NotepadOpen);
    Click(harness_.form.get(), "notepadLabel");
    QVERIFY(Notepad());  // a fresh window
}

void MainWindowNotepadTest::notepadUsesTheKeyAndStrengthOfTheMainWindow() {
    Click(harness_.form.get(), "notepadLabel");
    NotepadWindow* notepad = Notepad();
    TypeKey(u""_s);
    Type(notepad, u"заметка");
    Click(notepad, "saveAsPanel");
    QCOMPARE(harness_.dialogs.messages, QStringList{u"Нет кода"_s});
    QCOMPARE(harness_.dialogs.messageTitles, QStringList{u"Блокнот"_s});  // what it is about
    QVERIFY(harness_.dialogs.fileCalls.empty());

    TypeKey(u"общий ключ"_s);
    const std::filesystem::path note = harness_.dir->path() / "n.zor5";
    harness_.dialogs.files = {QStringFromPath(harness_.dir->path() / "n")};
    Click(notepad, "saveAsPanel");
    // The strength has not been touched yet, so decrypting with 5 also checks the one the form
    // starts with.
    const auto key = PrepareKeyMaterial(u"общий ключ");
    std::int32_t keyIndex = 0;
    const DecryptedImage image = DecryptImage(*key, keyIndex, 5, FileForm::Binary, ReadFile(note));
    QCOMPARE(image.Status, ImageStatus::Decrypted);
    QVERIFY(std::string(image.Body.begin(), image.Body.end()) ==
            Utf16ToLittleEndianBytes(u"заметка"));
    QVERIFY(ReadFile(LastNoteFilePath(harness_.dir->path())) ==
            Utf16ToLittleEndianBytes(PathToUtf16(note)));

    NoteEdit(notepad)->clear();
    // Changed while the notepad is open: the next command must take the strength as it is then.
    Strength(3)->setChecked(true);
    harness_.dialogs.messages.clear();
    harness_.dialogs.files = {QStringFromPath(note)};
    Click(notepad, "openPanel");
    QCOMPARE(harness_.dialogs.messages, QStringList{u"С этим кодом файл не дешифруется"_s});
    // Only the messages were cleared above, so the new title is the last of its list.
    QCOMPARE(harness_.dialogs.messageTitles.last(), u"Блокнот"_s);

    Strength(5)->setChecked(true);
    harness_.dialogs.files = {QStringFromPath(note)};
    Click(notepad, "openPanel");
    QVERIFY(NoteOf(notepad) == u"заметка");
}

void MainWindowNotepadTest::endingTheProgramAsksAboutChangedText() {
    Click(harness_.form.get(), "notepadLabel");
    Type(Notepad(), u"не сохранено");
    {
        const ModalAnswer<> cancel([](QWidget* prompt) { Click(prompt, "cancelPanel"); });
        QVERIFY(!harness_.form->close());
        QVERIFY(cancel.Shown());
    }
    QVERIFY(harness_.form->isVisible());
    QVERIFY(Notepad() && Notepad()->isVisible());
    {
        const ModalAnswer<> no([](QWidget* prompt) { Click(prompt, "noPanel"); });
        QVERIFY(harness_.form->close());
        QVERIFY(no.Shown());
    }
    // The closed notepad is freed by a deferred delete, and with no event loop running that has to
    // be flushed before Notepad() can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Notepad());
    QVERIFY(!harness_.form->isVisible());
    // Answering no leaves the note unsaved, but its text still goes to LastText.
    QVERIFY(harness_.form->State().LastText == u"не сохранено");
}

QTEST_MAIN(MainWindowNotepadTest)
#include "MainWindowNotepadTest.moc"
