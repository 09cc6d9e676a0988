// The file layer on its own: what each opener refuses, with which operation and reason, and
// that a refusal leaves the entry as it was; a short read, a replacing rename and a folder
// reached by identity.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "files/FileIo.h"
#include "support/FileSeams.h"
#include "support/TempDir.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

// The error an opener throws, or nothing when it opens.
std::optional<FileError> ErrorOf(const std::function<void()>& open) {
    try {
        open();
    } catch (const FileError& error) {
        return error;
    }
    return std::nullopt;
}

class FileLayer : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(FileLayer, OpenersRefuseWhatIsNotTheirsAndLeaveItAsItWas) {
    WriteFile(dir / "file", "content");
    fs::create_directory(dir / "folder");
#if !defined(_WIN32)
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "file", dir / "link");
#endif
    struct Case {
        const char* name;
        std::function<void()> open;
        FileOp op;
        int error;  // 0: the layer's own refusal, no system reason
        fs::path path;
    };
    const Case cases[] = {
        {"read of nothing", [&] { File::OpenRead(dir / "missing"); }, FileOp::Open, ENOENT,
         dir / "missing"},
        {"create over a file", [&] { File::CreateNew(dir / "file"); }, FileOp::Create, EEXIST,
         dir / "file"},
        {"create over a folder", [&] { File::CreateNew(dir / "folder"); }, FileOp::Create, EEXIST,
         dir / "folder"},
        {"wipe of a folder", [&] { File::OpenForWipe(dir / "folder"); }, FileOp::NotRegular, 0,
         dir / "folder"},
#if !defined(_WIN32)
        // Neither may hang on the FIFO or go through the link.
        {"read of a FIFO", [&] { File::OpenRead(dir / "fifo"); }, FileOp::NotReadable, 0,
         dir / "fifo"},
        {"wipe of a FIFO", [&] { File::OpenForWipe(dir / "fifo"); }, FileOp::NotRegular, 0,
         dir / "fifo"},
        {"wipe through a link", [&] { File::OpenForWipe(dir / "link"); }, FileOp::NotRegular, 0,
         dir / "link"},
        {"listed file that is a link", [&] { File::OpenListedFile(dir / "link"); },
         FileOp::NotReadable, 0, dir / "link"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FileError> error = ErrorOf(c.open);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Op(), c.op);
        EXPECT_EQ(error->Error(), c.error);
        EXPECT_EQ(error->Path(), c.path);
        EXPECT_EQ(error->SystemReason().empty(), c.error == 0);
    }
    EXPECT_EQ(ReadFile(dir / "file"), "content");
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

// A file that is shorter than the read asks for has shrunk since its size was taken.
TEST_F(FileLayer, ReadExactOfAShrunkFileIsAnError) {
#if defined(_WIN32)
    GTEST_SKIP() << "an open file is not cut short by another handle there";
#endif
    WriteFile(dir / "file", std::string(100, 'x'));
    File file = File::OpenRead(dir / "file");
    const std::int64_t size = file.Size();
    fs::resize_file(dir / "file", 40);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::optional<FileError> error = ErrorOf([&] { file.ReadExact(bytes.data(), 100); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Op(), FileOp::Shrank);
    EXPECT_EQ(error->Path(), dir / "file");
}

// A rename replaces the whole target; the source's name is gone.
TEST_F(FileLayer, ReplaceByRenameReplacesTheWholeTarget) {
    WriteFile(dir / "old", std::string(5000, 'o'));
    WriteFile(dir / "new", "short");
    ReplaceByRename(dir / "new", dir / "old");
    EXPECT_EQ(ReadFile(dir / "old"), "short");
    EXPECT_FALSE(fs::exists(dir / "new"));
}

// A folder reached again by its identity is refused when the path now leads elsewhere: a
// walk is never turned to another folder by a rename or a link put in its place.
TEST_F(FileLayer, FolderIsReachedAgainOnlyAsTheSameFolder) {
#if defined(_WIN32)
    GTEST_SKIP() << "a folder held open is not renamed there";
#endif
    fs::create_directories(dir / "tree/sub");
    fs::create_directory(dir / "other");
    const std::optional<Folder> tree = Folder::Open(dir / "tree");
    ASSERT_TRUE(tree);
    const std::optional<Folder> sub = Folder::Open(dir / "tree/sub");
    ASSERT_TRUE(sub);
    const FolderId subId = sub->Id();
    EXPECT_TRUE(tree->OpenSub("sub", subId));
    EXPECT_TRUE(Folder::OpenSame(dir / "tree/sub", subId));

    fs::rename(dir / "tree/sub", dir / "moved");
    fs::rename(dir / "other", dir / "tree/sub");
    EXPECT_FALSE(tree->OpenSub("sub", subId)) << "another folder under the old name";
    EXPECT_FALSE(Folder::OpenSame(dir / "tree/sub", subId));
    EXPECT_TRUE(Folder::OpenSame(dir / "moved", subId)) << "the folder itself, where it is now";
}

// The fault seam fails the k-th write of a file with the number it gives, nothing written;
// without a fault the write goes through.
TEST_F(FileLayer, InjectedWriteFaultFailsThatCallOnly) {
    const fs::path target = dir / "out";
    SetFileFaultForTests([&](FaultPoint point, const fs::path& file, std::size_t call) {
        return point == FaultPoint::Write && file == target && call == 2 ? ENOSPC : 0;
    });
    File file = File::CreateNew(target);
    file.WriteAll("first", 5);
    const std::optional<FileError> error = ErrorOf([&] { file.WriteAll("second", 6); });
    file.WriteAll("third", 5);
    file.Close();
    SetFileFaultForTests({});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Op(), FileOp::Write);
    EXPECT_EQ(error->Error(), ENOSPC);
    EXPECT_EQ(ReadFile(target), "firstthird");
}

}  // namespace
}  // namespace kelmora::testing
