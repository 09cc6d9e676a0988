// kelmora-cli.exe in a console of its own (made hidden, which also works under Wine without a
// display), driven as a user would drive it: a key typed at the prompt comes whole whatever
// its length, the console's code page is the one it had before, and a name the command line
// cannot carry in UTF-8 is refused rather than read as another one.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BuiltPrograms.h"
#include "WindowsEntries.h"
#include "cipher/KeyPreparation.h"
#include "support/EncryptedImage.h"
#include "support/TempDir.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;
using namespace std::chrono_literals;

// A started program; ended (if it still runs) and closed when this goes.
class Started {
  public:
    Started(std::wstring commandLine, const path& folder, DWORD flags,
            STARTUPINFOW* startup = nullptr, bool inheritHandles = false) {
        STARTUPINFOW plain{};
        plain.cb = sizeof plain;
        started_ = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles,
                                    flags, nullptr, folder.c_str(),
                                    startup != nullptr ? startup : &plain, &process_);
    }
    ~Started() {
        if (!started_) return;
        if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(process_.hProcess, 99);
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool Running() const { return started_; }
    DWORD Id() const { return process_.dwProcessId; }
    // Its exit status once it ended within the time; ~0 otherwise.
    DWORD Wait(std::chrono::milliseconds limit = 60s) const {
        DWORD status = ~0u;
        if (::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) !=
                WAIT_OBJECT_0 ||
            !::GetExitCodeProcess(process_.hProcess, &status))
            return ~0u;
        return status;
    }

  private:
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

std::wstring CliCommand(const std::wstring& arguments) {
    return L"\"" + BuiltCli().native() + L"\" " + arguments;
}

// This test's process joined to another's console while it lives, so that it can type into
// it and read its screen; the test's own console (if it had one) is given up meanwhile.
class JoinedConsole {
  public:
    explicit JoinedConsole(DWORD process) {
        ::FreeConsole();
        for (int tries = 0; tries < 500 && !joined_; ++tries) {
            joined_ = ::AttachConsole(process);
            if (!joined_) std::this_thread::sleep_for(10ms);
        }
        if (!joined_) return;
        input_ =
            ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        output_ =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~JoinedConsole() {
        for (HANDLE handle : {input_, output_})
            if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
        if (joined_) ::FreeConsole();
        ::AttachConsole(ATTACH_PARENT_PROCESS);
    }
    JoinedConsole(const JoinedConsole&) = delete;
    JoinedConsole& operator=(const JoinedConsole&) = delete;

    bool Joined() const {
        return joined_ && input_ != INVALID_HANDLE_VALUE && output_ != INVALID_HANDLE_VALUE;
    }
    HANDLE Input() const { return input_; }
    HANDLE Output() const { return output_; }

    // Types `text` and Enter, key by key.
    bool Type(const std::wstring& text) {
        std::vector<INPUT_RECORD> keys;
        for (const wchar_t c : text + L"\r") {
            INPUT_RECORD key{};
            key.EventType = KEY_EVENT;
            key.Event.KeyEvent.bKeyDown = TRUE;
            key.Event.KeyEvent.wRepeatCount = 1;
            key.Event.KeyEvent.uChar.UnicodeChar = c;
            if (c == L'\r') key.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
            keys.push_back(key);
        }
        DWORD written = 0;
        return ::WriteConsoleInputW(input_, keys.data(), static_cast<DWORD>(keys.size()),
                                    &written) &&
               written == keys.size();
    }
    // Everything the screen buffer shows.
    std::wstring Screen() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(output_, &info)) return {};
        std::wstring screen(static_cast<std::size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(output_, screen.data(), static_cast<DWORD>(screen.size()),
                                      COORD{0, 0}, &read);
        screen.resize(read);
        return screen;
    }
    bool ShowsWithin(const std::wstring& text, std::chrono::milliseconds limit) const {
        for (auto waited = 0ms; waited < limit; waited += 20ms) {
            if (Screen().find(text) != std::wstring::npos) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

  private:
    bool joined_ = false;
    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE output_ = INVALID_HANDLE_VALUE;
};

class Console : public ::testing::Test {
  protected:
    TempDir dir;
};

// ReadConsoleW gives a line 1024 UTF-16 units at a time: a key whose 1024th unit is the first
// half of a character above U+FFFF comes in two reads, and is put together. Then the same
// console, its code page set to another one, runs --help: the code page is as it was, and
// the Cyrillic text shows as it is.
TEST_F(Console, AKeyComesWholeAndTheConsoleIsLeftAsFound) {
    const std::string content = PatternBytes(3 * 12288 + 11);
    WriteFile(dir / "plain.dat", content);
    const Started run(CliCommand(L"encrypt -q --strength 3 plain.dat"), dir.path(),
                      CREATE_NO_WINDOW);
    ASSERT_TRUE(run.Running()) << ::GetLastError();
    JoinedConsole console(run.Id());
    ASSERT_TRUE(console.Joined()) << ::GetLastError();
    ASSERT_TRUE(console.ShowsWithin(L"Ключ: ", 30s)) << "no prompt";

    const std::wstring key = std::wstring(1023, L'к') + L"\U0001F511" + L"ok";
    ASSERT_TRUE(console.Type(key));
    // The key of an encryption is asked twice: both entries come in whole, or they differ.
    ASSERT_TRUE(console.ShowsWithin(L"Ключ ещё раз: ", 30s)) << "no second prompt";
    ASSERT_TRUE(console.Type(key));
    ASSERT_EQ(run.Wait(), 0u);
    const KeyMaterial material = *PrepareKeyMaterial(
        std::u16string(reinterpret_cast<const char16_t*>(key.data()), key.size()));
    std::int32_t keyIndex = 0;
    EXPECT_TRUE(ReadFile(dir / "Ш Файлы" / "plain.zor5") ==
                EncryptImage(material, keyIndex, 3, FileForm::Binary, u"dat", content))
        << "the key was changed on its way in";

    // The console outlives the run while this process is joined to it.
    constexpr UINT kOther = 850;
    ASSERT_TRUE(::SetConsoleOutputCP(kOther));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = console.Input();
    startup.hStdOutput = console.Output();
    startup.hStdError = console.Output();
    for (HANDLE handle : {console.Input(), console.Output()})
        ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    const Started help(CliCommand(L"--help"), dir.path(), 0, &startup, /*inheritHandles=*/true);
    ASSERT_TRUE(help.Running()) << ::GetLastError();
    ASSERT_EQ(help.Wait(), 0u);
    EXPECT_EQ(::GetConsoleOutputCP(), kOther);
    EXPECT_NE(console.Screen().find(L"Использование:"), std::wstring::npos);
}

// A name with an unpaired surrogate (which NTFS takes) has no UTF-8 form; made into U+FFFD it
// would name another file, here one that lies beside it.
TEST_F(Console, AnArgumentWithAnUnpairedSurrogateIsRefused) {
    WriteFile(dir / "key.txt", "ключ");
    const std::wstring sibling = L"a\uFFFDb.txt";
    WriteFile(dir.path() / sibling, "the sibling");
    const path errors = dir / "errors.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE errorFile = ::CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(errorFile, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = errorFile;
    startup.hStdError = errorFile;
    DWORD status = ~0u;
    {
        const Started run(CliCommand(L"encrypt --key-file key.txt \"a\xD800"
                                     L"b.txt\""),
                          dir.path(), CREATE_NO_WINDOW, &startup, /*inheritHandles=*/true);
        ASSERT_TRUE(run.Running()) << ::GetLastError();
        status = run.Wait();
    }
    ::CloseHandle(errorFile);
    EXPECT_EQ(status, 2u);
    EXPECT_NE(ReadFile(errors).find("kelmora-cli: аргумент 4 нельзя прочесть без искажения"),
              std::string::npos)
        << ReadFile(errors);
    EXPECT_FALSE(std::filesystem::exists(dir / "Ш Файлы")) << "nothing was encrypted";
    EXPECT_EQ(ReadFile(dir.path() / sibling), "the sibling");
}

}  // namespace
}  // namespace kelmora::testing
