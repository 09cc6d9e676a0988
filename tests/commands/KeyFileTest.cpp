/*
 * Checks how key text becomes file bytes and comes back, first by calling DecodeKeyFile and
 * EncodeKeyFile directly, then through the runner's save and open commands. The command tests put
 * a key text, a modified mark and dialog answers into the fixture's frame and run a command. They
 * then compare the files on disk with what the frame holds and recorded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "commands/CommandFixture.h"
#include "commands/KeyFileCommands.h"
#include "engine/KeyFileText.h"
#include "files/TextEncoding.h"

namespace kelmora::testing {
namespace {

TEST(KeyFileText, EncodingsAndLineBreaks) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    // CA EB FE F7 cannot be UTF-8, since CA needs a continuation byte after it and EB is not one,
    // so the last Ключ row needs the one-byte code page. In "a\rb\r\nc" the lone CR gains an LF,
    // while the existing pair must not be doubled.
    const Case cases[] = {
        {"UTF-16LE with mark", std::string("\xFF\xFE\x1A\x04\x3B\x04\x4E\x04\x47\x04", 10),
         u"Ключ"},
        {"UTF-16BE with mark", std::string("\xFE\xFF\x04\x1A\x04\x3B\x04\x4E\x04\x47", 10),
         u"Ключ"},
        {"UTF-8 with mark", "\xEF\xBB\xBF\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", u"Ключ"},
        {"UTF-8 without mark", "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", u"Ключ"},
        {"Windows-1251 without mark", "\xCA\xEB\xFE\xF7", u"Ключ"},
        {"lone LF", "a\nb\n", u"a\r\nb\r\n"},
        {"lone CR and CR LF", "a\rb\r\nc", u"a\r\nb\r\nc"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(DecodeKeyFile(c.bytes) == c.text) << c.what;
    }
    EXPECT_EQ(EncodeKeyFile(u""), "\xFF\xFE");
    // The length is given because the literal holds zero bytes and would otherwise end after \r.
    // It is 2 bytes of mark plus 6 characters of 2 bytes, 14 in all.
    EXPECT_EQ(EncodeKeyFile(u"Ключ\r\n"),
              std::string("\xFF\xFE\x1A\x04\x3B\x04\x4E\x04\x47\x04\r\0\n\0", 14));
}

class KeyFiles : public CommandFixture {};

TEST_F(KeyFiles, SavedKeyOpensAsTheSameText) {
    // Cyrillic and Japanese together fit no single one-byte code page, so the round trip needs a
    // Unicode file. The CR LF and the tab must survive it too.
    const std::u16string key =
        u"очень длинная первая строка ключа, шире окна\r\n二行目\tи табуляция";
    frame.keyText = key;
    frame.keyModified = false;
    frame.fileAnswers = {dir / "key"};
    runner.RunSaveKeyFile(Here());
    const auto saved = dir / "key.txt";
    ASSERT_TRUE(std::filesystem::exists(saved)) << "a name without extension gets .txt";
    EXPECT_FALSE(frame.keyModified) << "saving leaves the mark alone";
#if !defined(_WIN32)  // Windows: the folder's inherited access rights
    struct stat st {};
    ASSERT_EQ(::stat(saved.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the key is in the clear: owner only";
#endif

    // Emptied so that the comparison below can succeed only with text that came from the file.
    frame.keyText.clear();
    frame.fileAnswers = {saved};
    runner.RunOpenKeyFile(Here());
    EXPECT_TRUE(frame.keyText == key);
    EXPECT_TRUE(frame.keyModified);
    // Call 0 is the save dialog and call 1 the open dialog. The assertion stops the test before an
    // index could run past the end.
    ASSERT_EQ(frame.dialogCalls.size(), 2u);
    EXPECT_TRUE(frame.dialogCalls[1].filter == u"Текстовые файлы|*.txt|Текстовые файлы|*.TXT");
    EXPECT_FALSE(frame.dialogCalls[1].fileName.has_value())
        << "the open dialog proposes its last choice";
    EXPECT_FALSE(frame.busy);
}

TEST_F(KeyFiles, EmptyKeySavesTheMarkOnly) {
    frame.keyText.clear();
    frame.fileAnswers = {dir / "empty.txt"};
    runner.RunSaveKeyFile(Here());
    EXPECT_EQ(ReadFile(dir / "empty.txt"), "\xFF\xFE");
}

TEST_F(KeyFiles, ExistingNameIsRefused) {
    Make("taken.txt", "old");
    frame.fileAnswers = {dir / "taken.txt"};
    runner.RunSaveKeyFile(Here());
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_TRUE(frame.messages[0] == u"Файл с таким именем  уже существует. Замените имя файла");
    EXPECT_EQ(ReadFile(dir / "taken.txt"), "old");
}

TEST_F(KeyFiles, MissingFileOnlySetsTheMarkAndCancelChangesNothing) {
    frame.keyModified = false;
    // The cancelled dialog goes first, while the mark is still false. The absent file then sets
    // the mark, which would hide a wrong change by the cancel.
    frame.fileAnswers = {std::nullopt};
    runner.RunOpenKeyFile(Here());
    EXPECT_FALSE(frame.keyModified);
    frame.fileAnswers = {dir / "missing.txt"};
    runner.RunOpenKeyFile(Here());
    EXPECT_TRUE(frame.keyModified);
    EXPECT_TRUE(frame.keyText == u"тестовый ключ");
    EXPECT_TRUE(frame.messages.empty());
}

}  // namespace
}  // namespace kelmora::testing
