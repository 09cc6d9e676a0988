/*
 * Tests encrypted notes at two levels: the storage functions working on files, and the save and
 * open commands working between two windows. Storage tests write a note, compare its bytes with an
 * image built in memory, and read it back by Check followed by ReadText. Command tests queue
 * dialog answers in a fake notepad, while the fixture's frame supplies the key and strength and
 * collects the main window's messages. A successful save also records the note's path in a
 * last-note file in the start folder, from which LastNoteToOpen later finds the note.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cipher/KeyPreparation.h"
#include "commands/CommandFixture.h"
#include "commands/FileCommands.h"
#include "commands/NoteCommands.h"
#include "engine/NoteStorage.h"
#include "fileforms/FileForm.h"
#include "fileforms/HeaderBlock.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"
#include "support/EncryptedImage.h"
#include "support/TestKeys.h"
#include "texts/NoteTexts.h"
#include "texts/ProgramFileNames.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

// Default key of the writer, the reader and the image builder in the storage tests, so a case gets
// a key mismatch simply by passing another one.
const KeyMaterial& NoteKey() {
    return PreparedKey("cyrillic");
}

// A note of `chars` characters: Cyrillic and Latin words and CR LF line breaks.
std::u16string NoteText(std::size_t chars) {
    static const std::u16string words = u"Заметка про ключ: line 1\r\nвторая строка — ёЁ\r\n";
    std::u16string text;
    while (text.size() < chars) text += words;
    // The loop adds whole repetitions and overshoots, so the text is cut to the exact count. The
    // cut may fall inside a word or between CR and LF.
    text.resize(chars);
    return text;
}

// A whole encrypted file built in memory, for files the notepad did not write.
std::string ImageFile(std::u16string_view extension, std::string_view body,
                      const KeyMaterial& key = NoteKey(), int strength = 5) {
    // A fresh index for each image, so its bytes do not depend on images built earlier.
    std::int32_t keyIndex = 0;
    return EncryptImage(key, keyIndex, strength, FileForm::Binary, extension, body);
}

// Ties the storage functions to one key, one running key index and a temporary folder, so that a
// test states only what it varies. gtest builds a new fixture object for each test, so the index
// and the pause count start from zero again.
class NoteStorage : public ::testing::Test {
  protected:
    // Writes a note and counts the pauses between its blocks.
    void Write(const path& target, NoteTarget how, std::u16string_view text, int strength = 5,
               BetweenChunks between = {}) {
        pauses = 0;
        // A caller's own callback takes the place of the counter, and pauses then stays 0.
        if (!between) between = [this] { ++pauses; };
        WriteNoteFile(target, how, text, NoteKey(), keyIndex, strength, between);
    }
    std::u16string Read(const path& file, int strength = 5) {
        pauses = 0;
        NoteReader reader(file);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // ReadText therefore runs even after a failed check, and a test may report both.
        EXPECT_EQ(reader.Check(NoteKey(), strength), NoteCheck::Note);
        return reader.ReadText(NoteKey(), keyIndex, strength, [this] { ++pauses; });
    }
    NoteCheck CheckOf(std::string_view bytes, int strength = 5) {
        // One probe name serves all calls, so each call replaces the bytes of the one before.
        const path file = dir / "probe.zor5";
        WriteFile(file, bytes);
        return NoteReader(file).Check(NoteKey(), strength);
    }

    TempDir dir;
    std::int32_t keyIndex = 0;
    int pauses = 0;
};

// Compares the written file with the general file form's image and also decrypts it with the
// general decoder. A writer and reader that merely agreed with each other would not pass.
TEST_F(NoteStorage, NoteIsTheBinaryFormOfItsUtf16Text) {
    struct Case {
        std::size_t chars;
        int strength;
        int pauses;  // one after every full block but the last
    };
    // A block holds 6144 characters, or 12288 bytes. 6144 characters fill one block and give no
    // pause, and one more starts a second block and gives one. 20000 characters are three full
    // blocks and 1568 characters, so three pauses.
    const Case cases[] = {{1, 5, 0},    {1, 0, 0},     {6144, 5, 0}, {6145, 5, 1},
                          {6145, 2, 1}, {12289, 4, 2}, {20000, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.chars << " characters, strength " << c.strength);
        const std::u16string text = NoteText(c.chars);
        const path note = dir / "note.zor5";
        // NoteTarget::NewFile fails on an existing name, so the note of the previous case has to
        // go first.
        std::filesystem::remove(note);
        Write(note, NoteTarget::NewFile, text, c.strength);
        EXPECT_EQ(pauses, c.pauses);

        const std::string file = ReadFile(note);
        const std::string utf16 = Utf16ToLittleEndianBytes(text);
        // The header takes 33 bytes: 24 before the marker, 8 of marker and 1 for the extension
        // length. The body adds two bytes per character, so a note of one character is 35 bytes
        // long. The assertion also guards the fixed positions read below.
        ASSERT_EQ(file.size(), 33 + 2 * c.chars);
        EXPECT_EQ(file.substr(24, 8), std::string(Marker(FileForm::Binary)));
        EXPECT_EQ(file[32], 3);
        EXPECT_TRUE(file == ImageFile(u"txt", utf16, NoteKey(), c.strength))
            << "the file forms' own image";

        std::int32_t index = 0;
        const DecryptedImage image =
            DecryptImage(NoteKey(), index, c.strength, FileForm::Binary, file);
        ASSERT_EQ(image.Status, ImageStatus::Decrypted);
        EXPECT_EQ(image.Extension, u"txt");
        EXPECT_TRUE(std::string(image.Body.begin(), image.Body.end()) == utf16);

        EXPECT_TRUE(Read(note, c.strength) == text);
        // Reading pauses as often as writing did, since Read sets the counter back to 0 first.
        EXPECT_EQ(pauses, c.pauses);
    }
}

TEST_F(NoteStorage, CheckTellsANoteFromOtherFiles) {
    // The explicit length keeps the zero bytes: these four bytes are "ab" in UTF-16LE.
    const std::string note = ImageFile(u"txt", std::string("a\0b\0", 4));
    struct Case {
        const char* name;
        // A function, so that a row can build an image and then patch single bytes of it before it
        // is checked.
        std::function<std::string()> bytes;
        NoteCheck expected;
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }, NoteCheck::NotANote},
        {"one byte", [] { return std::string("x"); }, NoteCheck::NotANote},
        {"32 bytes", [&] { return note.substr(0, 32); }, NoteCheck::NotANote},
        {"header without body", [&] { return note.substr(0, 33); }, NoteCheck::NotANote},
        {"extension length 4", [] { return ImageFile(u"html", "abcd"); }, NoteCheck::NotANote},
        {"no marker",
         [] {
             std::string s(40, 'a');
             // The length byte is that of a real note, so what sets this file apart is the absent
             // marker.
             s[32] = 3;
             return s;
         },
         NoteCheck::NotEncrypted},
        {"another key", [] { return ImageFile(u"txt", "abcd", PreparedKey("latin")); },
         NoteCheck::WrongKey},
        {"another strength", [] { return ImageFile(u"txt", "abcd", NoteKey(), 3); },
         NoteCheck::WrongKey},
        {"doc", [] { return ImageFile(u"doc", "abcd"); }, NoteCheck::NotText},
        {"tx with length byte 3",
         [] {
             std::string s = ImageFile(u"tx", "abcd");
             // The stored extension is still "tx" and only its length byte claims three
             // characters. The length alone must not make it a text note, and the answer is
             // NotText, not NotANote.
             s[32] = 3;
             return s;
         },
         NoteCheck::NotText},
        {"txt", [&] { return note; }, NoteCheck::Note},
        {"TXT in capitals", [] { return ImageFile(u"TXT", "abcd"); }, NoteCheck::Note},
        {"Txt", [] { return ImageFile(u"Txt", "abcd"); }, NoteCheck::Note},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckOf(c.bytes()), c.expected);
    }
    EXPECT_EQ(NoteCheckMessage(NoteCheck::NotEncrypted), u"Этот файл не зашифрован");
    EXPECT_EQ(NoteCheckMessage(NoteCheck::WrongKey), u"С этим кодом файл не дешифруется");
    EXPECT_EQ(NoteCheckMessage(NoteCheck::NotText), u"ЭТО НЕ ТЕКСТОВЫЙ ФАЙЛ");
    // NotANote has no text of its own, which is why opening an empty file stays silent in the
    // command tests below.
    EXPECT_TRUE(NoteCheckMessage(NoteCheck::NotANote).empty());
}

// An odd body still counts as a note, and its unpaired last byte is ignored. Five bytes give 2
// characters and one byte gives an empty text. With 12289 bytes the odd byte stands alone after a
// full block of 12288, so the second block adds no character.
TEST_F(NoteStorage, OddBodyDropsItsLastByte) {
    struct Case {
        std::size_t bodyBytes;
        std::size_t chars;
    };
    for (const Case& c : {Case{1, 0}, Case{5, 2}, Case{12289, 6144}, Case{12291, 6145}}) {
        SCOPED_TRACE(::testing::Message() << c.bodyBytes << " body bytes");
        const std::string body = PatternBytes(c.bodyBytes, static_cast<std::uint32_t>(c.bodyBytes));
        const path file = dir / "odd.zor5";
        WriteFile(file, ImageFile(u"txt", body));
        const std::u16string text = Read(file);
        EXPECT_TRUE(text == LittleEndianBytesToUtf16(body.substr(0, 2 * c.chars)));
        EXPECT_EQ(text.size(), c.chars);
    }
}

TEST_F(NoteStorage, FailedReplaceLeavesTheOldNoteWhole) {
    const path note = dir / "note.zor5";
    Write(note, NoteTarget::NewFile, NoteText(100));
    const std::string old = ReadFile(note);
    // Three full blocks have two pauses between them, so the values 1 and 2 fail the write at each
    // pause there is.
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "failing at pause " << failAt);
        int seen = 0;
        try {
            Write(note, NoteTarget::ReplaceFile, NoteText(3 * 6144), 5, [&] {
                // The error thrown here names a different path on purpose. Getting the note's path
                // back proves that the writer puts in the name the caller knows, while the error
                // code passes through unchanged.
                if (++seen == failAt) throw FileError(FileOp::Write, dir / "elsewhere", ENOSPC);
            });
            ADD_FAILURE() << "the failure did not come through";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Path(), note) << "reported with the note's own name";
            EXPECT_EQ(error.Error(), ENOSPC);
        }
        EXPECT_TRUE(ReadFile(note) == old);
        EXPECT_EQ(TreeListing(dir.path()), std::set<std::string>{"note.zor5"})
            << "no temporary file left";
    }

    // The same text without the failure must go through, which shows that the two broken attempts
    // left nothing in the way.
    Write(note, NoteTarget::ReplaceFile, NoteText(3 * 6144));
    EXPECT_TRUE(Read(note) == NoteText(3 * 6144));
    EXPECT_EQ(TreeListing(dir.path()), std::set<std::string>{"note.zor5"});
}

TEST_F(NoteStorage, ReplaceInAReadOnlyFolderLeavesTheOldNote) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows folders have no write permission bits";
#else
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    const path folder = dir / "locked";
    std::filesystem::create_directory(folder);
    const path note = folder / "note.zor5";
    Write(note, NoteTarget::NewFile, NoteText(10));
    const std::string old = ReadFile(note);
    // Write permission is taken from the folder and not from the note. No new file can be created
    // beside the note, yet it can still be found and read for the comparison below.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    try {
        Write(note, NoteTarget::ReplaceFile, NoteText(20));
        ADD_FAILURE() << "a read-only folder took a new file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), note);
        EXPECT_EQ(error.Error(), EACCES);
    }
    EXPECT_TRUE(ReadFile(note) == old);
#endif
}

TEST_F(NoteStorage, NewFileNeverOverwrites) {
    const path taken = dir / "taken.zor5";
    WriteFile(taken, "keep me");
    try {
        Write(taken, NoteTarget::NewFile, NoteText(10));
        ADD_FAILURE() << "an existing file was overwritten";
    } catch (const FileError& error) {
        // The refusal comes from creating the file, so it happens before any byte is written, and
        // the content checked below stays as it was.
        EXPECT_EQ(error.Op(), FileOp::Create);
        EXPECT_EQ(error.Error(), EEXIST);
    }
    EXPECT_EQ(ReadFile(taken), "keep me");
}

// The link must remain a link while its target gets the new text. Renaming a finished file onto
// the link's own name would turn the link into a regular file and leave the real note old.
TEST_F(NoteStorage, ReplaceThroughALinkReplacesTheNoteItNames) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    const path real = dir / "real.zor5";
    const path link = dir / "link.zor5";
    Write(real, NoteTarget::NewFile, NoteText(10));
    std::filesystem::create_symlink(real, link);
    Write(link, NoteTarget::ReplaceFile, NoteText(30));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(Read(real) == NoteText(30));
}

TEST_F(NoteStorage, LastNoteFileHoldsThePathAsUtf16) {
    // The folder заметки is never created. Only the path's text is stored, so neither it nor the
    // note has to exist.
    const path note = dir / "заметки" / "a.zor5";
    WriteLastNoteFile(LastNoteFilePath(dir.path()), note);
    const std::string bytes = ReadFile(LastNoteFilePath(dir.path()));
    EXPECT_TRUE(bytes == Utf16ToLittleEndianBytes(PathToUtf16(note)))
        << "no byte-order mark, no terminator";
    EXPECT_EQ(ReadLastNoteFile(LastNoteFilePath(dir.path())), note);

    // A shorter path than the first, because leftover bytes of the longer one would show up at its
    // end.
    const path shorter = dir / "b";
    WriteLastNoteFile(LastNoteFilePath(dir.path()), shorter);
    EXPECT_EQ(ReadLastNoteFile(LastNoteFilePath(dir.path())), shorter)
        << "replaced, not overwritten in place";

    struct Case {
        std::size_t bytes;
        bool read;
    };
    // The longest content accepted is 2000 bytes, which is 1000 UTF-16 units. Anything longer is
    // refused as a whole and not cut down, as 2001 shows by a single byte.
    for (const Case& c : {Case{2000, true}, Case{2001, false}, Case{4000, false}}) {
        SCOPED_TRACE(::testing::Message() << c.bytes << " bytes");
        WriteFile(LastNoteFilePath(dir.path()), std::string(c.bytes, 'a'));
        const auto path = ReadLastNoteFile(LastNoteFilePath(dir.path()));
        EXPECT_EQ(path.has_value(), c.read);
        if (path) {
            // The letter a is byte 0x61, so each pair of bytes reads as the one unit U+6161.
            EXPECT_EQ(PathToUtf16(*path), std::u16string(c.bytes / 2, u'\u6161'));
        }
    }

    // An absent file and a folder in its place both give an empty result and no exception, so
    // callers need not tell them apart.
    std::filesystem::remove(LastNoteFilePath(dir.path()));
    EXPECT_FALSE(ReadLastNoteFile(LastNoteFilePath(dir.path())));
    std::filesystem::create_directory(LastNoteFilePath(dir.path()));
    EXPECT_FALSE(ReadLastNoteFile(LastNoteFilePath(dir.path())))
        << "a folder of that name is no last-note file";
}

// A note is an encrypted file like any other: the file command restores its text.
class NoteAsFile : public CommandFixture {};

TEST_F(NoteAsFile, FileCommandDecryptsANoteToItsUtf16Bytes) {
    // 7000 characters exceed one block of 6144, so the file command has to decrypt across a
    // boundary between the notepad's blocks.
    const std::u16string text = NoteText(7000);
    // Prepared from the frame's own key text, which DecryptFile works with too. With another key
    // the file would be refused.
    const auto key = PrepareKeyMaterial(frame.keyText);
    ASSERT_TRUE(key);
    std::int32_t keyIndex = 0;
    const path note = dir / "note.zor5";
    WriteNoteFile(note, NoteTarget::NewFile, text, *key, keyIndex, 5, {});

    // The first answer is the file to decrypt and the second the name for the result. That name
    // has no extension, and the .txt expected below comes from the one stored in the note.
    frame.fileAnswers = {note, dir / "plain"};
    Run(DecryptFile);
    // The streamed part is evaluated only when the assertion fails. The list then has an entry, so
    // front() is valid.
    ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_TRUE(ReadFile(dir / "plain.txt") == Utf16ToLittleEndianBytes(text));
}

// The notepad's storage commands between a fake main window and a fake notepad: which file
// they write or read, and which window hears what.
class FakeNoteWindow : public INoteWindow {
  public:
    // Answers are used up from the front. An empty queue and a queued nullopt both act as a
    // cancelled dialog.
    std::deque<std::optional<path>> saveAnswers, openAnswers;
    std::vector<std::u16string> filters;
    std::vector<std::u16string> messages;
    int saved = 0;
    std::u16string shownText;
    path shownFile;
    // Does nothing by default, so NoteSaved can call it unconditionally. A test sets it to look at
    // the disk at the very moment the notepad is told.
    std::function<void()> onSaved = [] {};

    std::optional<path> NoteSaveDialog(std::u16string_view filter) override {
        return Answer(saveAnswers, filter);
    }
    std::optional<path> NoteOpenDialog(std::u16string_view filter) override {
        return Answer(openAnswers, filter);
    }
    void NoteMessage(std::u16string_view text) override { messages.emplace_back(text); }
    void NoteSaved() override {
        ++saved;
        onSaved();
    }
    void ShowNote(std::u16string_view text, const path& file) override {
        // Copied, because the view need not stay valid after the call.
        shownText = std::u16string(text);
        shownFile = file;
    }

  private:
    std::optional<path> Answer(std::deque<std::optional<path>>& answers,
                               std::u16string_view filter) {
        // Noted before the answer is looked up, so a cancelled dialog counts too. An empty filters
        // list therefore proves that no dialog was asked.
        filters.emplace_back(filter);
        if (answers.empty()) return std::nullopt;
        std::optional<path> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Runs the note commands through the runner, as the frame's commands are, with the fake notepad as
// second window. Messages can land in either window, so tests look at both lists.
class NoteCommandsFlow : public CommandFixture {
  protected:
    // With the temporary folder as start folder, the commands' last-note file lies where
    // LastNoteFilePath(dir.path()) points.
    NoteCommandsFlow() { state.StartDir = dir.path(); }

    // An empty currentFile makes SaveNote ask for a name, and a given one is replaced without
    // asking.
    void Save(std::u16string_view text, const path& currentFile = {}) {
        runner.RunNoteCommand(state, [&](const CommandRequest& request, CommandReport& report) {
            SaveNote(request, state, frame, notepad, text, currentFile, report);
        });
    }
    void Open(const std::optional<path>& given = std::nullopt) {
        runner.RunNoteCommand(state, [&](const CommandRequest& request, CommandReport& report) {
            OpenNote(request, state, frame, notepad, given, report);
        });
    }
    // The text of a note file as the fake main window's key reads it.
    std::u16string TextOf(const path& file) {
        // Needs a usable key text in the frame, since the prepared key is used without a test.
        const auto key = PrepareKeyMaterial(frame.keyText);
        NoteReader reader(file);
        // Stands for each failed check and equals none of the texts the tests expect, so a bad
        // file shows up as a mismatch.
        if (reader.Check(*key, frame.options.Strength) != NoteCheck::Note) return u"<no note>";
        std::int32_t keyIndex = 0;
        return reader.ReadText(*key, keyIndex, frame.options.Strength, {});
    }

    FakeNoteWindow notepad;
};

TEST_F(NoteCommandsFlow, SaveAsAddsZor5AndMakesThePathWhole) {
    struct Case {
        const char* chosen;  // relative to the working folder
        const char* written;
    };
    // The ending is added whatever the name already has, so even "note.zor5" gets a second one.
    const Case cases[] = {
        {"note", "note.zor5"}, {"note.txt", "note.txt.zor5"}, {"note.zor5", "note.zor5.zor5"}};
    // The working folder belongs to the whole process, so it is put back after the loop for the
    // tests that follow.
    const path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        notepad.saveAnswers = {path(c.chosen)};
        Save(u"заметка");
        EXPECT_TRUE(frame.messages.empty());
        EXPECT_TRUE(notepad.messages.empty());
        EXPECT_TRUE(TextOf(dir / c.written) == u"заметка");
        // The last-note file must lead back to it from any working folder.
        EXPECT_EQ(ReadLastNoteFile(LastNoteFilePath(dir.path())), dir / c.written);
    }
    std::filesystem::current_path(previous);
    // The notepad is not renewed between the cases, so the three saves and their three dialogs add
    // up.
    EXPECT_EQ(notepad.saved, 3);
    EXPECT_EQ(notepad.filters, std::vector<std::u16string>(3, u"Зашифрованные файлы|*.zor5|"));
    EXPECT_FALSE(frame.busy);
}

TEST_F(NoteCommandsFlow, SaveAsRefusesAnyNameThatIsTaken) {
#if defined(_WIN32)
    GTEST_SKIP() << "libstdc++ makes no symbolic links on Windows";
#endif
    // A link to nothing still takes up its name. A test that follows links would call the name
    // free, and the write could then create the file "nowhere", which is checked for below.
    std::filesystem::create_symlink(dir / "nowhere", dir / "link.zor5");
    std::filesystem::create_directory(dir / "folder.zor5");
    Make("file.zor5", "kept");
    for (const char* taken : {"link", "folder", "file"}) {
        SCOPED_TRACE(taken);
        notepad.messages.clear();
        // The names are chosen without their ending, so they collide only once .zor5 has been
        // added. The check has to come after that step.
        notepad.saveAnswers = {dir / taken};
        Save(u"заметка");
        // Said over the notepad, not over the main window.
        EXPECT_EQ(notepad.messages,
                  std::vector<std::u16string>{
                      u"Файл с таким именем  уже существует. Замените имя файла"});
        EXPECT_TRUE(frame.messages.empty());
    }
    EXPECT_EQ(notepad.saved, 0);
    EXPECT_EQ(ReadFile(dir / "file.zor5"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    EXPECT_FALSE(ReadLastNoteFile(LastNoteFilePath(dir.path())));
}

TEST_F(NoteCommandsFlow, SaveReplacesTheCurrentFileWithoutADialog) {
    const path current = dir / "current.zor5";
    // The old content is no encrypted note, and the save succeeds all the same: the current file
    // is replaced without being checked first.
    Make("current.zor5", "old");
    Save(u"новый текст", current);
    EXPECT_TRUE(notepad.filters.empty());
    EXPECT_TRUE(TextOf(current) == u"новый текст");
    EXPECT_EQ(notepad.saved, 1);
    EXPECT_EQ(ReadLastNoteFile(LastNoteFilePath(dir.path())), current);
}

// Only a text and a usable key are saved; the key's "Нет кода" comes from the main window.
TEST_F(NoteCommandsFlow, NothingToSaveAsksNothing) {
    Save(u"");
    EXPECT_TRUE(notepad.filters.empty());
    frame.keyText = u" \r\n ";
    frame.keyModified = true;
    Save(u"заметка");
    EXPECT_TRUE(notepad.filters.empty());
    // One message after two saves: the empty text was passed over in silence, and only the blank
    // key was reported.
    EXPECT_EQ(frame.messages, std::vector<std::u16string>{u"Нет кода"});
    EXPECT_TRUE(notepad.messages.empty());
    EXPECT_EQ(notepad.saved, 0);
    // Not even a last-note file may appear when nothing was saved.
    EXPECT_EQ(TreeListing(dir.path()), std::set<std::string>{});
}

// The note is in its file before the last-note file is written: a failure of that file alone
// comes after the notepad was told, and names that file.
TEST_F(NoteCommandsFlow, LastNoteFailureComesAfterTheNoteIsSaved) {
    // A folder in the place of the last-note file makes that write fail, while the note beside it
    // can still be written.
    std::filesystem::create_directory(LastNoteFilePath(dir.path()));
    bool noteOnDisk = false;
    // Evaluated inside NoteSaved, so it records whether the note was complete at that moment and
    // not just at the end of the test.
    notepad.onSaved = [&] { noteOnDisk = TextOf(dir / "n.zor5") == u"заметка"; };
    notepad.saveAnswers = {dir / "n"};
    Save(u"заметка");
    EXPECT_EQ(notepad.saved, 1);
    EXPECT_TRUE(noteOnDisk);
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_NE(frame.messages[0].find(PathToUtf16(LastNoteFilePath(dir.path()))),
              std::u16string::npos);
    EXPECT_FALSE(frame.busy);
}

TEST_F(NoteCommandsFlow, OpenShowsANoteWithItsWholePathAndRefusesTheRest) {
    const auto key = PrepareKeyMaterial(frame.keyText);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nothing: no such file
        std::u16string message;            // over the notepad; empty: silent
        bool shown;
    };
    // Rows that should get past the key check are built with the frame's key. "other key" leaves
    // ImageFile its default, which is not the frame's, and so must fail there.
    const Case cases[] = {
        {"note", ImageFile(u"txt", Utf16ToLittleEndianBytes(u"текст"), *key), u"", true},
        {"missing", std::nullopt, u"", false},
        {"empty", std::string(), u"", false},
        {"plain",
         [] {
             std::string bytes(100, 'x');
             bytes[32] = 3;  // a length byte of three, as a note's
             return bytes;
         }(),
         u"Этот файл не зашифрован", false},
        {"other key", ImageFile(u"txt", "abcd"), u"С этим кодом файл не дешифруется", false},
        {"doc", ImageFile(u"doc", "abcd", *key), u"ЭТО НЕ ТЕКСТОВЫЙ ФАЙЛ", false},
    };
    const path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each row, so that texts and messages of the row before cannot satisfy the
        // checks.
        notepad = FakeNoteWindow();
        // Relative on purpose: the notepad must be handed the whole path, which is compared below.
        // An empty path there means that ShowNote was not called.
        const path file = std::string(c.name) + ".zor5";
        if (c.bytes) WriteFile(dir.path() / file, *c.bytes);
        notepad.openAnswers = {file};
        Open();
        EXPECT_EQ(notepad.messages, c.message.empty() ? std::vector<std::u16string>{}
                                                      : std::vector<std::u16string>{c.message});
        EXPECT_EQ(notepad.shownFile, c.shown ? dir.path() / file : path());
        EXPECT_TRUE(notepad.shownText == (c.shown ? u"текст" : u""));
        EXPECT_EQ(notepad.filters, std::vector<std::u16string>{u"Зашифрованные файлы|*.zor5|"});
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_FALSE(frame.busy);

    // A given file ("Файл") asks no dialog.
    notepad = FakeNoteWindow();
    // Opens the file left by the first row. The path is whole because the working folder has been
    // put back by now.
    Open(dir / "note.zor5");
    EXPECT_TRUE(notepad.filters.empty());
    EXPECT_TRUE(notepad.shownText == u"текст");
}

// "Файл" opens what the last-note file names, and keeps the last one found for when that
// file names none any more.
TEST_F(NoteCommandsFlow, LastNoteToOpenKeepsWhatItFound) {
    // Passed to each call, so it carries the last path found from one step to the next.
    std::optional<path> found;
    EXPECT_FALSE(LastNoteToOpen(state, found));

    // The content is no note, yet the path is returned. The lookup asks whether the file exists
    // and leaves its content to the opening.
    Make("a.zor5", "a");
    WriteLastNoteFile(LastNoteFilePath(dir.path()), dir / "a.zor5");
    EXPECT_EQ(LastNoteToOpen(state, found), dir / "a.zor5");

    std::filesystem::remove(LastNoteFilePath(dir.path()));
    // With the last-note file gone, the answer comes from found, which still names a.zor5.
    EXPECT_EQ(LastNoteToOpen(state, found), dir / "a.zor5");

    WriteLastNoteFile(LastNoteFilePath(dir.path()), dir / "gone.zor5");
    EXPECT_FALSE(LastNoteToOpen(state, found)) << "a note that is gone is not opened";
    // The new path replaces the remembered one even though its file does not exist, so a.zor5 is
    // forgotten from here on.
    EXPECT_EQ(found, dir / "gone.zor5");

    // An empty path has no characters and the format adds no mark or terminator, so this file is
    // zero bytes long.
    WriteLastNoteFile(LastNoteFilePath(dir.path()), path());
    EXPECT_FALSE(LastNoteToOpen(state, found)) << "an empty last-note file names none";
}

}  // namespace
}  // namespace kelmora::testing
