// The notepad's storage commands through the window: "Открыть", "Сохранить",
// "Сохранить как", "Файл" and "Текст", and what reaches the disk.
#include <QTest>
#include <cerrno>
#include <cstdlib>

#include "cipher/KeyPreparation.h"
#include "engine/NoteStorage.h"
#include "files/FileIo.h"
#include "files/TextEncoding.h"
#include "notepad/NotepadTestKit.h"
#include "support/EncryptedImage.h"
#include "texts/NoteTexts.h"
#include "texts/ProgramFileNames.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;

namespace {

// Runs the notepad's open and save commands by clicking its panels, then checks the memo, the
// current file, the recorded dialogs and the bytes on disk. A test builds its own NotepadRun,
// whose temporary folder and key serve both the window and the helpers that encrypt or decrypt
// files apart from it. A file name is queued in run.dialogs.files before the click that asks for
// it. The work runs on the window's thread, so the frame's onPump is called between blocks and
// lets a test step in during a save.
const QString kNoteDialogFilter = u"Зашифрованные файлы|*.zor5|"_s;

// Queues the name before the click, because the command asks for it during the click. The program
// adds .zor5 itself, so the name "note" gives note.zor5.
void SaveAs(NotepadRun& run, NotepadWindow* w, const QString& name) {
    run.dialogs.files = {name};
    Click(w, "saveAsPanel");
}

void OpenByDialog(NotepadRun& run, NotepadWindow* w, const QString& name) {
    run.dialogs.files = {name};
    Click(w, "openPanel");
}

// The text of a note file as the key and strength of the run decrypt it.
std::u16string Decrypted(NotepadRun& run, const std::filesystem::path& file, int strength = 5) {
    const auto key = PrepareKeyMaterial(run.frame.keyText);
    std::int32_t keyIndex = 0;
    const DecryptedImage image =
        DecryptImage(*key, keyIndex, strength, FileForm::Binary, ReadFile(file));
    // A marker instead of a failure: it equals no note used here, so the caller's comparison
    // fails.
    if (image.Status != ImageStatus::Decrypted) return u"<not decrypted>";
    return LittleEndianBytesToUtf16(std::string(image.Body.begin(), image.Body.end()));
}

// A binary-form file of the run's key, built in memory.
std::string Image(NotepadRun& run, std::u16string_view extension, std::string_view body) {
    // Uses the run's key and strength 5, the frame's default, so the window can decrypt the image
    // without further setup.
    const auto key = PrepareKeyMaterial(run.frame.keyText);
    std::int32_t keyIndex = 0;
    return EncryptImage(*key, keyIndex, 5, FileForm::Binary, extension, body);
}

bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// A folder of exactly ten characters, "/tmp/nNNN/", for a path of a known length.
class ShortFolder {
  public:
    // Draws a number from 100 to 999, so "/tmp/n" plus three digits is nine characters and the
    // separator is the tenth. create_directory returns false for a folder that exists, so only a
    // folder made here is taken. After 1000 vain tries path_ stays empty, which the caller has to
    // check.
    ShortFolder() {
        for (int i = 0; i < 1000 && path_.empty(); ++i) {
            const std::filesystem::path candidate =
                "/tmp/n" + std::to_string(100 + (std::rand() % 900 + i) % 900);
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) path_ = candidate;
        }
    }
    // Removes only the folder created above, and takes an error code because a destructor must not
    // throw.
    ~ShortFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

class NoteCommandsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void savedNoteOpensWithTheSameText_data();
    void savedNoteOpensWithTheSameText();
    void saveAsAppendsZor5AndNeverOverwrites();
    void saveGoesToTheFileOpenedEarlier();
    void openTellsWhatAFileIs_data();
    void openTellsWhatAFileIs();
    void anotherStrengthDoesNotDecrypt();
    void failedKeyPreparationStopsSilently();
    void textAndFileAcrossWindows();
    void lastNoteFileHoldsThePathInUtf16();
    void noPlainTextReachesTheDisk();
    void storageWaitsForTheRunningCommand();
    void failedSaveLeavesTheOldNoteWhole();
};

void NoteCommandsTest::savedNoteOpensWithTheSameText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pauses");  // between blocks of 6144 characters
    QTest::newRow("one character") << u"ы"_s << 0;
    // A pause comes only between blocks: 6144 characters fit in one and give none, 6145 need a
    // second and give one.
    QTest::newRow("one full block") << QStringFromUtf16(NoteText(6144)) << 0;
    QTest::newRow("a block and one character") << QStringFromUtf16(NoteText(6145)) << 1;
    QTest::newRow("Cyrillic lines")
        << u"Первая строка\r\nвторая — с ё и Ё\r\n\r\nтретья\tс табом и\u00A0неразрывным"_s << 0;
}

void NoteCommandsTest::savedNoteOpensWithTheSameText() {
    QFETCH(QString, text);
    QFETCH(int, pauses);
    const std::u16string note = Utf16FromQString(text);
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, note);
    SaveAs(run, w, run.QPath(u"note"));
    const std::filesystem::path file = run.Path(u"note.zor5");

    QVERIFY(run.dialogs.messages.isEmpty());
    QCOMPARE(run.dialogs.fileCalls.size(), 1u);
    QVERIFY(run.dialogs.fileCalls[0].save);
    QCOMPARE(run.dialogs.fileCalls[0].filter, kNoteDialogFilter);
    QCOMPARE(run.dialogs.fileCalls[0].fileName, QString());
    // 33 bytes of header and two for each UTF-16 unit: one character gives 35 bytes, 6145 give
    // 12323.
    QCOMPARE(std::filesystem::file_size(file), 33 + 2 * note.size());
    QVERIFY(Decrypted(run, file) == note);
    QCOMPARE(run.frame.pumps, pauses);
    QVERIFY(!run.frame.busy);
    QVERIFY(SavedLabel(w)->isVisible());
    QVERIFY(!NoteEdit(w)->document()->isModified());
    QVERIFY(w->CurrentFile().empty());  // "Сохранить как" never makes a file current
    QCOMPARE(FileNameLabel(w)->text(), QString());
    QCOMPARE(ReadLastNoteFile(LastNoteFilePath(run.state.StartDir)), file);

    QVERIFY(NotepadRun::Close(w));
    // The frame outlives the window and its count goes on, so the pauses of opening are counted
    // from zero.
    run.frame.pumps = 0;
    NotepadWindow* again = run.Open();
    OpenByDialog(run, again, run.QPath(u"note.zor5"));
    QVERIFY(run.dialogs.messages.isEmpty());
    QCOMPARE(run.dialogs.fileCalls.back().filter, kNoteDialogFilter);
    QVERIFY(NoteOf(again) == note);
    QCOMPARE(run.frame.pumps, pauses);
    QCOMPARE(again->CurrentFile(), file);
    QCOMPARE(FileNameLabel(again)->text(), u"note.zor5"_s);
    QVERIFY(!NoteEdit(again)->document()->isModified());
    QVERIFY(!SavedLabel(again)->isVisible());
}

void NoteCommandsTest::saveAsAppendsZor5AndNeverOverwrites() {
    NotepadRun run;
    WriteFile(run.Path(u"a.zor5"), "not a note");
    NotepadWindow* w = run.Open();

    Click(w, "savePanel");  // an empty memo saves nothing and asks nothing
    QVERIFY(run.dialogs.fileCalls.empty());

    Type(w, u"заметка");
    // The name already ends in .zor5 and still gets another, so the note lands in a.zor5.zor5 and
    // the existing a.zor5 is untouched.
    SaveAs(run, w, run.QPath(u"a.zor5"));
    QCOMPARE(ReadFile(run.Path(u"a.zor5")), std::string("not a note"));
    QVERIFY(Decrypted(run, run.Path(u"a.zor5.zor5")) == u"заметка");

    Type(w, u" ещё");
    const std::string first = ReadFile(run.Path(u"a.zor5.zor5"));
    // The clash is with a.zor5.zor5, the name after the suffix was added. The refusal leaves that
    // file's bytes alone, and the text stays marked as modified.
    SaveAs(run, w, run.QPath(u"a.zor5"));
    QCOMPARE(run.dialogs.messages,
             QStringList{u"Файл с таким именем  уже существует. Замените имя файла"_s});
    QVERIFY(ReadFile(run.Path(u"a.zor5.zor5")) == first);
    QVERIFY(NoteEdit(w)->document()->isModified());
    QVERIFY(!SavedLabel(w)->isVisible());
}

void NoteCommandsTest::saveGoesToTheFileOpenedEarlier() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"один");
    SaveAs(run, w, run.QPath(u"x"));
    OpenByDialog(run, w, run.QPath(u"x.zor5"));
    QCOMPARE(w->CurrentFile(), run.Path(u"x.zor5"));

    Type(w, u" два");
    // A copy under another name: y.zor5 gets "один два", while x.zor5 stays current and receives
    // the third word below.
    SaveAs(run, w, run.QPath(u"y"));
    QCOMPARE(w->CurrentFile(), run.Path(u"x.zor5"));
    QCOMPARE(FileNameLabel(w)->text(), u"x.zor5"_s);

    Type(w, u" три");
    const std::size_t dialogsBefore = run.dialogs.fileCalls.size();
    Click(w, "savePanel");
    QCOMPARE(run.dialogs.fileCalls.size(), dialogsBefore);  // no dialog
    QVERIFY(Decrypted(run, run.Path(u"x.zor5")) == u"один два три");
    QVERIFY(Decrypted(run, run.Path(u"y.zor5")) == u"один два");
    QCOMPARE(ReadLastNoteFile(LastNoteFilePath(run.state.StartDir)), run.Path(u"x.zor5"));
    QVERIFY(!NoteEdit(w)->document()->isModified());

    // Without a current file "Сохранить" asks for a name, as "Сохранить как" does.
    QVERIFY(NotepadRun::Close(w));
    NotepadWindow* fresh = run.Open();
    Type(fresh, u"новая");
    Click(fresh, "savePanel");
    QCOMPARE(run.dialogs.fileCalls.size(), dialogsBefore + 1);
    QVERIFY(run.dialogs.fileCalls.back().save);
    QVERIFY(NoteEdit(fresh)->document()->isModified());  // cancelled: nothing saved
}

namespace {

// One file to open and what the window must do with it. The bytes come from a function of the run,
// because an image has to be encrypted with that run's key.
struct OpenCase {
    const char* name;
    std::function<std::string(NotepadRun&)> bytes;  // nothing: no file at all
    const char16_t* message;                        // empty: silent
    const char16_t* opened;                         // the note's text, or null when refused
};

// The table is built once, but its functions run only when a test calls them. The row must lie in
// 0 to 8, as it is used as an index directly.
const OpenCase& OpenCaseAt(int row) {
    // The lengths are given outright because the literals hold zero bytes: "o\0k\0" with 4 is "ok"
    // in UTF-16LE. Of the five bytes in the odd body the last is half a character and is dropped,
    // leaving "ab". The header-only image is 33 + 2 bytes cut back to 33. Twenty bytes, fewer than
    // a header, are refused silently, while a hundred get a message.
    static const OpenCase cases[] = {
        {"TXT in capitals",
         [](NotepadRun& r) { return Image(r, u"TXT", std::string("o\0k\0", 4)); }, u"", u"ok"},
        {"odd body", [](NotepadRun& r) { return Image(r, u"txt", std::string("a\0b\0c", 5)); }, u"",
         u"ab"},
        {"doc", [](NotepadRun& r) { return Image(r, u"doc", "abcd"); }, u"ЭТО НЕ ТЕКСТОВЫЙ ФАЙЛ",
         nullptr},
        {"extension length 4", [](NotepadRun& r) { return Image(r, u"html", "abcd"); }, u"",
         nullptr},
        {"not encrypted", [](NotepadRun&) { return std::string(100, 3); },
         u"Этот файл не зашифрован", nullptr},
        {"empty", [](NotepadRun&) { return std::string(); }, u"", nullptr},
        {"20 bytes", [](NotepadRun&) { return std::string(20, 3); }, u"", nullptr},
        {"header only", [](NotepadRun& r) { return Image(r, u"txt", "ab").substr(0, 33); }, u"",
         nullptr},
        {"missing", nullptr, u"", nullptr},
    };
    return cases[row];
}

}  // namespace

void NoteCommandsTest::openTellsWhatAFileIs_data() {
    QTest::addColumn<int>("row");
    // The 9 must match the number of entries in the table: a tenth case would not run until it is
    // raised.
    for (int row = 0; row < 9; ++row) QTest::newRow(OpenCaseAt(row).name) << row;
}

// A refused file changes nothing; an accepted one replaces unsaved text without a question.
void NoteCommandsTest::openTellsWhatAFileIs() {
    QFETCH(int, row);
    const OpenCase& c = OpenCaseAt(row);
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"прежний текст");
    // Shown by hand, so the check below proves that an attempt to open hides it even when the file
    // is refused.
    SavedLabel(w)->show();
    const std::filesystem::path file = run.Path(u"probe.zor5");
    // An empty function stands for the missing file: the path is asked for, but no file is
    // written.
    if (c.bytes) WriteFile(file, c.bytes(run));

    // Closes a question should one appear, so that the test fails on Shown() instead of waiting
    // for an answer.
    const ModalAnswer<> noQuestion([](QWidget* modal) { modal->close(); });
    OpenByDialog(run, w, run.QPath(u"probe.zor5"));
    QVERIFY(!noQuestion.Shown());
    QCOMPARE(run.dialogs.messages,
             c.message[0] ? QStringList{QString::fromUtf16(c.message)} : QStringList());
    QVERIFY(!SavedLabel(w)->isVisible());
    if (c.opened) {
        QVERIFY(NoteOf(w) == c.opened);
        QCOMPARE(w->CurrentFile(), file);
        QCOMPARE(FileNameLabel(w)->text(), u"probe.zor5"_s);
        QVERIFY(!NoteEdit(w)->document()->isModified());
    } else {
        QVERIFY(NoteOf(w) == u"прежний текст");
        QVERIFY(w->CurrentFile().empty());
        QCOMPARE(FileNameLabel(w)->text(), QString());
        QVERIFY(NoteEdit(w)->document()->isModified());
    }
}

void NoteCommandsTest::anotherStrengthDoesNotDecrypt() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"сильная заметка");
    SaveAs(run, w, run.QPath(u"s"));
    QVERIFY(NotepadRun::Close(w));

    NotepadWindow* other = run.Open();
    // The strength is read when the command runs, so changing it after the window opened is
    // enough: the file saved at 5 is now tried at 3.
    run.frame.strength = 3;
    OpenByDialog(run, other, run.QPath(u"s.zor5"));
    QCOMPARE(run.dialogs.messages, QStringList{u"С этим кодом файл не дешифруется"_s});
    QVERIFY(NoteEdit(other)->document()->isEmpty());

    // The open dialog proposes the name chosen last.
    run.frame.strength = 5;
    run.dialogs.files = {run.QPath(u"s.zor5")};
    Click(other, "openPanel");
    QCOMPARE(run.dialogs.fileCalls.back().fileName, run.QPath(u"s.zor5"));
    QVERIFY(NoteOf(other) == u"сильная заметка");
}

// A key of nothing but blanks and line breaks counts as none. Both commands say so and stop before
// a file dialog is asked for.
void NoteCommandsTest::failedKeyPreparationStopsSilently() {
    NotepadRun run;
    run.frame.keyText = u"  \r\n ";
    NotepadWindow* w = run.Open();
    Type(w, u"текст");
    Click(w, "saveAsPanel");
    Click(w, "openPanel");
    QCOMPARE(run.dialogs.messages, (QStringList{u"Нет кода"_s, u"Нет кода"_s}));
    QVERIFY(run.dialogs.fileCalls.empty());
}

// "Текст" brings back the text of the window closed last; "Файл" the note saved last.
void NoteCommandsTest::textAndFileAcrossWindows() {
    NotepadRun run;
    NotepadWindow* first = run.Open();
    Click(first, "lastTextPanel");  // no window has closed yet
    QVERIFY(NoteEdit(first)->document()->isEmpty());
    Type(first, u"первая заметка\r\nстрока 2");
    SaveAs(run, first, run.QPath(u"n1"));
    QVERIFY(NotepadRun::Close(first));
    // Closing puts the text into the run state; LastTextHasFile is false because saving as left
    // the window without a current file.
    QVERIFY(run.state.LastText == u"первая заметка\r\nстрока 2");
    QVERIFY(!run.state.LastTextHasFile);

    NotepadWindow* second = run.Open();
    Click(second, "lastTextPanel");
    QVERIFY(NoteOf(second) == u"первая заметка\r\nстрока 2");
    QVERIFY(second->CurrentFile().empty());
    const std::size_t dialogs = run.dialogs.fileCalls.size();
    Click(second, "lastFilePanel");  // text in the memo: nothing happens
    QVERIFY(second->CurrentFile().empty());
    // The memo must be empty for "Файл" to act; then it opens the saved note and makes it current.
    NoteEdit(second)->clear();
    Click(second, "lastFilePanel");
    QCOMPARE(run.dialogs.fileCalls.size(), dialogs);  // no dialog
    QVERIFY(NoteOf(second) == u"первая заметка\r\nстрока 2");
    QCOMPARE(second->CurrentFile(), run.Path(u"n1.zor5"));
    QCOMPARE(FileNameLabel(second)->text(), u"n1.zor5"_s);
    QVERIFY(NotepadRun::Close(second));

    NotepadWindow* third = run.Open();
    // The second window closed with n1.zor5 current, so this time the text comes back together
    // with its file.
    Click(third, "lastTextPanel");
    QVERIFY(NoteOf(third) == u"первая заметка\r\nстрока 2");
    QCOMPARE(third->CurrentFile(), run.Path(u"n1.zor5"));
    QCOMPARE(FileNameLabel(third)->text(), u"n1.zor5"_s);
    // A window closed with an empty memo but a current file: "Текст" makes the file current
    // again and leaves the label empty.
    NoteEdit(third)->clear();
    QVERIFY(NotepadRun::Close(third));
    NotepadWindow* fourth = run.Open();
    Click(fourth, "lastTextPanel");
    QVERIFY(NoteEdit(fourth)->document()->isEmpty());
    QCOMPARE(fourth->CurrentFile(), run.Path(u"n1.zor5"));
    QCOMPARE(FileNameLabel(fourth)->text(), QString());

    // The path read by "Файл" stays with the window when the last-note file goes away.
    Click(fourth, "lastFilePanel");
    QVERIFY(NoteOf(fourth) == u"первая заметка\r\nстрока 2");
    NoteEdit(fourth)->clear();
    std::filesystem::remove(run.LastNotePath());
    Click(fourth, "lastFilePanel");
    QVERIFY(NoteOf(fourth) == u"первая заметка\r\nстрока 2");
}

void NoteCommandsTest::lastNoteFileHoldsThePathInUtf16() {
    // The known length makes the sizes exact: ten characters of folder and ten of "ключи.zor5" are
    // 20 UTF-16 units, or 40 bytes, which leaves no room for a byte order mark or a terminating
    // zero.
    ShortFolder folder;
    QVERIFY(!folder.path().empty());
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"заметка");
    SaveAs(run, w, QStringFromPath(folder.path() / Utf16ToPath(u"ключи")));
    const std::u16string path = PathToUtf16(folder.path() / Utf16ToPath(u"ключи.zor5"));
    QCOMPARE(path.size(), 20u);
    const std::string bytes = ReadFile(run.LastNotePath());
    QCOMPARE(bytes.size(), 40u);
    QVERIFY(bytes == Utf16ToLittleEndianBytes(path));

    // A last-note file longer than 2000 bytes is ignored.
    QVERIFY(NotepadRun::Close(w));
    // 40 + 2000 = 2040 bytes, over the limit although a valid path stands at the start.
    WriteFile(run.LastNotePath(), bytes + std::string(2000, 'a'));
    NotepadWindow* next = run.Open();
    Click(next, "lastFilePanel");
    QVERIFY(NoteEdit(next)->document()->isEmpty());
    WriteFile(run.LastNotePath(), bytes);
    Click(next, "lastFilePanel");
    QVERIFY(NoteOf(next) == u"заметка");
}

// The note reaches the disk only encrypted: no file the notepad wrote holds the text, in
// UTF-8 or in UTF-16LE, and no temporary file stays behind.
void NoteCommandsTest::noPlainTextReachesTheDisk() {
    NotepadRun run;
    const std::u16string secret = u"СЕКРЕТНАЯ фраза secret-phrase-42";
    // A line is 34 characters, so the loop ends at 442 lines or 15028 characters, which makes
    // three blocks and two pauses.
    std::u16string note;
    while (note.size() < 15000) note += secret + u"\r\n";
    NotepadWindow* w = run.Open();
    Type(w, note);
    SaveAs(run, w, run.QPath(u"note"));
    OpenByDialog(run, w, run.QPath(u"note.zor5"));
    Type(w, secret);
    Click(w, "savePanel");  // replaces the note
    Click(w, "wrapPanel");  // the settings file too
    QVERIFY(NotepadRun::Close(w));
    QVERIFY(run.dialogs.messages.isEmpty());

    QCOMPARE(TreeListing(run.dir.path()),
             (std::set<std::string>{"note.zor5", Utf16ToUtf8(u"Блокнот.ini"),
                                    Utf16ToUtf8(u"Блокнот2.ini")}));
    // The Latin part is searched for on its own too, as a file could hold just a piece of the
    // phrase.
    const std::string needles[] = {Utf16ToUtf8(secret), Utf16ToLittleEndianBytes(secret),
                                   "secret-phrase", Utf16ToLittleEndianBytes(u"secret-phrase")};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.dir.path())) {
        const std::string bytes = ReadFile(entry.path());
        for (const std::string& needle : needles) {
            QVERIFY2(!Contains(bytes, needle), entry.path().c_str());
        }
    }
    QVERIFY(Decrypted(run, run.Path(u"note.zor5")) == note + secret);
}

// While any command runs, the storage commands and the close wait; the hourglass is up.
void NoteCommandsTest::storageWaitsForTheRunningCommand() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    // The runner is held by this lambda, so the clicks inside find it busy. They are dropped, not
    // queued: no dialog or message has appeared after Run() returns either.
    run.runner.Run([&] {
        for (const char* panel : {"openPanel", "savePanel", "saveAsPanel", "lastFilePanel"})
            Click(w, panel);
        QVERIFY(!w->close());
    });
    QVERIFY(run.dialogs.fileCalls.empty());
    QVERIFY(run.dialogs.messages.isEmpty());
    QVERIFY(run.state.NotepadOpen);

    // 13000 characters are two full blocks and 712 more, so the save pauses twice; the tries are
    // made at the first pause.
    Type(w, NoteText(13000));
    // Both start at the value that fails, so the test also fails if the pump never comes.
    bool busyMeanwhile = false;
    bool closedMeanwhile = true;
    run.frame.onPump = [&](int pump) {
        if (pump != 1) return;
        busyMeanwhile = run.frame.busy;
        closedMeanwhile = w->close();
        Click(w, "saveAsPanel");  // a second save does not start
        Click(w, "openPanel");
    };
    SaveAs(run, w, run.QPath(u"long"));
    QVERIFY(busyMeanwhile);
    QVERIFY(!closedMeanwhile);
    QVERIFY(!run.frame.busy);
    QCOMPARE(run.dialogs.fileCalls.size(), 1u);
    QVERIFY(Decrypted(run, run.Path(u"long.zor5")) == NoteText(13000));
    QVERIFY(run.state.NotepadOpen);
}

void NoteCommandsTest::failedSaveLeavesTheOldNoteWhole() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"старая заметка");
    SaveAs(run, w, run.QPath(u"note"));
    OpenByDialog(run, w, run.QPath(u"note.zor5"));
    const std::string old = ReadFile(run.Path(u"note.zor5"));
    const std::string lastNote = ReadFile(run.LastNotePath());
    const auto listing = TreeListing(run.dir.path());

    Type(w, NoteText(20000));
    // onPump receives the running count, so the reset makes 2 mean the second pause of this save.
    // The memo holds 14 + 20000 characters, three full blocks and a rest, so the error comes with
    // two blocks done and more to follow.
    run.frame.pumps = 0;
    run.frame.onPump = [&](int pump) {
        if (pump == 2) throw FileError(FileOp::Write, run.Path(u"note.zor5"), ENOSPC);
    };
    Click(w, "savePanel");
    QCOMPARE(run.dialogs.messages.size(), 1);
    QVERIFY(run.dialogs.messages[0].contains(u"На диске нет места"_s));
    QVERIFY(run.dialogs.messages[0].contains(run.QPath(u"note.zor5")));
    // The old bytes, the last-note file and the listing must all be as before: a partly written
    // note may neither replace the old one nor stay beside it.
    QVERIFY(ReadFile(run.Path(u"note.zor5")) == old);
    QVERIFY(ReadFile(run.LastNotePath()) == lastNote);
    QCOMPARE(TreeListing(run.dir.path()), listing);
    QVERIFY(NoteEdit(w)->document()->isModified());
    QVERIFY(!SavedLabel(w)->isVisible());
    QVERIFY(!run.frame.busy);
}

QTEST_MAIN(NoteCommandsTest)
#include "NoteCommandsTest.moc"
