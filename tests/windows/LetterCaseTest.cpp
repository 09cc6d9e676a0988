// A Windows volume takes names that differ only in case for one name: an output so named
// exists already and is never overwritten, two outputs so named in one tree meet as they do
// when equal, and an output folder inside the source is inside it however it is spelt.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/CommandFixture.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

using LetterCase = CommandFixture;

TEST_F(LetterCase, FileOutputSpeltInAnotherCaseIsTaken) {
    struct Case {
        const char* what;
        DropAction action;
        CommandRunner::Command command;
        const char* input;
        const char* taken;  // an existing file: the output's name in other letters
        const char16_t* message;
    };
    const Case cases[] = {
        {"encrypt", DropAction::Encrypt, EncryptFile, "report.dat", "Ш Файлы/REPORT.ZOR5",
         u"Зашифрованный файл с таким именем уже существует."},
        {"decrypt", DropAction::Decrypt, DecryptFile, "Ш Файлы/letter.zor5",
         "Ш Файлы/Д Файлы/Letter.DOC", u"Файл с таким именем уже существует."},
    };
    MakeTree(dir.path(),
             {{"report.dat", "report"}, {"Ш Файлы/letter.zor5", Encrypted(u"doc", "letter")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame = FakeFrame();
        MakeTree(dir.path(), {{c.taken, "already here"}});
        Drop(dir / c.input, c.action);
        Run(c.command);
        // The refusal names the file there, as the file system spells it.
        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_EQ(frame.messages[0].find(std::u16string(c.message) + u"\r\n\""), 0u)
            << Utf16ToUtf8(frame.messages[0]);
        EXPECT_EQ(ReadFile(dir / c.taken), "already here");
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::Done));
    }
}

TEST_F(LetterCase, TreeOutputsSpeltAlikeMeetAsEqualNamesDo) {
    struct Case {
        const char* what;
        CommandRunner::Command command;
        std::vector<Entry> source;
        std::map<std::string, std::string> output;
        const char* leftOut;  // the second of the two, named at the end
        const char16_t* line2;
    };
    // As with equal names, the first is kept and the one met second is passed over and
    // named: a decryption never replaces a file it made in the same run.
    const Case cases[] = {
        {"encrypt with Формат",
         EncryptFolder,
         {{"Report.txt", "first"}, {"report.doc", "second"}},
         {{"Report.zor5", Encrypted(u"txt", "first")}},
         "report.doc",
         u"Зашифровано файлов  1"},
        {"decrypt",
         DecryptFolder,
         {{"Note.txt", Encrypted(u"txt", "first")}, {"note.zor5", Encrypted(u"txt", "second")}},
         {{"Note.txt", "first"}},
         "note.zor5",
         u"Дешифровано файлов  1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame = FakeFrame();
        const path root = dir / ("case" + std::to_string(n++));
        MakeTree(root / "S", c.source);
        std::filesystem::create_directories(root / "out");
        frame.folderAnswers = {root / "S", root / "out"};
        Run(c.command);
        EXPECT_EQ(frame.messages,
                  std::vector<std::u16string>{u"Пропущено файлов: 1. Первый:\r\n\"" +
                                              PathToUtf16(root / "S" / c.leftOut) + u"\""});
        EXPECT_EQ(TreeContents(root / "out" / "S"), c.output);
        EXPECT_EQ(frame.counter1, u"Всего файлов  2");
        EXPECT_EQ(frame.counter2, c.line2);
    }
}

// Letters that differ only in case name the same folder here: the new tree would grow inside
// its own source, level after level, if the check compared letters alone.
TEST_F(LetterCase, OutputFolderInsideTheSourceSpeltInAnotherCaseIsRefused) {
    MakeTree(dir.path(), {{"Data/inner/f", "f"}, {"elsewhere/", ""}});
    for (const path& outputParent : {dir / "DATA", dir / "data" / "INNER"}) {
        SCOPED_TRACE(outputParent.string());
        frame = FakeFrame();
        // Refused: asked again, then saved into "elsewhere".
        frame.folderAnswers = {dir / "Data", outputParent, dir / "Data", dir / "elsewhere"};
        Run(EncryptFolder);
        EXPECT_EQ(frame.messages, std::vector<std::u16string>{u"Сохраните папку в другой папке"});
        EXPECT_EQ(TreeListing(dir / "Data"), (std::set<std::string>{"inner/", "inner/f"}));
        std::filesystem::remove_all(dir / "elsewhere" / "Data");
    }
}

}  // namespace
}  // namespace kelmora::testing
