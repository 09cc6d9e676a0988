#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "cipher/KeyPreparation.h"
#include "commands/CommandFixture.h"
#include "commands/FileCommands.h"
#include "files/FileNames.h"
#include "engine/NoteStorage.h"
#include "files/TextEncoding.h"
#include "fileforms/EncryptedImage.h"
#include "fileforms/FileForm.h"
#include "fileforms/HeaderBlock.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

const KeyMaterial& NoteKey() {
    return PreparedKey("cyrillic");
}

// A note of `chars` characters: Cyrillic and Latin words and CR LF line breaks.
std::u16string NoteText(std::size_t chars) {
    static const std::u16string words = u"Заметка про ключ: line 1\r\nвторая строка — ёЁ\r\n";
    std::u16string text;
    while (text.size() < chars) text += words;
    text.resize(chars);
    return text;
}

// A whole encrypted file built in memory, for files the notepad did not write.
std::string ImageFile(std::u16string_view extension, std::string_view body,
                      const KeyMaterial& key = NoteKey(), int strength = 5) {
    std::int32_t keyIndex = 0;
    return EncryptImage(key, keyIndex, strength, FileForm::Binary, extension, body);
}

class NoteStorage : public ::testing::Test {
  protected:
    // Writes a note and counts the pauses between its blocks.
    void Write(const path& target, NoteTarget how, std::u16string_view text, int strength = 5,
               BetweenChunks between = {}) {
        pauses = 0;
        if (!between) between = [this] { ++pauses; };
        WriteNoteFile(target, how, text, NoteKey(), keyIndex, strength, between);
    }
    std::u16string Read(const path& file, int strength = 5) {
        pauses = 0;
        NoteReader reader(file);
        EXPECT_EQ(reader.Check(NoteKey(), strength), NoteCheck::Note);
        return reader.ReadText(NoteKey(), keyIndex, strength, [this] { ++pauses; });
    }
    NoteCheck CheckOf(std::string_view bytes, int strength = 5) {
        const path file = dir / "probe.zor5";
        WriteFile(file, bytes);
        return NoteReader(file).Check(NoteKey(), strength);
    }

    TempDir dir;
    std::int32_t keyIndex = 0;
    int pauses = 0;
};

TEST_F(NoteStorage, NoteIsTheBinaryFormOfItsUtf16Text) {
    struct Case {
        std::size_t chars;
        int strength;
        int pauses;  // one after every full block but the last
    };
    const Case cases[] = {{1, 5, 0},    {1, 0, 0},     {6144, 5, 0}, {6145, 5, 1},
                          {6145, 2, 1}, {12289, 4, 2}, {20000, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.chars << " characters, strength " << c.strength);
        const std::u16string text = NoteText(c.chars);
        const path note = dir / "note.zor5";
        std::filesystem::remove(note);
        Write(note, NoteTarget::NewFile, text, c.strength);
        EXPECT_EQ(pauses, c.pauses);

        const std::string file = ReadFile(note);
        const std::string utf16 = Utf16ToLittleEndianBytes(text);
        ASSERT_EQ(file.size(), 33 + 2 * c.chars);
        EXPECT_EQ(file.substr(24, 8), std::string(Marker(FileForm::Binary)));
        EXPECT_EQ(file[32], 3);
        EXPECT_TRUE(file == ImageFile(u"txt", utf16, NoteKey(), c.strength))
            << "the file forms' own image";

        std::int32_t index = 0;
        const DecryptedImage image = DecryptImage(NoteKey(), index, c.strength, FileForm::Binary, file);
        ASSERT_EQ(image.Status, ImageStatus::Decrypted);
        EXPECT_EQ(image.Extension, u"txt");
        EXPECT_TRUE(std::string(image.Body.begin(), image.Body.end()) == utf16);

        EXPECT_TRUE(Read(note, c.strength) == text);
        EXPECT_EQ(pauses, c.pauses);
    }
}

TEST_F(NoteStorage, CheckTellsANoteFromOtherFiles) {
    const std::string note = ImageFile(u"txt", std::string("a\0b\0", 4));
    struct Case {
        const char* name;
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
    EXPECT_TRUE(NoteCheckMessage(NoteCheck::NotANote).empty());
}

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
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "failing at pause " << failAt);
        int seen = 0;
        try {
            Write(note, NoteTarget::ReplaceFile, NoteText(3 * 6144), 5, [&] {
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

    Write(note, NoteTarget::ReplaceFile, NoteText(3 * 6144));
    EXPECT_TRUE(Read(note) == NoteText(3 * 6144));
    EXPECT_EQ(TreeListing(dir.path()), std::set<std::string>{"note.zor5"});
}

TEST_F(NoteStorage, ReplaceInAReadOnlyFolderLeavesTheOldNote) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    const path folder = dir / "locked";
    std::filesystem::create_directory(folder);
    const path note = folder / "note.zor5";
    Write(note, NoteTarget::NewFile, NoteText(10));
    const std::string old = ReadFile(note);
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
}

TEST_F(NoteStorage, NewFileNeverOverwrites) {
    const path taken = dir / "taken.zor5";
    WriteFile(taken, "keep me");
    try {
        Write(taken, NoteTarget::NewFile, NoteText(10));
        ADD_FAILURE() << "an existing file was overwritten";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Op(), FileOp::Create);
        EXPECT_EQ(error.Error(), EEXIST);
    }
    EXPECT_EQ(ReadFile(taken), "keep me");
}

TEST_F(NoteStorage, ReplaceThroughALinkReplacesTheNoteItNames) {
    const path real = dir / "real.zor5";
    const path link = dir / "link.zor5";
    Write(real, NoteTarget::NewFile, NoteText(10));
    std::filesystem::create_symlink(real, link);
    Write(link, NoteTarget::ReplaceFile, NoteText(30));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(Read(real) == NoteText(30));
}

TEST_F(NoteStorage, LastNoteFileHoldsThePathAsUtf16) {
    const path note = dir / "заметки" / "a.zor5";
    WriteLastNoteFile(dir.path(), note);
    const std::string bytes = ReadFile(LastNoteFilePath(dir.path()));
    EXPECT_TRUE(bytes == Utf16ToLittleEndianBytes(PathToUtf16(note)))
        << "no byte-order mark, no terminator";
    EXPECT_EQ(ReadLastNoteFile(dir.path()), note);

    const path shorter = dir / "b";
    WriteLastNoteFile(dir.path(), shorter);
    EXPECT_EQ(ReadLastNoteFile(dir.path()), shorter) << "replaced, not overwritten in place";

    struct Case {
        std::size_t bytes;
        bool read;
    };
    for (const Case& c : {Case{2000, true}, Case{2001, false}, Case{4000, false}}) {
        SCOPED_TRACE(::testing::Message() << c.bytes << " bytes");
        WriteFile(LastNoteFilePath(dir.path()), std::string(c.bytes, 'a'));
        const auto path = ReadLastNoteFile(dir.path());
        EXPECT_EQ(path.has_value(), c.read);
        if (path) {
            EXPECT_EQ(PathToUtf16(*path), std::u16string(c.bytes / 2, u'\u6161'));
        }
    }

    std::filesystem::remove(LastNoteFilePath(dir.path()));
    EXPECT_FALSE(ReadLastNoteFile(dir.path()));
    std::filesystem::create_directory(LastNoteFilePath(dir.path()));
    EXPECT_FALSE(ReadLastNoteFile(dir.path())) << "a folder of that name is no last-note file";
}

// A note is an encrypted file like any other: the file command restores its text.
class NoteAsFile : public CommandFixture {};

TEST_F(NoteAsFile, FileCommandDecryptsANoteToItsUtf16Bytes) {
    const std::u16string text = NoteText(7000);
    const auto key = PrepareKeyMaterial(frame.keyText);
    ASSERT_TRUE(key);
    std::int32_t keyIndex = 0;
    const path note = dir / "note.zor5";
    WriteNoteFile(note, NoteTarget::NewFile, text, *key, keyIndex, 5, {});

    frame.fileAnswers = {note, dir / "plain"};
    Run(DecryptFile);
    ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_TRUE(ReadFile(dir / "plain.txt") == Utf16ToLittleEndianBytes(text));
}

}  // namespace
}  // namespace kelmora::testing
