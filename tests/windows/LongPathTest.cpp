// Paths longer than MAX_PATH: the file layer hands the system their "\\?\" form, made whole
// first (a short relative path under a long current folder is long too), and a walk opens
// each entry relative to its folder, so a file or a tree that deep is encrypted and decrypted
// and wiped as any other. (Wine takes a long path in either form: there this checks the deep
// runs and the forms handed on; Windows also holds the short form to MAX_PATH.)

#include <gtest/gtest.h>

#include <string>

#include "BuiltPrograms.h"
#include "WindowsEntries.h"
#include "commands/CommandFixture.h"
#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "files/TextEncoding.h"
#include "files/WindowsSystem.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

// The form of an absolute path that the system takes at any length.
path Whole(const path& p) {
    return path(L"\\\\?\\" + p.native());
}

class LongPaths : public CommandFixture {
  protected:
    // TempDir's removal cannot reach the deep entries.
    ~LongPaths() override { RemoveWholeTree(dir.path()); }

    // `levels` folders of 50 letters below `top`, made one at a time in their long form.
    path MakeDeep(const path& top, int levels) {
        path deep = top;
        for (int i = 0; i < levels; ++i) {
            deep /= std::string(50, static_cast<char>('a' + i));
            EXPECT_TRUE(::CreateDirectoryW(Whole(deep).c_str(), nullptr)) << ::GetLastError();
        }
        return deep;
    }
};

TEST_F(LongPaths, FileAndTreePastMaxPathGoBothWays) {
    const path top = dir / "top";
    ASSERT_TRUE(::CreateDirectoryW(top.c_str(), nullptr));
    const path deep = MakeDeep(top, 6);
    ASSERT_GT(deep.native().size(), static_cast<std::size_t>(MAX_PATH));
    const std::string content = PatternBytes(3 * 12288 + 7);
    WriteFile(Whole(deep / "report.dat"), content);

    // One file there, by a drop: its outputs lie deeper still.
    Drop(deep / "report.dat", DropAction::Encrypt);
    Run(EncryptFile);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    const path encrypted = deep / "Ш Файлы" / "report.zor5";
    EXPECT_TRUE(ReadFile(Whole(encrypted)) == Encrypted(u"dat", content));
    Drop(encrypted, DropAction::Decrypt);
    Run(DecryptFile);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_TRUE(ReadFile(Whole(deep / "Ш Файлы" / "Д Файлы" / "report.dat")) == content);

    // The whole tree into a new one and back.
    std::filesystem::create_directories(dir / "enc");
    std::filesystem::create_directories(dir / "dec");
    frame = FakeFrame();
    frame.folderAnswers = {top, dir / "enc"};
    Run(EncryptFolder);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_EQ(frame.counter2, u"Зашифровано файлов  3");
    frame = FakeFrame();
    frame.folderAnswers = {dir / "enc" / "top", dir / "dec"};
    Run(DecryptFolder);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_EQ(frame.counter2, u"Дешифровано файлов  3");
    const path back = dir / "dec" / deep.lexically_relative(dir.path());
    EXPECT_TRUE(ReadFile(Whole(back / "report.dat")) == content);
    EXPECT_TRUE(ReadFile(Whole(back / "Ш Файлы" / "Д Файлы" / "report.dat")) == content);

    // Wiped there: the one file, then the whole tree.
    using Command = CommandRunner::Command;
    for (const auto& [item, command] :
         {std::pair<path, Command>{deep / "report.dat", WipeFile}, {top, WipeFolder}}) {
        SCOPED_TRACE(item.filename().string());
        frame = FakeFrame();
        frame.onConfirmWipe = [](const WipeQuestion& q) { return WipeAnswer{true, q.Passes}; };
        Drop(item, DropAction::Wipe);
        Run(command);
        EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
        EXPECT_EQ(::GetFileAttributesW(Whole(item).c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// Puts the current folder back, as the other tests expect it.
class CurrentFolder {
  public:
    CurrentFolder() : before_(std::filesystem::current_path()) {}
    ~CurrentFolder() { ::SetCurrentDirectoryW(before_.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

  private:
    path before_;
};

TEST_F(LongPaths, EveryPathIsMadeWholeBeforeItsLengthCounts) {
    const path top = dir / "top";
    ASSERT_TRUE(::CreateDirectoryW(top.c_str(), nullptr));
    // A current folder of about 200 characters, and a folder 100 characters below it.
    const path deep = MakeDeep(top, 3);
    ASSERT_LT(deep.native().size() + 20, static_cast<std::size_t>(MAX_PATH));
    const path deeper = MakeDeep(deep, 2);
    ASSERT_GT(deeper.native().size() + 6, static_cast<std::size_t>(MAX_PATH));
    const CurrentFolder restore;
    if (!::SetCurrentDirectoryW(deep.c_str())) GTEST_SKIP() << "no current folder that long here";

    struct Case {
        std::wstring given, handedOn;
    };
    const std::wstring here = deep.native();
    const std::wstring below = std::filesystem::relative(deeper, deep).native();
    const Case cases[] = {
        {L"short.txt", here + L"\\short.txt"},  // whole, and short enough
        {L".\\x/../short.txt",
         here + L"\\short.txt"},  // dots and separators as the system reads them
        {below + L"\\r.txt", L"\\\\?\\" + deeper.native() + L"\\r.txt"},  // short text, long path
        {L"\\\\?\\" + here + L"\\kept", L"\\\\?\\" + here + L"\\kept"},   // given whole: as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(std::u16string(c.given.begin(), c.given.end())));
        EXPECT_EQ(windows::SystemPath(path(c.given)), c.handedOn);
    }

    // A file named by that short relative path is encrypted and decrypted there.
    const std::string content = PatternBytes(12288 + 9);
    WriteFile(Whole(deeper / "r.txt"), content);
    Drop(path(below) / "r.txt", DropAction::Encrypt);
    Run(EncryptFile);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    Drop(path(below) / "Ш Файлы" / "r.zor5", DropAction::Decrypt);
    Run(DecryptFile);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_TRUE(ReadFile(Whole(deeper / "Ш Файлы" / "Д Файлы" / "r.txt")) == content);
}

// The manifest in a program's resources (nothing when it has none).
std::string ManifestOf(HMODULE program) {
    const HRSRC found = ::FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    const HGLOBAL loaded = found != nullptr ? ::LoadResource(program, found) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    return std::string(static_cast<const char*>(bytes), ::SizeofResource(program, found));
}

// A program past MAX_PATH also needs the system's word for it: the long-path-aware manifest,
// which every program that links the file layer carries (what it changes shows on a Windows
// with long paths enabled; Wine takes long paths without it).
TEST_F(LongPaths, EveryProgramDeclaresItselfLongPathAware) {
    constexpr std::string_view kAware = "<ws2:longPathAware>true</ws2:longPathAware>";
    EXPECT_NE(ManifestOf(::GetModuleHandleW(nullptr)).find(kAware), std::string::npos);
    const path cli = BuiltCli();
    const HMODULE program = ::LoadLibraryExW(
        cli.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << cli.string() << ": " << ::GetLastError();
    EXPECT_NE(ManifestOf(program).find(kAware), std::string::npos) << cli.string();
    ::FreeLibrary(program);
}

}  // namespace
}  // namespace kelmora::testing
