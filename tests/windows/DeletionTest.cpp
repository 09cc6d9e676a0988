// Deletion on Windows: a file that another program holds open (an indexer, an antivirus
// scanning the file just written) loses its name at once, so the folder wipe removes its
// folder too; the read-only attribute that Explorer puts on folders keeps none of them.

#include <gtest/gtest.h>

#include <string>

#include "WindowsEntries.h"
#include "commands/CommandFixture.h"
#include "commands/WipeCommands.h"
#include "files/TextEncoding.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

// Whether this system deletes with POSIX semantics: Windows 10 1607 and later on NTFS; not
// Wine, whose FileDispositionInfoEx fails with ERROR_INVALID_PARAMETER.
bool DeletesWithPosixSemantics(const path& scratch) {
    const path probe = scratch / "posix deletion probe";
    const HANDLE file = ::CreateFileW(probe.c_str(), DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    struct {
        DWORD flags = 0x1 | 0x2;  // FILE_DISPOSITION_FLAG_DELETE | _POSIX_SEMANTICS
    } disposition;
    const bool posix = ::SetFileInformationByHandle(
        file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(21), &disposition, sizeof disposition);
    ::CloseHandle(file);
    ::DeleteFileW(probe.c_str());
    return posix;
}

class Deletion : public CommandFixture {
  protected:
    ~Deletion() override { ClearAttributesBelow(dir.path()); }
    void WipeFolderAt(const path& folder) {
        frame = FakeFrame();
        frame.onConfirmWipe = [](const WipeQuestion& q) { return WipeAnswer{true, q.Passes}; };
        Drop(folder, DropAction::Wipe);
        Run(WipeFolder);
    }
};

TEST_F(Deletion, AFileHeldOpenByAnIndexerLeavesNoFolderBehind) {
    if (!DeletesWithPosixSemantics(dir.path()))
        GTEST_SKIP() << "no POSIX deletion here (Wine has no FileDispositionInfoEx): a file held "
                        "open stays \"delete pending\" and keeps its folder";
    MakeTree(dir / "T", {{"a.txt", "a"}, {"sub/indexed.txt", "being indexed"}});
    // The indexer's handle reads attributes only and shares everything, so the wipe opens
    // the file as it would without it.
    const HANDLE indexer = ::CreateFileW(
        (dir / "T" / "sub" / "indexed.txt").c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(indexer, INVALID_HANDLE_VALUE);
    WipeFolderAt(dir / "T");
    ::CloseHandle(indexer);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
    EXPECT_FALSE(std::filesystem::exists(dir / "T"));
}

TEST_F(Deletion, ReadOnlyFoldersOfAWipedTreeGoWithIt) {
    MakeTree(dir / "T", {{"a.txt", "a"}, {"Pictures/b.txt", "b"}, {"Pictures/Empty/.keep", "k"}});
    for (const path& folder : {dir / "T", dir / "T" / "Pictures", dir / "T" / "Pictures" / "Empty"})
        ASSERT_TRUE(AddAttributes(folder, FILE_ATTRIBUTE_READONLY)) << folder.string();
    if ((::GetFileAttributesW((dir / "T").c_str()) & FILE_ATTRIBUTE_READONLY) == 0)
        GTEST_SKIP() << "no read-only attribute on a folder here (Wine does not keep one)";
    WipeFolderAt(dir / "T");
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
    EXPECT_FALSE(std::filesystem::exists(dir / "T"));
}

}  // namespace
}  // namespace kelmora::testing
