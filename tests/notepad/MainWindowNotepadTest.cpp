// The notepad beside the real main window: opened by "блокнот", using the main window's key
// text and strength, and asked first when the program ends.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>
#include <memory>

#include "cipher/KeyPreparation.h"
#include "engine/NoteStorage.h"
#include "fileforms/EncryptedImage.h"
#include "files/TextEncoding.h"
#include "mainwindow/MainWindow.h"
#include "notepad/NotepadTestKit.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/WorkingFolder.h"
#include "texts/NoteTexts.h"
#include "texts/ProgramFileNames.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;

class MainWindowNotepadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<WorkingFolder> workingFolder_;
    FakeDialogs dialogs_;
    FakeKeyState keys_;
    FakeKeepAwake keepAwake_;
    std::unique_ptr<MainWindow> form_;

    NotepadWindow* Notepad() { return qobject_cast<NotepadWindow*>(form_->Notepad()); }
    QPlainTextEdit* KeyEdit() { return Child<QPlainTextEdit>(form_.get(), "keyEdit"); }
    QAbstractButton* Strength(int strength) {
        return Child<QButtonGroup>(form_.get(), "strengthButtons")->button(strength);
    }

    void TypeKey(const QString& key) {
        KeyEdit()->clear();
        KeyEdit()->insertPlainText(key);
    }

  private Q_SLOTS:
    // The main window takes its start folder from the working folder, as at program start.
    void init() {
        dir_ = std::make_unique<TempDir>();
        workingFolder_ = std::make_unique<WorkingFolder>(dir_->path());
        NotepadMemory() = NotepadRunMemory{};
        dialogs_ = FakeDialogs();
        form_ = std::make_unique<MainWindow>(
            MainWindow::Services{dialogs_, keys_, keepAwake_, [](const QUrl&) {}});
        form_->show();
    }
    void cleanup() {
        form_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        workingFolder_.reset();
        dir_.reset();
    }

    void blocknotOpensOneNotepad();
    void notepadUsesTheKeyAndStrengthOfTheMainWindow();
    void endingTheProgramAsksAboutChangedText();
};

void MainWindowNotepadTest::blocknotOpensOneNotepad() {
    QWidget* done = Child(form_.get(), "doneStatus");
    done->show();
    Click(form_.get(), "notepadLabel");
    NotepadWindow* notepad = Notepad();
    QVERIFY(notepad);
    QVERIFY(notepad->isVisible());
    QVERIFY(notepad->isWindow());
    QCOMPARE(notepad->parentWidget(), static_cast<QWidget*>(form_.get()));
    QVERIFY(!done->isVisible());
    QVERIFY(form_->State().NotepadOpen);

    Click(form_.get(), "notepadLabel");
    QCOMPARE(form_->findChildren<NotepadWindow*>().size(), 1);
    QCOMPARE(Notepad(), notepad);

    QVERIFY(NotepadRun::Close(notepad));  // and freed
    QVERIFY(!form_->State().NotepadOpen);
    Click(form_.get(), "notepadLabel");
    QVERIFY(Notepad());  // a fresh window
}

void MainWindowNotepadTest::notepadUsesTheKeyAndStrengthOfTheMainWindow() {
    Click(form_.get(), "notepadLabel");
    NotepadWindow* notepad = Notepad();
    TypeKey(u""_s);
    Type(notepad, u"заметка");
    Click(notepad, "saveAsPanel");
    QCOMPARE(dialogs_.messages, QStringList{u"Нет кода"_s});
    QVERIFY(dialogs_.fileCalls.empty());

    TypeKey(u"общий ключ"_s);
    const std::filesystem::path note = dir_->path() / "n.zor5";
    dialogs_.files = {QStringFromPath(dir_->path() / "n")};
    Click(notepad, "saveAsPanel");
    const auto key = PrepareKeyMaterial(u"общий ключ");
    std::int32_t keyIndex = 0;
    const DecryptedImage image = DecryptImage(*key, keyIndex, 5, FileForm::Binary, ReadFile(note));
    QCOMPARE(image.Status, ImageStatus::Decrypted);
    QVERIFY(std::string(image.Body.begin(), image.Body.end()) ==
            Utf16ToLittleEndianBytes(u"заметка"));
    QVERIFY(ReadFile(LastNoteFilePath(dir_->path())) ==
            Utf16ToLittleEndianBytes(PathToUtf16(note)));

    NoteEdit(notepad)->clear();
    Strength(3)->setChecked(true);
    dialogs_.messages.clear();
    dialogs_.files = {QStringFromPath(note)};
    Click(notepad, "openPanel");
    QCOMPARE(dialogs_.messages, QStringList{u"С этим кодом файл не дешифруется"_s});

    Strength(5)->setChecked(true);
    dialogs_.files = {QStringFromPath(note)};
    Click(notepad, "openPanel");
    QVERIFY(NoteOf(notepad) == u"заметка");
}

void MainWindowNotepadTest::endingTheProgramAsksAboutChangedText() {
    Click(form_.get(), "notepadLabel");
    Type(Notepad(), u"не сохранено");
    {
        const ModalAnswer<> cancel([](QWidget* prompt) { Click(prompt, "cancelPanel"); });
        QVERIFY(!form_->close());
        QVERIFY(cancel.Shown());
    }
    QVERIFY(form_->isVisible());
    QVERIFY(Notepad() && Notepad()->isVisible());
    {
        const ModalAnswer<> no([](QWidget* prompt) { Click(prompt, "noPanel"); });
        QVERIFY(form_->close());
        QVERIFY(no.Shown());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Notepad());
    QVERIFY(!form_->isVisible());
    QVERIFY(form_->State().LastText == u"не сохранено");
}

QTEST_MAIN(MainWindowNotepadTest)
#include "MainWindowNotepadTest.moc"
