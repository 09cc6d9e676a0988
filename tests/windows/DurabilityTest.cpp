// A folder run's new tree reaches the disk before the run says done, also for an ordinary
// user: only an administrator may flush a whole volume, so each output file is flushed as it
// is closed and each folder made (with the one that holds the new tree) at the end.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

#include "WindowsEntries.h"
#include "commands/CommandFixture.h"
#include "commands/FolderCommands.h"
#include "files/FileIo.h"
#include "files/TextEncoding.h"
#include "support/FileSeams.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

// Whether this process may flush the whole volume that holds `folder` (an administrator; not
// Wine, whose volumes open but do not flush), which then stands for every folder's flush.
bool FlushesWholeVolume(const path& folder) {
    const std::wstring volume = L"\\\\.\\" + folder.root_name().native();
    const HANDLE handle =
        ::CreateFileW(volume.c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool flushed = ::FlushFileBuffers(handle);
    ::CloseHandle(handle);
    return flushed;
}

class Durability : public CommandFixture {
  protected:
    Durability() {
        SetSyncObserver([this](const path& synced) {
            const std::lock_guard<std::mutex> held(lock);
            this->synced.insert(synced.lexically_normal().native());
        });
    }
    ~Durability() override { SetSyncObserver({}); }

    bool Synced(const path& entry) {
        const std::lock_guard<std::mutex> held(lock);
        return synced.contains(entry.lexically_normal().native());
    }

    std::mutex lock;  // the walk's workers close files on their own threads
    std::set<std::wstring> synced;
};

TEST_F(Durability, EveryFileAndFolderOfANewTreeIsFlushed) {
    MakeTree(dir / "S",
             {{"a.txt", "a"}, {"sub/b.txt", "b"}, {"sub/deeper/c.txt", "c"}, {"e/", ""}});
    std::filesystem::create_directories(dir / "enc");
    frame.options.Format = false;
    frame.folderAnswers = {dir / "S", dir / "enc"};
    Run(EncryptFolder);
    ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());

    const path top = dir / "enc" / "S";
    for (const char* file : {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}) {
        EXPECT_TRUE(Synced(top / path(file).make_preferred())) << file << " as it was closed";
    }
    if (FlushesWholeVolume(dir.path()))
        GTEST_SKIP() << "this process flushes the whole volume (an administrator): the folders "
                        "go with it";
    for (const path& folder : {dir / "enc", top, top / "sub", top / "sub" / "deeper", top / "e"}) {
        EXPECT_TRUE(Synced(folder)) << folder.string();
    }
}

}  // namespace
}  // namespace kelmora::testing
