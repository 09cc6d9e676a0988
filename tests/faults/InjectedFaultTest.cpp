// Faults that the system shows rarely, brought about through the file layer's seam: a write
// that fails at a chosen call, a failing sync and a failing close, a folder not made. Whatever
// fails, nothing is called done, what was written before the failure stays as it was written,
// and the message names the operation, the path and the system's reason; only a folder whose
// name the system refuses is passed over, and named, while the rest of its tree is done.

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FaultFixture.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/KeyFileCommands.h"
#include "commands/WipeCommands.h"
#include "engine/NoteStorage.h"
#include "fileforms/FileForm.h"
#include "files/FileNames.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using InjectedFaults = FaultFixture;

std::function<bool(const path&)> Is(const path& file) {
    return [file](const path& f) { return f == file; };
}

// 300 full blocks and a short last one: the body goes in four write calls of up to 85 blocks
// and one for the last block.
const std::size_t kSourceSize = 300 * kBlock + 5;

// Wherever the write fails, the output cut short goes, and the message says so: nothing is
// left that a later decryption could take for the whole file.
TEST_F(InjectedFaults, FileCommandRemovesTheOutputOfAFailingWrite) {
    struct Case {
        bool encrypt;
        FileForm form;
        std::size_t failingCall;
    };
    const Case cases[] = {
        {true, FileForm::Binary, 1},   // the header itself
        {true, FileForm::Binary, 3},   // blocks 86 to 170
        {true, FileForm::Text, 6},     // the last block
        {true, FileForm::Digits, 5},   // blocks 256 to 300
        {false, FileForm::Binary, 1},  // decryption writes no header
        {false, FileForm::Text, 2},    // blocks 86 to 170
        {false, FileForm::Digits, 5},  // the last block
    };
    const std::string content = PatternBytes(kSourceSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.encrypt ? "encrypt" : "decrypt") << " form "
                                          << int(c.form) << " call " << c.failingCall);
        ResetFrame();
        SetForm(c.form);
        const std::string image = Encrypted(u"bin", content, c.form);
        const path input = Make(c.encrypt ? "plain.bin" : "enc.txt", c.encrypt ? content : image);
        const std::string inputHash = HashOf(input);
        const path output =
            dir / (c.encrypt ? (c.form == FileForm::Binary ? "out.zor5" : "out.txt") : "out.bin");
        WithFault(FaultPoint::Write, Is(output), c.failingCall, EIO, [&] {
            if (c.encrypt) {
                EncryptByDialog(input, dir / "out");
            } else {
                DecryptByDialog(input, dir / "out");
            }
        });
        ExpectOnlyMessage(FileErrorText(u"Ошибка записи в файл", output, EIO) +
                          u"\r\nНезавершённый файл удалён: \"" + PathToUtf16(output) + u"\"");
        ExpectPutBackAfterError();
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(HashOf(input), inputHash);
        std::filesystem::remove(input);
    }
}

// A close that fails after the last byte: the output may be whole, but it is not called done
// and does not stay to be taken for done.
TEST_F(InjectedFaults, FileCommandReportsAFailingClose) {
    const std::string content = PatternBytes(3 * kBlock + 7);
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "encrypt" : "decrypt");
        ResetFrame();
        const path input = Make(encrypt ? "plain.bin" : "enc.zor5",
                                encrypt ? content : Encrypted(u"bin", content));
        const path output = dir / (encrypt ? "out.zor5" : "out.bin");
        WithFault(FaultPoint::Close, Is(output), 1, EIO, [&] {
            if (encrypt) {
                EncryptByDialog(input, dir / "out");
            } else {
                DecryptByDialog(input, dir / "out");
            }
        });
        ExpectOnlyMessage(FileErrorText(u"Ошибка при закрытии файла", output, EIO) +
                          u"\r\nНезавершённый файл удалён: \"" + PathToUtf16(output) + u"\"");
        ExpectPutBackAfterError();
        EXPECT_FALSE(std::filesystem::exists(output));
        std::filesystem::remove(input);
    }
}

// A folder run ends at the file whose write or close fails: the files before it are whole,
// the failing one is removed and named, nothing after it is made.
TEST_F(InjectedFaults, FolderRunEndsAtTheFailingFile) {
    const std::string a = PatternBytes(2 * kBlock + 1, 1), b = PatternBytes(100 * kBlock, 2),
                      c = "c";
    MakeTree(dir / "S", {{"a.bin", a}, {"b.bin", b}, {"c.bin", c}});
    MakeTree(dir / "E", {{"a.zor5", Encrypted(u"bin", a)},
                         {"b.zor5", Encrypted(u"bin", b)},
                         {"c.zor5", Encrypted(u"bin", c)}});
    const auto sources = TreeHashes(dir.path());
    struct Case {
        const char* name;
        Command command;
        const char* input;
        FaultPoint point;
        const char* failing;
        std::size_t call;
        const char16_t* error;
        std::map<std::string, std::string> output;
    };
    const Case cases[] = {
        {"encrypt, write of b's first batch",
         EncryptFolder,
         "S",
         FaultPoint::Write,
         "S/b.zor5",
         2,
         u"Ошибка записи в файл",
         {{"S/", ""}, {"S/a.zor5", Encrypted(u"bin", a)}}},
        {"encrypt, write of b's second batch",
         EncryptFolder,
         "S",
         FaultPoint::Write,
         "S/b.zor5",
         3,
         u"Ошибка записи в файл",
         {{"S/", ""}, {"S/a.zor5", Encrypted(u"bin", a)}}},
        {"encrypt, close of a",
         EncryptFolder,
         "S",
         FaultPoint::Close,
         "S/a.zor5",
         1,
         u"Ошибка при закрытии файла",
         {{"S/", ""}}},
        {"decrypt, write of b's first batch",
         DecryptFolder,
         "E",
         FaultPoint::Write,
         "E/b.bin",
         1,
         u"Ошибка записи в файл",
         {{"E/", ""}, {"E/a.bin", a}}},
        {"decrypt, close of b",
         DecryptFolder,
         "E",
         FaultPoint::Close,
         "E/b.bin",
         1,
         u"Ошибка при закрытии файла",
         {{"E/", ""}, {"E/a.bin", a}}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ResetFrame();
        const path out = dir / ("out" + std::to_string(n++));
        std::filesystem::create_directory(out);
        WithFault(k.point, Is(out / k.failing), k.call, EIO,
                  [&] { ByBrowser(k.command, dir / k.input, out); });
        ExpectOnlyMessage(FileErrorText(k.error, out / k.failing, EIO) +
                          u"\r\nНезавершённый файл удалён: \"" +
                          PathToUtf16(path(out / k.failing).make_preferred()) + u"\"");
        ExpectPutBackAfterError();
        std::map<std::string, std::string> made;
        for (const std::string& name : TreeListing(out))
            made[name] = name.ends_with('/') ? "" : ReadFile(out / name);
        EXPECT_TRUE(made == k.output);
        std::filesystem::remove_all(out);
        EXPECT_EQ(TreeHashes(dir.path()), sources) << "the sources are only read";
    }
}

// A sub-folder whose name the new tree's system refuses (a tree from another system, an output
// on vfat) is passed over with everything below it, its files never opened, and named; the
// folders walked after it are made where they belong. Any other refusal ends the run.
TEST_F(InjectedFaults, FolderRunPassesOverAFolderWhoseNameIsNotHeld) {
    // Walked z, then m (the one refused), then a and a/inner: made after the gap.
    const std::vector<Entry> plain = {{"top.txt", "top"},
                                      {"a/inner/a.txt", "a"},
                                      {"m/m.txt", "m"},
                                      {"m/deeper/d.txt", "d"},
                                      {"z/z.txt", "z"}};
    std::vector<Entry> encrypted;
    for (const Entry& e : plain) {
        encrypted.push_back({path(e.name).replace_extension(".zor5").generic_string(),
                             Encrypted(u"txt", e.content)});
    }
    MakeTree(dir / "S", plain);
    MakeTree(dir / "E", encrypted);
    const auto sources = TreeHashes(dir.path());
    using Tree = std::map<std::string, std::string>;
    const Tree allButM = {{"a/", ""},         {"a/inner/", ""}, {"a/inner/a.txt", "a"},
                          {"top.txt", "top"}, {"z/", ""},       {"z/z.txt", "z"}};
    const Tree beforeM = {{"top.txt", "top"}, {"z/", ""}, {"z/z.txt", "z"}};
    struct Case {
        const char* name;
        Command command;
        const char* input;
        int error;
        bool passedOver;  // else the run ends there
        Tree made;        // an encryption's outputs by name only
    };
    const Case cases[] = {
        {"decrypt, invalid name", DecryptFolder, "E", EINVAL, true, allButM},
        {"decrypt, name too long", DecryptFolder, "E", ENAMETOOLONG, true, allButM},
        {"decrypt, not in the system's encoding", DecryptFolder, "E", EILSEQ, true, allButM},
        {"encrypt, invalid name",
         EncryptFolder,
         "S",
         EINVAL,
         true,
         {{"a/", ""},
          {"a/inner/", ""},
          {"a/inner/a.zor5", ""},
          {"top.zor5", ""},
          {"z/", ""},
          {"z/z.zor5", ""}}},
        {"decrypt, disk full", DecryptFolder, "E", ENOSPC, false, beforeM},
        {"decrypt, access denied", DecryptFolder, "E", EACCES, false, beforeM},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ResetFrame();
        const path out = dir / ("out" + std::to_string(n++));
        const path refused = out / k.input / "m";
        std::filesystem::create_directory(out);
        WithFault(FaultPoint::MakeFolder, Is(refused), 1, k.error,
                  [&] { ByBrowser(k.command, dir / k.input, out); });
        Tree made = TreeContents(out / k.input);
        if (k.command == EncryptFolder) {
            for (auto& [name, content] : made) content.clear();
        }
        EXPECT_EQ(made, k.made);
        if (k.passedOver) {
            ExpectOnlyMessage(
                u"Папок с именами, которые система не принимает: 1. Они не созданы, "
                u"их файлы не обработаны. Первая:\r\n\"" +
                PathToUtf16(path(dir / k.input / "m").make_preferred()) + u"\"");
            EXPECT_EQ(frame.counter1, u"Всего файлов  3") << "the files of m are never opened";
            EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
        } else {
            ASSERT_EQ(frame.messages.size(), 1u);
            EXPECT_EQ(frame.messages[0].find(
                          FileErrorText(u"Не удаётся создать папку", refused, k.error)),
                      0u)
                << Utf8(frame.messages[0]);
            ExpectPutBackAfterError();
        }
        std::filesystem::remove_all(out);
        EXPECT_EQ(TreeHashes(dir.path()), sources) << "the sources are only read";
    }
}

// A wipe whose write, sync or close fails keeps the file and never says "Файл удалён".
TEST_F(InjectedFaults, WipeKeepsTheFileWhoseWriteSyncOrCloseFails) {
    struct Case {
        const char* name;
        FaultPoint point;
        std::size_t call;
        const char16_t* error;
        char left;  // what the file holds afterwards: the last pass that was written
    };
    const Case cases[] = {
        {"first write of pass 2", FaultPoint::Write, 2, u"Ошибка записи в файл", '\xFF'},
        {"sync of pass 1", FaultPoint::Sync, 1, u"Не удаётся записать файл на диск", '\xFF'},
        {"close after both passes", FaultPoint::Close, 1, u"Ошибка при закрытии файла", '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFrame();
        const path file = Make("secret.doc", std::string(2 * kBlock + 5, 'S'));
        WithFault(c.point, Is(file), c.call, EIO, [&] { WipeFileAt(file); });
        ExpectOnlyMessage(FileErrorText(c.error, file, EIO));
        ExpectPutBackAfterError();
        EXPECT_EQ(ReadFile(file), std::string(2 * kBlock + 5, c.left));
    }

    // In a tree the walk ends at that file: the file before it is gone, everything else stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tree, ") + c.name);
        ResetFrame();
        MakeTree(dir / "T",
                 {{"a", "a"}, {"b", std::string(2 * kBlock + 5, 'S')}, {"c", "c"}, {"sub/d", "d"}});
        WithFault(c.point, Is(dir / "T" / "b"), c.call, EIO, [&] { WipeFolderAt(dir / "T"); });
        ExpectOnlyMessage(FileErrorText(c.error, dir / "T" / "b", EIO));
        ExpectPutBackAfterError();
        EXPECT_EQ(TreeListing(dir / "T"), (std::set<std::string>{"b", "c", "sub/", "sub/d"}));
        EXPECT_EQ(ReadFile(dir / "T" / "b"), std::string(2 * kBlock + 5, c.left));
        EXPECT_EQ(ReadFile(dir / "T" / "c"), "c");
        std::filesystem::remove_all(dir / "T");
    }
}

// Replacing a note: whichever step fails, the old note stays whole and no temporary file is
// left; the error names the note.
TEST_F(InjectedFaults, NoteReplaceLeavesTheOldNoteWhole) {
    const path note = dir / "note.zor5";
    const KeyMaterial& key = PreparedKey("latin");
    std::int32_t keyIndex = 0;
    const std::u16string oldText(100, u'о'), newText(3 * 6144 + 1, u'н');
    WriteNoteFile(note, NoteTarget::NewFile, oldText, key, keyIndex, 5, {});
    const std::string old = ReadFile(note);
    struct Case {
        const char* name;
        FaultPoint point;
        std::size_t call;
        const char16_t* error;
    };
    const Case cases[] = {
        {"write of the header", FaultPoint::Write, 1, u"Ошибка записи в файл"},
        {"write of the third block", FaultPoint::Write, 4, u"Ошибка записи в файл"},
        {"sync", FaultPoint::Sync, 1, u"Не удаётся записать файл на диск"},
        {"close", FaultPoint::Close, 1, u"Ошибка при закрытии файла"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFrame();
        const auto beside = [&](const path& file) {
            return file.parent_path() == dir.path() && file != note;
        };
        WithFault(c.point, beside, c.call, ENOSPC, [&] {
            runner.Run([&] {
                WriteNoteFile(note, NoteTarget::ReplaceFile, newText, key, keyIndex, 5, {});
            });
        });
        ExpectOnlyMessage(FileErrorText(c.error, note, ENOSPC));
        EXPECT_TRUE(ReadFile(note) == old);
        EXPECT_EQ(TreeListing(dir.path()), std::set<std::string>{"note.zor5"})
            << "no temporary file left";
    }
    // And the next save goes through.
    runner.Run(
        [&] { WriteNoteFile(note, NoteTarget::ReplaceFile, newText, key, keyIndex, 5, {}); });
    NoteReader reader(note);
    ASSERT_EQ(reader.Check(key, 5), NoteCheck::Note);
    EXPECT_TRUE(reader.ReadText(key, keyIndex, 5, {}) == newText);
}

TEST_F(InjectedFaults, KeyFileSaveReportsAFailingWriteOrClose) {
    for (FaultPoint point : {FaultPoint::Write, FaultPoint::Close}) {
        ResetFrame();
        const path keyFile = dir / (point == FaultPoint::Write ? "w.txt" : "c.txt");
        frame.fileAnswers = {keyFile};
        WithFault(point, Is(keyFile), 1, EIO, [&] { runner.RunSaveKeyFile(Here()); });
        ExpectOnlyMessage(FileErrorText(
            point == FaultPoint::Write ? u"Ошибка записи в файл" : u"Ошибка при закрытии файла",
            keyFile, EIO));
        EXPECT_FALSE(frame.busy);
        EXPECT_TRUE(frame.keyText == u"тестовый ключ");
    }
}

}  // namespace
}  // namespace kelmora::testing
