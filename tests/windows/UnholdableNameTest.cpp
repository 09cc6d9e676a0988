// A tree made on another system may restore to names that Windows programs cannot hold ("a?b",
// a trailing dot or blank). The system below would make them through a folder's handle, and
// nothing could open or delete them afterwards: each such file is passed over and named, and
// the others are decrypted. A folder so named (copied in by a program that takes whole paths)
// is passed over with everything below it, and named.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "BuiltPrograms.h"
#include "WindowsEntries.h"
#include "commands/CommandFixture.h"
#include "commands/FolderCommands.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

using UnholdableName = CommandFixture;

TEST_F(UnholdableName, FolderDecryptionPassesOverAndNamesEachFile) {
    // The extension stored in each file ends the name it restores to.
    MakeTree(dir / "S", {{"kept.zor5", Encrypted(u"txt", "kept")},
                         {"question.zor5", Encrypted(u"t?t", "question")},
                         {"dot.zor5", Encrypted(u"txt.", "dot")},
                         {"blank.zor5", Encrypted(u"txt ", "blank")}});
    std::filesystem::create_directories(dir / "out");
    frame.folderAnswers = {dir / "S", dir / "out"};
    Run(DecryptFolder);

    EXPECT_EQ(TreeContents(dir / "out" / "S"),
              (std::map<std::string, std::string>{{"kept.txt", "kept"}}));
    EXPECT_EQ(frame.counter1, u"Всего файлов  4");
    EXPECT_EQ(frame.counter2, u"Дешифровано файлов  1");
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_EQ(frame.messages[0].find(u"Пропущено файлов: 3. Первый:\r\n\""), 0u)
        << Utf16ToUtf8(frame.messages[0]);
}

// The entry `name` of the folder `holder` (an absolute path) through its whole path, which the
// Win32 layer takes as it is: "sub." keeps its dot. Made with `content` when it is a file.
bool MakeAsIs(const path& holder, std::wstring_view name, const std::string* content = nullptr) {
    const std::wstring whole = L"\\\\?\\" + holder.native() + L"\\" + std::wstring(name);
    if (content == nullptr) return ::CreateDirectoryW(whole.c_str(), nullptr) != 0;
    const HANDLE file = ::CreateFileW(whole.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool wrote = ::WriteFile(file, content->data(), static_cast<DWORD>(content->size()),
                                   &written, nullptr) != 0 &&
                       written == content->size();
    ::CloseHandle(file);
    return wrote;
}

// kelmora-cli.exe run with `arguments` in `folder`, standard output and error to `log`: its
// exit status, ~0 when it did not end within a minute.
DWORD RunCli(const std::wstring& arguments, const path& folder, const path& log) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE out = ::CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return ~0u;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = out;
    std::wstring command = L"\"" + BuiltCli().native() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    DWORD status = ~0u;
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                         folder.c_str(), &startup, &process)) {
        if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
            ::TerminateProcess(process.hProcess, ~0u);
        } else if (!::GetExitCodeProcess(process.hProcess, &status)) {
            status = ~0u;
        }
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(out);
    return status;
}

TEST_F(UnholdableName, FolderDecryptionPassesOverAFolderWithAllBelowIt) {
    const path source = std::filesystem::absolute(dir / "S");
    // Walked from the last name: "sub." and "sub " first, then "ok" and "ok/inner", which are
    // made in their places after the two that are not.
    MakeTree(source, {{"kept.zor5", Encrypted(u"txt", "kept")},
                      {"ok/o.zor5", Encrypted(u"txt", "o")},
                      {"ok/inner/i.zor5", Encrypted(u"txt", "i")}});
    const std::string inside = Encrypted(u"txt", "inside"), deeper = Encrypted(u"txt", "deeper");
    for (const std::wstring_view name : {L"sub.", L"sub "}) {
        const path folder = source / std::wstring(name);
        ASSERT_TRUE(MakeAsIs(source, name)) << ::GetLastError();
        ASSERT_TRUE(MakeAsIs(folder, L"inside.zor5", &inside));
        ASSERT_TRUE(MakeAsIs(folder, L"deeper"));
        ASSERT_TRUE(MakeAsIs(folder / L"deeper", L"deeper.zor5", &deeper));
    }
    const std::map<std::string, std::string> decrypted = {{"kept.txt", "kept"},
                                                          {"ok/", ""},
                                                          {"ok/inner/", ""},
                                                          {"ok/inner/i.txt", "i"},
                                                          {"ok/o.txt", "o"}};
    const std::u16string firstNamed = PathToUtf16(source / L"sub.");

    std::filesystem::create_directories(dir / "out");
    frame.folderAnswers = {source, dir / "out"};
    Run(DecryptFolder);
    EXPECT_EQ(TreeContents(dir / "out" / "S"), decrypted);
    EXPECT_EQ(frame.counter1, u"Всего файлов  3") << "the files below them are never opened";
    EXPECT_EQ(frame.counter2, u"Дешифровано файлов  3");
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(frame.messages[0]),
              Utf16ToUtf8(u"Папок с именами, которые система не принимает: 2. Они не созданы, "
                          u"их файлы не обработаны. Первая:\r\n\"" +
                          firstNamed + u"\""));

    // The command line names each on a line of its own, and is not done.
    WriteFile(dir / "key.txt", Utf16ToUtf8(FakeFrame().keyText));
    std::filesystem::create_directories(dir / "cli");
    const path log = dir / "cli.log";
    EXPECT_EQ(
        RunCli(L"decrypt --key-file key.txt -o cli \"" + source.native() + L"\"", dir.path(), log),
        4u);
    EXPECT_EQ(TreeContents(dir / "cli" / "S"), decrypted);
    const std::string told = ReadFile(log);
    for (const std::wstring_view name : {L"sub.", L"sub "}) {
        EXPECT_NE(
            told.find(Utf16ToUtf8(u"Пропущено: \"" + PathToUtf16(source / std::wstring(name)) +
                                  u"\": система не принимает имя папки, её файлы не "
                                  u"обработаны (")),
            std::string::npos)
            << told;
    }
    EXPECT_NE(told.find(Utf16ToUtf8(u"Папок с именами, которые система не принимает: 2.")),
              std::string::npos)
        << told;
    RemoveWholeTree(source);
}

}  // namespace
}  // namespace kelmora::testing
