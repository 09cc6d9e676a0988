// A folder run's new tree reaches the disk before the run says done, also for an ordinary
// user: only an administrator may flush a whole volume, so where a run would flush the
// volume each output file is flushed as it is closed and each folder made (with the one that
// holds the new tree) at the end.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "WindowsEntries.h"
#include "commands/CommandFixture.h"
#include "commands/FolderCommands.h"
#include "engine/TreeSync.h"
#include "files/FileSystem.h"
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

    void ForgetSyncs() {
        const std::lock_guard<std::mutex> held(lock);
        synced.clear();
    }
    bool Synced(const path& entry) {
        const std::lock_guard<std::mutex> held(lock);
        return synced.contains(entry.lexically_normal().native());
    }

    std::mutex lock;  // the walk's workers close files on their own threads
    std::set<std::wstring> synced;
};

// A run of a few outputs flushes each one by itself; a run of more asks for the whole volume,
// which an ordinary user may not flush: then each file as it was closed and each folder made
// are flushed at the end.
TEST_F(Durability, EveryFileAndFolderOfANewTreeIsFlushed) {
    struct Case {
        const char* name;
        std::size_t moreFiles;
    };
    const Case cases[] = {
        {"few", 0},
        {"many", TreeSync::kOneByOneUpTo},
    };
    const bool wholeVolume = FlushesWholeVolume(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetSyncs();
        std::vector<Entry> entries = {
            {"a.txt", "a"}, {"sub/b.txt", "b"}, {"sub/deeper/c.txt", "c"}, {"e/", ""}};
        for (std::size_t i = 0; i < c.moreFiles; ++i)
            entries.push_back({"more/" + std::to_string(i) + ".txt", "m"});
        const path source = dir / c.name / "S";
        const path output = dir / c.name / "enc";
        MakeTree(source, entries);
        std::filesystem::create_directories(output);
        frame = FakeFrame();
        frame.options.Format = false;
        frame.folderAnswers = {source, output};
        Run(EncryptFolder);
        ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());

        const path top = output / "S";
        for (const char* file : {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}) {
            EXPECT_TRUE(Synced(top / path(file).make_preferred())) << file << " as it was closed";
        }
        // An administrator's flush of the volume stands for the folders'.
        if (wholeVolume && c.moreFiles > 0) continue;
        for (const path& folder : {output, top, top / "sub", top / "sub" / "deeper", top / "e"}) {
            EXPECT_TRUE(Synced(folder)) << folder.string();
        }
    }
    if (wholeVolume)
        GTEST_SKIP() << "this process flushes the whole volume (an administrator): a large run's "
                        "folders go with it";
}

// A run that flushed its own folders leaves none of them to the next flush in place of the
// volume's, which would flush them again (and fail when one is gone out of reach meanwhile).
TEST_F(Durability, FoldersFlushedByTheirRunAreNotFlushedAgain) {
    MakeTree(dir / "S", {{"a.txt", "a"}, {"sub/b.txt", "b"}});
    std::filesystem::create_directories(dir / "enc");
    frame.options.Format = false;
    frame.folderAnswers = {dir / "S", dir / "enc"};
    Run(EncryptFolder);
    ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    ASSERT_TRUE(Synced(dir / "enc" / "S" / "sub"));

    ForgetSyncs();
    std::filesystem::create_directories(dir / "elsewhere");
    SyncFileSystemOf(dir / "elsewhere");
    for (const path& folder : {dir / "enc", dir / "enc" / "S", dir / "enc" / "S" / "sub"}) {
        EXPECT_FALSE(Synced(folder)) << folder.string();
    }
}

}  // namespace
}  // namespace kelmora::testing
