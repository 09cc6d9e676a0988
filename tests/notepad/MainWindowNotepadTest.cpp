// The notepad beside the real main window: opened by "блокнот", using the main window's key
// text and strength, and asked first when the program ends.
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "cipher/KeyPreparation.h"
#include "engine/NoteStorage.h"
#include "files/TextEncoding.h"
#include "fileforms/EncryptedImage.h"
#include "mainwindow/MainWindow.h"
#include "notepad/NotepadTestKit.h"
#include "platform/KeepAwake.h"
#include "platform/KeyState.h"

using namespace kelmora;
using namespace kelmora::testing;

namespace {

QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

class IdleKeys : public IKeyState {
  public:
    bool ControlDown() const override { return false; }
    bool ShiftDown() const override { return false; }
    bool StopKeyDown() const override { return false; }
};

class NoKeepAwake : public IKeepAwake {
  public:
    void Tick() override {}
};

}  // namespace

class MainWindowNotepadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    std::filesystem::path previousDir;
    FakeDialogs dialogs;
    IdleKeys keys;
    NoKeepAwake keepAwake;
    std::unique_ptr<MainWindow> form;

    NotepadWindow* Notepad() { return qobject_cast<NotepadWindow*>(form->Notepad()); }

    void TypeKey(const QString& key) {
        form->Memo1->clear();
        form->Memo1->insertPlainText(key);
    }

  private slots:
    // The main window takes its start folder from the working folder, as at program start.
    void init() {
        dir = std::make_unique<TempDir>();
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(dir->path());
        NotepadMemory() = NotepadRunMemory{};
        dialogs = FakeDialogs();
        form = std::make_unique<MainWindow>(
            MainWindow::Services{dialogs, keys, keepAwake, [](const QUrl&) {}});
        form->show();
    }
    void cleanup() {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::filesystem::current_path(previousDir);
        dir.reset();
    }

    void blocknotOpensOneNotepad();
    void notepadUsesTheKeyAndStrengthOfTheMainWindow();
    void endingTheProgramAsksAboutChangedText();
};

void MainWindowNotepadTest::blocknotOpensOneNotepad() {
    form->Label2->show();
    Click(form.get(), "Label18");
    NotepadWindow* notepad = Notepad();
    QVERIFY(notepad);
    QVERIFY(notepad->isVisible());
    QVERIFY(notepad->isWindow());
    QCOMPARE(notepad->parentWidget(), static_cast<QWidget*>(form.get()));
    QVERIFY(!form->Label2->isVisible());
    QVERIFY(form->State().NotepadOpen);

    Click(form.get(), "Label18");
    QCOMPARE(form->findChildren<NotepadWindow*>().size(), 1);
    QCOMPARE(Notepad(), notepad);

    QVERIFY(NotepadRun::Close(notepad));  // and freed
    QVERIFY(!form->State().NotepadOpen);
    Click(form.get(), "Label18");
    QVERIFY(Notepad());  // a fresh window
}

void MainWindowNotepadTest::notepadUsesTheKeyAndStrengthOfTheMainWindow() {
    Click(form.get(), "Label18");
    NotepadWindow* notepad = Notepad();
    TypeKey(S(u""));
    Type(notepad, u"заметка");
    Click(notepad, "p4");
    QCOMPARE(dialogs.messages, QStringList{S(u"Нет кода")});
    QVERIFY(dialogs.fileCalls.empty());

    TypeKey(S(u"общий ключ"));
    const std::filesystem::path note = dir->path() / "n.zor5";
    dialogs.files = {QStringFromPath(dir->path() / "n")};
    Click(notepad, "p4");
    const auto key = PrepareKeyMaterial(u"общий ключ");
    std::int32_t keyIndex = 0;
    const DecryptedImage image = DecryptImage(*key, keyIndex, 5, FileForm::Binary, ReadFile(note));
    QCOMPARE(image.Status, ImageStatus::Decrypted);
    QVERIFY(std::string(image.Body.begin(), image.Body.end()) ==
            Utf16ToLittleEndianBytes(u"заметка"));
    QVERIFY(ReadFile(LastNoteFilePath(dir->path())) == Utf16ToLittleEndianBytes(PathToUtf16(note)));

    notepad->Memo1->clear();
    form->RadioButton3->setChecked(true);
    dialogs.messages.clear();
    dialogs.files = {QStringFromPath(note)};
    Click(notepad, "p2");
    QCOMPARE(dialogs.messages, QStringList{S(u"С этим кодом файл не дешифруется")});

    form->RadioButton5->setChecked(true);
    dialogs.files = {QStringFromPath(note)};
    Click(notepad, "p2");
    QVERIFY(NoteOf(notepad) == u"заметка");
}

void MainWindowNotepadTest::endingTheProgramAsksAboutChangedText() {
    Click(form.get(), "Label18");
    Type(Notepad(), u"не сохранено");
    {
        ModalPlayer cancel([](QWidget* prompt) { Click(prompt, "Panel3"); });
        QVERIFY(!form->close());
        QVERIFY(cancel.Shown());
    }
    QVERIFY(form->isVisible());
    QVERIFY(Notepad() && Notepad()->isVisible());
    {
        ModalPlayer no([](QWidget* prompt) { Click(prompt, "Panel2"); });
        QVERIFY(form->close());
        QVERIFY(no.Shown());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Notepad());
    QVERIFY(!form->isVisible());
    QVERIFY(form->State().LastText == u"не сохранено");
}

QTEST_MAIN(MainWindowNotepadTest)
#include "MainWindowNotepadTest.moc"
