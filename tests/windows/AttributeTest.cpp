// On Windows "hidden" is an attribute again, not a leading dot: folder encryption leaves out
// what has the hidden or system attribute and counts it, decryption and wipes take it in. The
// read-only attribute lets a file be read but never overwritten: a wipe stops at it.

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WindowsEntries.h"
#include "cipher/KeyPreparation.h"
#include "commands/CommandFixture.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "engine/NoteStorage.h"
#include "files/FileIo.h"
#include "files/TextEncoding.h"
#include "support/EncryptedImage.h"
#include "texts/FileErrorText.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

class Attributes : public CommandFixture {
  protected:
    // Attributes would keep the scratch folder from being removed.
    ~Attributes() override { ClearAttributesBelow(dir.path()); }

    void Mark(const path& entry, DWORD attributes) {
        ASSERT_TRUE(AddAttributes(entry, attributes)) << entry.string();
    }
    void AnswerWipe() {
        frame.onConfirmWipe = [](const WipeQuestion& q) { return WipeAnswer{true, q.Passes}; };
    }
};

TEST_F(Attributes, HiddenAndSystemEntriesStayOutOfFolderEncryptionOnly) {
    MakeTree(dir / "S", {{"plain.txt", "p"},
                         {".dotted.txt", "d"},  // a leading dot hides nothing here
                         {"hidden.txt", "h"},
                         {"system.txt", "s"},
                         {"hidden-folder/x.txt", "x"},
                         {"sub/deep.txt", "q"}});
    Mark(dir / "S" / "hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    Mark(dir / "S" / "system.txt", FILE_ATTRIBUTE_SYSTEM);
    Mark(dir / "S" / "hidden-folder", FILE_ATTRIBUTE_HIDDEN);
    Mark(dir / "S" / "sub" / "deep.txt", FILE_ATTRIBUTE_HIDDEN);
    std::filesystem::create_directories(dir / "enc");
    std::filesystem::create_directories(dir / "dec");

    // Windows never hides a name for its leading dot; Wine does unless told not to
    // (ShowDotFiles, which scripts/windows-check.sh sets). What counts is the attribute.
    const bool dotHidden =
        (::GetFileAttributesW((dir / "S" / ".dotted.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
    std::map<std::string, std::string> encrypted = {{"plain.txt", Encrypted(u"txt", "p")},
                                                    {"sub/", ""}};
    std::map<std::string, std::string> decrypted = {{"plain.txt", "p"}, {"sub/", ""}};
    if (!dotHidden) {
        encrypted[".dotted.txt"] = Encrypted(u"txt", "d");
        decrypted[".dotted.txt"] = "d";
    }
    const std::u16string files = dotHidden ? u"1" : u"2";

    frame.options.Format = false;
    frame.folderAnswers = {dir / "S", dir / "enc"};
    Run(EncryptFolder);
    EXPECT_EQ(TreeContents(dir / "enc" / "S"), encrypted);
    EXPECT_EQ(frame.counter1, u"Всего файлов  " + files);
    EXPECT_EQ(frame.counter2, u"Зашифровано файлов  " + files);
    EXPECT_EQ(frame.messages,
              std::vector<std::u16string>{dotHidden ? u"Скрытых файлов и папок не зашифровано: 5"
                                                    : u"Скрытых файлов и папок не зашифровано: 4"});

    // Decryption walks hidden entries: an encrypted file hidden after the fact comes back.
    Mark(dir / "enc" / "S" / "plain.txt", FILE_ATTRIBUTE_HIDDEN);
    frame = FakeFrame();
    frame.folderAnswers = {dir / "enc" / "S", dir / "dec"};
    Run(DecryptFolder);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_EQ(TreeContents(dir / "dec" / "S"), decrypted);

    // A folder wipe leaves nothing behind, hidden or not.
    frame = FakeFrame();
    AnswerWipe();
    Drop(dir / "S", DropAction::Wipe);
    Run(WipeFolder);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_FALSE(std::filesystem::exists(dir / "S"));
}

TEST_F(Attributes, ReadOnlyFileIsReadButNeverOverwritten) {
    if (!ReadOnlyStopsWriters(dir.path()))
        GTEST_SKIP() << "the read-only attribute stops no writer here (Wine run as root); "
                        "scripts/windows-check.sh runs this as an ordinary user";
    const path locked = Make("locked.doc", "keep me");
    Mark(locked, FILE_ATTRIBUTE_READONLY);

    // Encrypting only reads the file.
    Drop(locked, DropAction::Encrypt);
    Run(EncryptFile);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_EQ(ReadFile(dir / "Ш Файлы" / "locked.zor5"), Encrypted(u"doc", "keep me"));

    // A wipe cannot open it for writing: refused before any pass, nothing changed.
    frame = FakeFrame();
    AnswerWipe();
    Drop(locked, DropAction::Wipe);
    Run(WipeFile);
    EXPECT_EQ(frame.messages,
              std::vector<std::u16string>{FileErrorText(FileError(FileOp::Open, locked, EACCES))});
    EXPECT_EQ(ReadFile(locked), "keep me");
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::FileWiped));

    // In a folder wipe it ends the walk: what came before it is gone, it and the rest stay.
    MakeTree(dir / "A", {{"a1", "x"}, {"a2", "x"}, {"a3", "x"}, {"B/b1", "x"}});
    Mark(dir / "A" / "a2", FILE_ATTRIBUTE_READONLY);
    frame = FakeFrame();
    AnswerWipe();
    Drop(dir / "A", DropAction::Wipe);
    Run(WipeFolder);
    EXPECT_EQ(frame.messages, std::vector<std::u16string>{FileErrorText(
                                  FileError(FileOp::Open, dir / "A" / "a2", EACCES))});
    EXPECT_EQ(TreeListing(dir / "A"), (std::set<std::string>{"B/", "B/b1", "a2", "a3"}));
    EXPECT_EQ(ReadFile(dir / "A" / "a2"), "x");
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::FolderWiped));
}

// Windows will not rename a file over a read-only one, as POSIX would: the note is not
// replaced, the save says so with the system's reason, and no temporary file stays.
TEST_F(Attributes, ReadOnlyNoteIsNotReplaced) {
    if (RenameReplacesReadOnly(dir.path()))
        GTEST_SKIP() << "a rename replaces a read-only file here (Wine renames as POSIX does)";
    const KeyMaterial key = *PrepareKeyMaterial(u"ключ заметки");
    const path note = dir / "note.zor5";
    std::int32_t keyIndex = 0;
    WriteNoteFile(note, NoteTarget::NewFile, u"old", key, keyIndex, 5, {});
    const std::string old = ReadFile(note);
    Mark(note, FILE_ATTRIBUTE_READONLY);
    try {
        WriteNoteFile(note, NoteTarget::ReplaceFile, u"new text", key, keyIndex, 5, {});
        ADD_FAILURE() << "a read-only note was replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), note);
        EXPECT_EQ(error.Error(), EACCES) << error.what();
    }
    EXPECT_TRUE(ReadFile(note) == old);
    EXPECT_EQ(TreeListing(dir.path()), std::set<std::string>{"note.zor5"});
}

// Another program that holds the note open without sharing its deletion (as most editors
// open a file) keeps Windows from renaming over it: the save fails, the note stays whole.
TEST_F(Attributes, NoteHeldOpenByAnotherProgramIsNotReplaced) {
    const KeyMaterial key = *PrepareKeyMaterial(u"ключ заметки");
    const path note = dir / "note.zor5";
    std::int32_t keyIndex = 0;
    WriteNoteFile(note, NoteTarget::NewFile, u"old", key, keyIndex, 5, {});
    const std::string old = ReadFile(note);
    const HANDLE held = ::CreateFileW(note.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        WriteNoteFile(note, NoteTarget::ReplaceFile, u"new text", key, keyIndex, 5, {});
        ADD_FAILURE() << "a note held open was replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), note);
        EXPECT_EQ(error.Error(), EACCES) << error.what();
    }
    ::CloseHandle(held);
    EXPECT_TRUE(ReadFile(note) == old);
    EXPECT_EQ(TreeListing(dir.path()), std::set<std::string>{"note.zor5"});
}

}  // namespace
}  // namespace kelmora::testing
