// Trees at the size the walks must bear: 5,000 folders deep, where paths grow past what the
// system takes in one call, and one folder of 200,000 entries. Every tree command goes
// through them with its memory bounded, and so do the test's own helpers. These are the
// slow tests of this executable (a few seconds each in a release build).

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FaultFixture.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "files/FileNames.h"
#include "support/TestKeys.h"
#include "texts/RunEndText.h"

namespace kelmora::testing {
namespace {

constexpr int kDepth = 5000;
constexpr int kEntries = 200000;
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed memory in quarantine and adds its shadow: the bound
// still catches memory that grows with the tree, not the sanitizer's own.
constexpr std::int64_t kMemoryBound = std::int64_t{1} << 30;
#else
constexpr std::int64_t kMemoryBound = 200 << 20;
#endif

// A folder's own entries, read through an open folder: name (folders with "/") -> content.
std::map<std::string, std::string> EntriesOf(int folder) {
    std::map<std::string, std::string> entries;
    DIR* listing = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing == nullptr) return entries;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) {
            entries[name + "/"] = "";
            continue;
        }
        std::string content;
        const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[1 << 16];
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            content.append(buffer, got);
        if (fd >= 0) ::close(fd);
        entries[name] = content;
    }
    ::closedir(listing);
    return entries;
}

// A chain of folders "d", each in the one before, made and read through open folders, so
// that its depth is no matter to the test: level 0 is `root` itself.
using Chain = std::vector<std::map<std::string, std::string>>;

void MakeChain(const path& root, const Chain& levels) {
    std::filesystem::create_directories(root);
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t level = 0; level < levels.size(); ++level) {
        ASSERT_GE(folder, 0) << "level " << level;
        for (const auto& [name, content] : levels[level]) {
            if (name == "d/") continue;
            const int fd =
                ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, content.data(), content.size()),
                      static_cast<ssize_t>(content.size()));
            ::close(fd);
        }
        if (level + 1 == levels.size()) break;
        ASSERT_EQ(::mkdirat(folder, "d", 0755), 0);
        const int next = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    ::close(folder);
}

Chain ReadChain(const path& root) {
    Chain levels;
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (folder >= 0) {
        levels.push_back(EntriesOf(folder));
        const int next = levels.back().contains("d/")
                             ? ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(folder);
        folder = next;
    }
    return levels;
}

// Runs `work` and tells by how much the peak of resident memory rose over what was resident
// before it.
std::int64_t PeakGrowth(const std::function<void()>& work) {
    ResetPeakMemory();
    const std::int64_t before = PeakMemory();
    work();
    return PeakMemory() - before;
}

class LargeTrees : public FaultFixture {
  protected:
    ~LargeTrees() override {
        // Whatever a failing test left: the scratch folder's own removal goes by whole paths,
        // and at this depth they are longer than the system takes.
        const std::string command = "rm -rf -- '" + dir.path().string() + "'/*";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not clear " << dir.path();
    }

    // Runs a tree command and checks that it ends well within the memory bound.
    void RunBounded(const char* what, const std::function<void()>& command) {
        const std::int64_t growth = PeakGrowth(command);
        RecordProperty(std::string(what) + " peak growth (KiB)", std::to_string(growth >> 10));
        EXPECT_LT(growth, kMemoryBound) << what;
    }
};

TEST_F(LargeTrees, FiveThousandFoldersDeep) {
    const std::string big = PatternBytes(2 * kBlock + 1, 7);
    Chain source(kDepth + 1);
    for (std::size_t level = 0; level < source.size(); ++level) {
        if (level < kDepth) source[level]["d/"] = "";
    }
    source[0]["top.bin"] = big;
    source[kDepth / 2]["middle.txt"] = "middle";
    source[kDepth - 1][".hidden"] = "hidden";
    source[kDepth]["bottom.bin"] = big;
    MakeChain(dir / "S", source);
    ASSERT_FALSE(HasFailure());

    std::filesystem::create_directory(dir / "enc");
    RunBounded("encrypt", [&] { ByBrowser(EncryptFolder, dir / "S", dir / "enc"); });
    ExpectOnlyMessage(u"Скрытых файлов и папок не зашифровано: 1");
    EXPECT_EQ(frame.counter1, u"Всего файлов  3") << "hidden entries stay out";
    EXPECT_EQ(frame.counter2, u"Зашифровано файлов  3");
    Chain encrypted = source;
    for (auto& level : encrypted) level.clear();
    for (std::size_t level = 0; level < kDepth; ++level) encrypted[level]["d/"] = "";
    encrypted[0]["top.zor5"] = Encrypted(u"bin", big);
    encrypted[kDepth / 2]["middle.zor5"] = Encrypted(u"txt", "middle");
    encrypted[kDepth]["bottom.zor5"] = Encrypted(u"bin", big);
    EXPECT_TRUE(ReadChain(dir / "enc" / "S") == encrypted);

    ResetFrame();
    std::filesystem::create_directory(dir / "dec");
    RunBounded("decrypt", [&] { ByBrowser(DecryptFolder, dir / "enc" / "S", dir / "dec"); });
    EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
    EXPECT_EQ(frame.counter2, u"Дешифровано файлов  3");
    Chain decrypted = source;
    decrypted[kDepth - 1].erase(".hidden");
    EXPECT_TRUE(ReadChain(dir / "dec" / "S") == decrypted);

    for (const char* tree : {"S", "enc", "dec"}) {
        SCOPED_TRACE(tree);
        ResetFrame();
        RunBounded("wipe", [&] { WipeFolderAt(dir / tree); });
        EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
        EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
        EXPECT_FALSE(std::filesystem::exists(dir / tree));
    }
}

TEST_F(LargeTrees, FolderOfTwoHundredThousandEntries) {
    // Empty files but for ten small ones and ten folders of one file each: the walks list
    // every entry, and only a few files cost cipher work.
    const path wide = dir / "W";
    std::filesystem::create_directory(wide);
    {
        const int folder = ::open(wide.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        char name[32];
        for (int i = 0; i < kEntries - 20; ++i) {
            std::snprintf(name, sizeof name, "empty%06d", i);
            const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << name;
            ::close(fd);
        }
        ::close(folder);
    }
    std::vector<Entry> small;
    for (int i = 0; i < 10; ++i) {
        small.push_back({"file" + std::to_string(i) + ".bin", "small " + std::to_string(i)});
        small.push_back({"sub" + std::to_string(i) + "/inner.bin", "inner " + std::to_string(i)});
    }
    MakeTree(wide, small);

    std::filesystem::create_directory(dir / "enc");
    RunBounded("encrypt", [&] { ByBrowser(EncryptFolder, wide, dir / "enc"); });
    // The empty files make nothing, and the end says so.
    EXPECT_EQ(frame.messages,
              std::vector<std::u16string>{u"Пропущено файлов: 199980. Первый:\r\n\"" +
                                          PathToUtf16(wide / "empty000000") + u"\""});
    EXPECT_EQ(frame.counter1, u"Всего файлов  200000");
    EXPECT_EQ(frame.counter2, u"Зашифровано файлов  20");
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));

    ResetFrame();
    std::filesystem::create_directory(dir / "dec");
    RunBounded("decrypt", [&] { ByBrowser(DecryptFolder, wide, dir / "dec"); });
    // Nothing in it is encrypted: no tree of empty folders is left, and the end says why.
    EXPECT_EQ(frame.messages, std::vector<std::u16string>{std::u16string(kNoFileOpensText)});
    EXPECT_EQ(frame.counter1, u"Всего файлов  200000");
    EXPECT_EQ(frame.counter2, u"Дешифровано файлов  0");
    EXPECT_FALSE(std::filesystem::exists(dir / "dec" / "W"));

    ResetFrame();
    std::filesystem::create_directory(dir / "back");
    ByBrowser(DecryptFolder, dir / "enc" / "W", dir / "back");
    std::map<std::string, std::string> back;
    for (const std::string& name : TreeListing(dir / "back" / "W")) {
        if (!name.ends_with('/')) back[name] = ReadFile(dir / "back" / "W" / name);
    }
    std::map<std::string, std::string> expected;
    for (const Entry& e : small) expected[e.name] = e.content;
    EXPECT_EQ(back, expected);

    ResetFrame();
    RunBounded("wipe", [&] { WipeFolderAt(wide); });
    EXPECT_TRUE(frame.messages.empty()) << Utf8(frame.messages.front());
    EXPECT_TRUE(frame.StatusVisible(StatusLabel::FolderWiped));
    EXPECT_FALSE(std::filesystem::exists(wide));
}

}  // namespace
}  // namespace kelmora::testing
