// Names the system allows but the program may stumble on: bytes that are no UTF-8, and names
// of 255 bytes, the longest a folder holds, which grow past it when an extension is added.
// Whatever the name, a command goes through or ends with a clear error that names the path;
// it never crashes and never passes a file over in silence.

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "FaultFixture.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/KeyFileCommands.h"
#include "commands/WipeCommands.h"
#include "engine/NoteStorage.h"
#include "files/FileNames.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using Names = FaultFixture;

// Names whose bytes are no UTF-8: a lone continuation byte, bytes that never occur, a cut
// sequence, an encoded surrogate, an overlong form.
const char* const kBadNames[] = {"\x80lone.bin", "\xFF\xFE.bin", "cut\xC3.txt", "\xED\xA0\x80.doc",
                                 "\xC0\xAF"};

TEST_F(Names, InvalidUtf8GoesThroughEveryTreeCommand) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows names are UTF-16: none holds bytes that are not UTF-8";
#endif
    std::vector<Entry> tree;
    for (const char* name : kBadNames) tree.push_back({name, std::string("content of ") + name});
    tree.push_back({"\xFF sub/inner\xFE.bin", "inner"});
    tree.push_back({"y.\xFF", "y"});
    MakeTree(dir / "S", tree);
    std::filesystem::create_directory(dir / "enc");
    std::filesystem::create_directory(dir / "dec");

    ByBrowser(EncryptFolder, dir / "S", dir / "enc");
    EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
    EXPECT_EQ(frame.counter2, u"Зашифровано файлов  7");
    EXPECT_TRUE(ReadFile(dir / "enc" / "S" / "\xFF\xFE.zor5") ==
                Encrypted(u"bin", "content of \xFF\xFE.bin"))
        << "the name's own bytes, with the new extension";

    ResetFrame();
    ByBrowser(DecryptFolder, dir / "enc" / "S", dir / "dec");
    EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
    EXPECT_EQ(frame.counter2, u"Дешифровано файлов  7");
    std::map<std::string, std::string> back;
    for (const std::string& name : TreeListing(dir / "dec" / "S")) {
        if (!name.ends_with('/')) back[name] = ReadFile(dir / "dec" / "S" / name);
    }
    // The stored extension is UTF-16: an extension that is no UTF-8 comes back with U+FFFD.
    const std::map<std::string, std::string> expected = {
        {"y.\xEF\xBF\xBD", "y"},
        {"\x80lone.bin", "content of \x80lone.bin"},
        {"\xFF\xFE.bin", "content of \xFF\xFE.bin"},
        {"cut\xC3.txt", "content of cut\xC3.txt"},
        {"\xED\xA0\x80.doc", "content of \xED\xA0\x80.doc"},
        {"\xC0\xAF", "content of \xC0\xAF"},
        {"\xFF sub/inner\xFE.bin", "inner"},
    };
    EXPECT_EQ(back, expected);

    for (const char* root : {"S", "enc", "dec"}) {
        ResetFrame();
        WipeFolderAt(dir / root);
        EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
        EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
        EXPECT_FALSE(std::filesystem::exists(dir / root));
    }
}

// With "Формат" off a file keeps its own extension, byte for byte, also one that is no UTF-8.
TEST_F(Names, OwnExtensionIsKeptByteForByte) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows names are UTF-16: none holds bytes that are not UTF-8";
#endif
    struct Case {
        const char* source;
        const char* output;
    };
    const Case cases[] = {
        {"a.\xFF", "Ш Файлы/a.\xFF"},
        {"b.d\xC3oc", "Ш Файлы/b.d\xC3oc"},
        {"\xFE.txt", "Ш Файлы/\xFE.txt"},
        {"plain", "Ш Файлы/plain"},
    };
    frame.options.Format = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.source)));
        const path source = Make(c.source, "bytes");
        Drop(source, DropAction::Encrypt);
        Run(EncryptFile);
        EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
        EXPECT_TRUE(std::filesystem::exists(dir / c.output))
            << "made: " << ::testing::PrintToString(TreeListing(dir / "Ш Файлы"));
    }
}

TEST_F(Names, InvalidUtf8InAFileCommandAndItsMessages) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows names are UTF-16: none holds bytes that are not UTF-8";
#endif
    const path source = Make("\xFF\xFEx.doc", PatternBytes(3 * kBlock));
    Drop(source, DropAction::Encrypt);
    Run(EncryptFile);
    ASSERT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
    const path encrypted = dir / "Ш Файлы" / "\xFF\xFEx.zor5";
    Drop(encrypted, DropAction::Decrypt);
    Run(DecryptFile);
    EXPECT_TRUE(ReadFile(dir / "Ш Файлы" / "Д Файлы" / "\xFF\xFEx.doc") ==
                PatternBytes(3 * kBlock));

    // An error on such a name is shown with the name as far as it can be read.
    ResetFrame();
    const path output = dir / "out\xFF.doc";
    WithFault(
        FaultPoint::Write, [&](const path& f) { return f == output; }, 1, EIO,
        [&] { DecryptByDialog(encrypted, dir / "out\xFF"); });
    ExpectOnlyMessage(FileErrorText(u"Ошибка записи в файл", output, EIO) +
                      u"\r\nНезавершённый файл удалён: \"" + PathToUtf16(output) + u"\"");
    ASSERT_FALSE(frame.messages.empty());
    EXPECT_NE(frame.messages[0].find(u"out\uFFFD.doc"), std::u16string::npos);
    ExpectPutBackAfterError();

    ResetFrame();
    WipeFileAt(source);
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FileWiped));
    ASSERT_FALSE(frame.wipeQuestions.empty());
    EXPECT_TRUE(frame.wipeQuestions.back().Text ==
                u"Вы действительно хотите удалить файл\r\n\"\uFFFD\uFFFDx.doc\" ?");
    EXPECT_FALSE(std::filesystem::exists(source));
}

// A name of 255 bytes whose output name would be longer: in a folder run that file is passed
// over and named, the others go through; a file command ends with the system's "File name
// too long" and the path. Never a crash, never a file passed over in silence.
TEST_F(Names, OutputNamePastTheLimitIsAClearError) {
#if defined(_WIN32)
    GTEST_SKIP() << "the name limit and its error are the file system's own on Windows";
#endif
    const std::string stem251(251, 's'), name255(255, 'n'), folder255(255, 'f');
    ASSERT_EQ((stem251 + ".txt").size(), 255u);

    // Folder runs.
    MakeTree(dir / "S", {{stem251 + ".txt", "long"}, {"a.bin", "a"}});
    MakeTree(dir / "F", {{folder255 + "/" + name255, "fits"}});
    MakeTree(dir / "E", {{std::string(253, 'e') + ".z", Encrypted(u"docx", "long")},
                         {"b.zor5", Encrypted(u"bin", "b")}});
    std::filesystem::create_directory(dir / "out");
    struct Case {
        const char* name;
        Command command;
        const char* source;
        bool format;
        std::string passedOver;  // the source passed over; empty: every file goes through
        std::string made;        // an output of the same run, relative to the output parent
    };
    const Case cases[] = {
        {"encrypt, extension replaced", EncryptFolder, "S", true, stem251 + ".txt", "S/a.zor5"},
        {"encrypt, own name kept", EncryptFolder, "S", false, "", "S/a.bin"},
        {"encrypt, 255-byte folder and file", EncryptFolder, "F", false, "",
         "F/" + folder255 + "/" + name255},
        {"decrypt, stored extension added", DecryptFolder, "E", true, std::string(253, 'e') + ".z",
         "E/b.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFrame();
        frame.options.Format = c.format;
        ByBrowser(c.command, dir / c.source, dir / "out");
        if (c.passedOver.empty()) {
            EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
        } else {
            EXPECT_EQ(frame.messages, std::vector<std::u16string>{
                                          u"Пропущено файлов: 1. Первый:\r\n\"" +
                                          PathToUtf16(dir / c.source / c.passedOver) + u"\""});
        }
        EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out" / c.made)) << c.made;
        std::filesystem::remove_all(dir / "out" / c.source);
    }

    // The file commands, a key file and a note.
    ResetFrame();
    Drop(Make(name255, "x"), DropAction::Encrypt);
    Run(EncryptFile);
    ExpectOnlyMessage(FileErrorText(u"Не удаётся создать файл",
                                    dir / "Ш Файлы" / (name255 + ".zor5"), ENAMETOOLONG));
    ExpectPutBackAfterError();

    ResetFrame();
    DecryptByDialog(dir / "E" / (std::string(253, 'e') + ".z"), dir / std::string(253, 'e'));
    ExpectOnlyMessage(FileErrorText(u"Не удаётся создать файл",
                                    dir / (std::string(253, 'e') + ".docx"), ENAMETOOLONG));

    ResetFrame();
    frame.fileAnswers = {dir / name255};
    runner.RunSaveKeyFile(Here());
    ExpectOnlyMessage(
        FileErrorText(u"Не удаётся создать файл", dir / (name255 + ".txt"), ENAMETOOLONG));

    ResetFrame();
    const path note = dir / (name255 + ".zor5");
    std::int32_t keyIndex = 0;
    runner.Run([&] {
        WriteNoteFile(note, NoteTarget::ReplaceFile, u"заметка", PreparedKey("latin"), keyIndex, 5,
                      {});
    });
    ExpectOnlyMessage(FileErrorText(u"Ошибка записи в файл", note, ENAMETOOLONG));
    for (const std::string& name : TreeListing(dir.path()))
        EXPECT_FALSE(name.ends_with(".tmp")) << name;

    // A 255-byte file and folder are wiped like any other.
    ResetFrame();
    WipeFileAt(dir / name255);
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FileWiped));
    ResetFrame();
    WipeFolderAt(dir / "F");
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
    EXPECT_FALSE(std::filesystem::exists(dir / "F"));
}

}  // namespace
}  // namespace kelmora::testing
