// The key and the notes outside the files the user asked for: no text of theirs reaches a
// log, the standard streams or a temporary file, and the copies the window keeps are zeroed
// when it lets them go.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "mainwindow/MainWindow.h"
#include "notepad/NotepadWindow.h"
#include "platform/PathText.h"
#include "platform/TextScrub.h"
#include "qtsupport/Controls.h"
#include "qtsupport/FakeDialogs.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/MainWindowHarness.h"
#include "qtsupport/WorkingFolder.h"
#include "support/TempDir.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// A text as it could leave the program: UTF-8 or UTF-16LE.
std::vector<std::string> Forms(std::u16string_view text) {
    std::string utf16;
    for (char16_t c : text) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    return {QStringFromUtf16(text).toUtf8().toStdString(), utf16};
}

// What the process writes to a standard stream while the capture lives goes to `file`.
class StreamCapture {
  public:
    StreamCapture(int stream, const fs::path& file) : stream_(stream) {
        std::fflush(nullptr);
        saved_ = ::dup(stream);
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(out, stream);
        ::close(out);
    }
    ~StreamCapture() {
        std::fflush(nullptr);
        ::dup2(saved_, stream_);
        ::close(saved_);
    }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

  private:
    int stream_;
    int saved_;
};

QStringList* capturedLog = nullptr;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (capturedLog) *capturedLog << text;
}

}  // namespace

class SecretsTest : public QObject {
    Q_OBJECT

    FakeDialogs dialogs_;
    FakeKeyState keys_;
    FakeKeepAwake keepAwake_;

  private Q_SLOTS:
    void noKeyOrNoteInLogsStreamsOrTemporaryFiles();
    void lastNoteTextIsZeroedWithTheWindow();
    void scrubbedTextKeepsNoCharacter();
    void runSharesTheKeyMaterialWithoutACopy();
};

// A round trip, a note saved, opened, kept for "Текст" and shown again: the log, both
// standard streams and every file in the temporary folder hold neither the key nor the note.
void SecretsTest::noKeyOrNoteInLogsStreamsOrTemporaryFiles() {
    const std::u16string key = u"тайный ключ Ω-2026";
    // Several blocks, so the window lets events through while the note moves.
    std::u16string note = u"Пароль от сейфа: 4711\r\n";
    while (note.size() < 20000) note += u"строка заметки, line of the note\r\n";

    const TempDir streams;
    const TempDir temporary;
    const QByteArray previousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.path().native()));
    const fs::path work = temporary.path() / "work";
    fs::create_directories(work);
    std::optional<WorkingFolder> workingFolder(work);  // the notepad's files go to the start folder
    NotepadMemory() = NotepadRunMemory{};

    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previousHandler = qInstallMessageHandler(CaptureLog);
    QString note1, note2;
    {
        const StreamCapture out(STDOUT_FILENO, streams.path() / "stdout");
        const StreamCapture err(STDERR_FILENO, streams.path() / "stderr");
        // The captures catch what comes.
        qDebug("log captured");
        std::fputs("stdout captured\n", stdout);
        std::fputs("stderr captured\n", stderr);

        MainWindow form(MainWindow::Services{dialogs_, keys_, keepAwake_, [](const QUrl&) {}});
        form.show();
        auto* keyEdit = Child<QPlainTextEdit>(&form, "keyEdit");
        keyEdit->setPlainText(QStringFromUtf16(key));
        keyEdit->document()->setModified(true);
        WriteFile(work / "photo.jpg", std::string(3 * 12288 + 5, 'p'));
        dialogs_.files = {QStringFromPath(work / "photo.jpg"), QStringFromPath(work / "sealed")};
        Click(&form, "encryptFileLabel");
        dialogs_.files = {QStringFromPath(work / "sealed.zor5"), QStringFromPath(work / "back")};
        Click(&form, "decryptFileLabel");

        Click(&form, "notepadLabel");
        auto* notepad = qobject_cast<NotepadWindow*>(form.Notepad());
        Child<QPlainTextEdit>(notepad, "noteEdit")->setPlainText(MemoTextFromCrLf(note));
        dialogs_.files = {QStringFromPath(work / "note")};
        notepad->SaveAsClicked();
        Child<QPlainTextEdit>(notepad, "noteEdit")->clear();
        dialogs_.files = {QStringFromPath(work / "note.zor5")};
        notepad->OpenClicked();
        note1 = Child<QPlainTextEdit>(notepad, "noteEdit")->toPlainText();
        notepad->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Click(&form, "notepadLabel");
        notepad = qobject_cast<NotepadWindow*>(form.Notepad());
        notepad->LastTextClicked();
        note2 = Child<QPlainTextEdit>(notepad, "noteEdit")->toPlainText();
    }
    qInstallMessageHandler(previousHandler);
    capturedLog = nullptr;
    workingFolder.reset();
    if (previousTmp.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", previousTmp);
    }

    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join(u'|')));
    QVERIFY(ReadFile(work / "back.jpg") == ReadFile(work / "photo.jpg"));
    QCOMPARE(note1, MemoTextFromCrLf(note));
    QCOMPARE(note2, note1);
    QVERIFY(log.contains(u"log captured"_s));
    const std::string out = ReadFile(streams.path() / "stdout");
    const std::string err = ReadFile(streams.path() / "stderr");
    QVERIFY(out.find("stdout captured") != std::string::npos);
    QVERIFY(err.find("stderr captured") != std::string::npos);

    const std::string logged = log.join(u'\n').toUtf8().toStdString();
    std::vector<std::pair<std::string, std::string>> places = {
        {"the log", logged}, {"standard output", out}, {"standard error", err}};
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(temporary.path())) {
        if (!entry.is_regular_file()) continue;
        places.emplace_back(entry.path().string(), ReadFile(entry.path()));
        ++files;
    }
    QVERIFY(files >= 4);  // the file, its two forms, the note, the settings
    for (const std::u16string_view secret :
         {std::u16string_view(key), std::u16string_view(note).substr(0, 21)}) {
        for (const std::string& form : Forms(secret)) {
            for (const auto& [place, bytes] : places) {
                QVERIFY2(bytes.find(form) == std::string::npos, place.c_str());
            }
        }
    }
}

// The text of the last notepad lives as long as the window, and no longer in memory either.
void SecretsTest::lastNoteTextIsZeroedWithTheWindow() {
    // A short text is kept inside the window object: its bytes can be looked at after the
    // window is gone, in storage that is still the test's.
    alignas(MainWindow) static std::byte storage[sizeof(MainWindow)];
    const TempDir dir;
    const WorkingFolder workingFolder(dir.path());  // the notepad's settings go to the start folder
    NotepadMemory() = NotepadRunMemory{};
    auto* form = new (storage) MainWindow(MainWindow::Services{dialogs_, keys_, keepAwake_, {}});
    LeaveLastNote(*form, u"тайна"_s);
    const std::u16string& last = form->State().LastText;
    QVERIFY(last == u"тайна");
    const auto* chars = reinterpret_cast<const std::byte*>(last.data());
    if (chars < storage || chars >= storage + sizeof(storage))
        QSKIP("this standard library keeps even a short text outside the object");
    form->~MainWindow();
    const std::string_view bytes(reinterpret_cast<const char*>(storage), sizeof(storage));
    QVERIFY(bytes.find(Forms(u"тайна")[1]) == std::string_view::npos);
}

// A scrubbed text leaves zeros where its characters were; a string sharing them keeps its own.
void SecretsTest::scrubbedTextKeepsNoCharacter() {
    const char16_t secret[] = u"ключ, который нигде не останется 12345";
    QString own = QString::fromUtf16(secret);
    const auto* where = reinterpret_cast<const char16_t*>(own.constData());
    const qsizetype length = own.size();
    ScrubText(own);
    QVERIFY(own.isEmpty());
    QVERIFY(std::all_of(where, where + length, [](char16_t c) { return c == 0; }));

    const QString kept = QString::fromUtf16(secret);
    QString sharing = kept;
    ScrubText(sharing);
    QVERIFY(sharing.isEmpty());
    QCOMPARE(kept, QString::fromUtf16(secret));
}

// A run works on the window's own key material: the same object, its digits where they
// were, shared while the run lasts and the window's alone again after. A long key's tens of
// megabytes of secrets are never copied (nor can they be: the material has no copy).
void SecretsTest::runSharesTheKeyMaterialWithoutACopy() {
    static_assert(!std::is_copy_constructible_v<KeyMaterial>);
    static_assert(!std::is_copy_assignable_v<KeyMaterial>);
    const TempDir dir;
    MainWindow form(MainWindow::Services{dialogs_, keys_, keepAwake_, {}});
    form.show();
    auto* keyEdit = Child<QPlainTextEdit>(&form, "keyEdit");
    keyEdit->setPlainText(u"ключ без копий"_s);
    keyEdit->document()->setModified(true);
    WriteFile(dir / "a.dat", std::string(3 * 12288 + 5, 'a'));
    dialogs_.files = {QStringFromPath(dir / "a.dat"), QStringFromPath(dir / "first")};
    Click(&form, "encryptFileLabel");  // prepares the key
    const KeyMaterial* material = form.State().Key.get();
    QVERIFY(material);
    const std::uint8_t* digits = material->KeyDigits.data();

    long usesDuringRun = 0;
    const KeyMaterial* materialDuringRun = nullptr;
    dialogs_.onDialog = [&] {
        usesDuringRun = form.State().Key.use_count();
        materialDuringRun = form.State().Key.get();
    };
    dialogs_.files = {QStringFromPath(dir / "a.dat"), QStringFromPath(dir / "second")};
    Click(&form, "encryptFileLabel");
    dialogs_.onDialog = [] {};

    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join(u'|')));
    QVERIFY(fs::exists(dir / "second.zor5"));
    QCOMPARE(usesDuringRun, 2L);  // the window's and the run's hold on one material
    QCOMPARE(materialDuringRun, material);
    QCOMPARE(form.State().Key.get(), material);
    QCOMPARE(form.State().Key->KeyDigits.data(), digits);
    QCOMPARE(form.State().Key.use_count(), 1L);
}

QTEST_MAIN(SecretsTest)
#include "SecretsTest.moc"
