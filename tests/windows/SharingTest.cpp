// What other programs may do with a file while a command has it open: an input they may read
// but neither change nor delete, a file being wiped not even open. A file that another program
// already holds in a way that keeps the command out is refused with that reason, untouched.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "WindowsEntries.h"
#include "commands/CommandFixture.h"
#include "commands/FileCommands.h"
#include "commands/WipeCommands.h"
#include "files/TextEncoding.h"
#include "support/FileErrorText.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

// Another program's open of `file`: the Windows error it met, 0 when it got the file.
DWORD OpenedByAnother(const path& file, DWORD access) {
    const HANDLE handle =
        ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
    ::CloseHandle(handle);
    return 0;
}

class Sharing : public CommandFixture {
  protected:
    void AnswerWipe() {
        frame.onConfirmWipe = [](const WipeQuestion& q) { return WipeAnswer{true, q.Passes}; };
    }
    // What another program met, once the command was under way.
    struct Tries {
        DWORD read = ~0u, write = ~0u, remove = ~0u;
    };
    void TryWhileRunning(const path& file, Tries& tries) {
        frame.onAdvance = [&file, &tries](int advance) {
            if (advance != 1) return;
            tries.read = OpenedByAnother(file, GENERIC_READ);
            tries.write = OpenedByAnother(file, GENERIC_WRITE);
            tries.remove = OpenedByAnother(file, DELETE);
        };
    }
};

TEST_F(Sharing, AnInputIsSharedForReadingAndAWipedFileWithNobody) {
    const std::string content = PatternBytes(4 * 12288 + 3);
    const path source = Make("report.doc", content);
    Tries whileRead;
    TryWhileRunning(source, whileRead);
    Drop(source, DropAction::Encrypt);
    Run(EncryptFile);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_EQ(whileRead.read, 0u) << "another reader may read an input too";
    EXPECT_EQ(whileRead.write, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(whileRead.remove, static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    frame = FakeFrame();
    Tries whileWiped;
    TryWhileRunning(source, whileWiped);
    AnswerWipe();
    Drop(source, DropAction::Wipe);
    Run(WipeFile);
    EXPECT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
    EXPECT_EQ(whileWiped.read, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(whileWiped.write, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(whileWiped.remove, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(::GetFileAttributesW(source.c_str()), INVALID_FILE_ATTRIBUTES);
}

// An editor that has the file open for writing keeps both commands out; one that only reads
// it (and shares reading) keeps out the wipe alone. The message names the other program.
TEST_F(Sharing, AFileHeldByAnotherProgramIsRefusedWithThatReason) {
    struct Case {
        const char* holder;
        DWORD access, share;
        bool encrypts;
    };
    const Case cases[] = {
        {"an editor writing it", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, false},
        {"a viewer reading it", GENERIC_READ, FILE_SHARE_READ, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        const path file = Make("held.txt", "the only copy");
        const HANDLE held = ::CreateFileW(file.c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const std::u16string refusal = FileErrorText(u"Не удаётся открыть файл", file, ETXTBSY);

        frame = FakeFrame();
        Drop(file, DropAction::Encrypt);
        Run(EncryptFile);
        EXPECT_EQ(frame.messages, c.encrypts ? std::vector<std::u16string>{}
                                             : std::vector<std::u16string>{refusal});

        frame = FakeFrame();
        AnswerWipe();
        Drop(file, DropAction::Wipe);
        Run(WipeFile);
        EXPECT_EQ(frame.messages, std::vector<std::u16string>{refusal});
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::FileWiped));
        ::CloseHandle(held);
        EXPECT_EQ(ReadFile(file), "the only copy");
        std::filesystem::remove_all(dir / "Ш Файлы");
    }
}

}  // namespace
}  // namespace kelmora::testing
