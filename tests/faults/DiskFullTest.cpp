// A full disk, for real: a tmpfs of 4 MiB mounted for each test (only root may mount one;
// other users see the tests skipped). The sources lie outside it and stay as they were; the
// message is the system's reason with the path; the window is put back, and once there is
// room again the same command goes through.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "FaultFixture.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/KeyFileCommands.h"
#include "engine/KeyFileText.h"
#include "engine/NoteStorage.h"
#include "files/FileNames.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

constexpr std::size_t kDiskSize = 4 << 20;

// A tmpfs of kDiskSize bytes on a folder of its own, unmounted when the object goes.
class SmallDisk {
  public:
    explicit SmallDisk(const path& at) : at_(at) {
        std::filesystem::create_directory(at_);
        if (::geteuid() != 0) {
            why_ = "only root may mount the small disk";
        } else if (::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=4m,mode=0700") != 0) {
            why_ = std::string("the small disk cannot be mounted: ") + std::strerror(errno);
        } else {
            mounted_ = true;
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }
    const path& Path() const { return at_; }

    // Fills the disk with one file, then gives back `room` bytes of it.
    void LeaveRoom(std::size_t room) {
        const path filler = at_ / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string chunk(1 << 16, 'f');
        off_t size = 0;
        for (ssize_t put; (put = ::write(fd, chunk.data(), chunk.size())) > 0;) size += put;
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(
            ::ftruncate(fd, size > static_cast<off_t>(room) ? size - static_cast<off_t>(room) : 0),
            0);
        ::close(fd);
    }
    void RemoveFiller() { std::filesystem::remove(at_ / "filler"); }

  private:
    path at_;
    bool mounted_ = false;
    std::string why_;
};

class DiskFull : public FaultFixture {
  protected:
    void SetUp() override {
        if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
    }
    const path& Full() const { return disk.Path(); }

    SmallDisk disk{dir / "small"};
};

// One file larger than the disk, encrypted or decrypted onto it.
TEST_F(DiskFull, FileCommandsEndWithTheReasonAndWorkAgainOnceThereIsRoom) {
    const std::string big = PatternBytes(6 << 20, 1), small = PatternBytes(100000, 2);
    struct Case {
        const char* name;
        bool encrypt;
        FileForm form;
        const char* output;
    };
    const Case cases[] = {
        {"encrypt", true, FileForm::Binary, "out.zor5"},
        {"encrypt to letters", true, FileForm::Text, "out.txt"},
        {"decrypt", false, FileForm::Binary, "out.doc"},
        {"decrypt digits", false, FileForm::Digits, "out.doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFrame();
        SetForm(c.form);
        const path input = Make("input", c.encrypt ? big : Encrypted(u"doc", big, c.form));
        const std::string inputHash = HashOf(input);
        const path output = Full() / c.output;
        if (c.encrypt) {
            EncryptByDialog(input, Full() / "out");
        } else {
            DecryptByDialog(input, Full() / "out");
        }
        ExpectOnlyMessage(FileErrorText(u"Ошибка записи в файл", output, ENOSPC) +
                          u"\r\nНезавершённый файл удалён: \"" + PathToUtf16(output) + u"\"");
        ExpectPutBackAfterError();
        EXPECT_EQ(HashOf(input), inputHash);
        EXPECT_FALSE(std::filesystem::exists(output)) << "nothing cut short stays";

        // The room the partial output took is free again: a file that fits goes through.
        ResetFrame();
        SetForm(c.form);
        WriteFile(input, c.encrypt ? small : Encrypted(u"doc", small, c.form));
        if (c.encrypt) {
            EncryptByDialog(input, Full() / "out");
        } else {
            DecryptByDialog(input, Full() / "out");
        }
        EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
        EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
        EXPECT_TRUE(ReadFile(output) == (c.encrypt ? Encrypted(u"", small, c.form) : small));
        std::filesystem::remove(output);
    }
}

// A tree whose second file does not fit: the first stays whole, the run ends at the second,
// which goes.
TEST_F(DiskFull, FolderRunsEndAtTheFileThatDoesNotFit) {
    const std::string a = PatternBytes(1 << 20, 3), b = PatternBytes(6 << 20, 4);
    MakeTree(dir / "S", {{"a.bin", a}, {"b.bin", b}, {"c.bin", "c"}, {"sub/d.bin", "d"}});
    MakeTree(dir / "E", {{"a.zor5", Encrypted(u"bin", a)}, {"b.zor5", Encrypted(u"bin", b)}});
    const auto sources = TreeHashes(dir / "S");
    const auto encrypted = TreeHashes(dir / "E");
    struct Case {
        const char* name;
        Command command;
        const char* source;
        const char* failing;
        const char* whole;
        std::string wholeContent;
    };
    const Case cases[] = {
        {"encrypt", EncryptFolder, "S", "S/b.zor5", "S/a.zor5", Encrypted(u"bin", a)},
        {"decrypt", DecryptFolder, "E", "E/b.bin", "E/a.bin", a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFrame();
        ByBrowser(c.command, dir / c.source, Full());
        ExpectOnlyMessage(FileErrorText(u"Ошибка записи в файл", Full() / c.failing, ENOSPC) +
                          u"\r\nНезавершённый файл удалён: \"" + PathToUtf16(Full() / c.failing) +
                          u"\"");
        ExpectPutBackAfterError();
        EXPECT_TRUE(ReadFile(Full() / c.whole) == c.wholeContent);
        EXPECT_EQ(TreeListing(Full() / c.source),
                  (std::set<std::string>{path(c.whole).filename().string()}))
            << "nothing after the failing file, and the failing one gone";
        std::filesystem::remove_all(Full() / c.source);
    }
    EXPECT_EQ(TreeHashes(dir / "S"), sources);
    EXPECT_EQ(TreeHashes(dir / "E"), encrypted);

    // With room again, the same run goes through.
    ResetFrame();
    std::filesystem::remove(dir / "S" / "b.bin");
    ByBrowser(EncryptFolder, dir / "S", Full());
    EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
    EXPECT_EQ(frame.counter2, u"Зашифровано файлов  3");
}

// Replacing a note on a full disk keeps the old note whole and leaves no temporary file; a
// new note that does not fit is reported with its name.
TEST_F(DiskFull, NoteSaveKeepsTheOldNote) {
    const KeyMaterial& key = PreparedKey("cyrillic");
    std::int32_t keyIndex = 0;
    const path note = Full() / "note.zor5";
    const std::u16string oldText(5000, u'с'), hugeText(3 << 20, u'н');
    WriteNoteFile(note, NoteTarget::NewFile, oldText, key, keyIndex, 5, {});
    const std::string old = ReadFile(note);

    runner.Run(
        [&] { WriteNoteFile(note, NoteTarget::ReplaceFile, hugeText, key, keyIndex, 5, {}); });
    ExpectOnlyMessage(FileErrorText(u"Ошибка записи в файл", note, ENOSPC));
    EXPECT_TRUE(ReadFile(note) == old);
    EXPECT_EQ(TreeListing(Full()), std::set<std::string>{"note.zor5"}) << "no temporary file left";

    ResetFrame();
    runner.Run([&] {
        WriteNoteFile(Full() / "new.zor5", NoteTarget::NewFile, hugeText, key, keyIndex, 5, {});
    });
    ExpectOnlyMessage(FileErrorText(u"Ошибка записи в файл", Full() / "new.zor5", ENOSPC));
    std::filesystem::remove(Full() / "new.zor5");

    // With room for the temporary file only beside the old note, a second save goes through.
    ResetFrame();
    const std::u16string newText(20000, u'н');
    runner.Run(
        [&] { WriteNoteFile(note, NoteTarget::ReplaceFile, newText, key, keyIndex, 5, {}); });
    EXPECT_TRUE(frame.messages.empty());
    NoteReader reader(note);
    ASSERT_EQ(reader.Check(key, 5), NoteCheck::Note);
    EXPECT_TRUE(reader.ReadText(key, keyIndex, 5, {}) == newText);
}

TEST_F(DiskFull, KeyFileSaveReportsTheFullDisk) {
    disk.LeaveRoom(8192);
    frame.keyText = std::u16string(100000, u'к');
    frame.fileAnswers = {Full() / "key.txt"};
    runner.RunSaveKeyFile(Here());
    ExpectOnlyMessage(FileErrorText(u"Ошибка записи в файл", Full() / "key.txt", ENOSPC));
    EXPECT_FALSE(frame.busy);
    EXPECT_TRUE(frame.keyText == std::u16string(100000, u'к')) << "the key box keeps its text";

    // With room again, the key saves under another name and opens as the same text.
    disk.RemoveFiller();
    ResetFrame();
    frame.keyText = std::u16string(100000, u'к');
    frame.fileAnswers = {Full() / "key2.txt"};
    runner.RunSaveKeyFile(Here());
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_TRUE(ReadFile(Full() / "key2.txt") == EncodeKeyFile(std::u16string(100000, u'к')));
}

}  // namespace
}  // namespace kelmora::testing
