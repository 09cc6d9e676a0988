// A tree made on another system may restore to names that Windows programs cannot hold ("a?b",
// a trailing dot or blank). The system below would make them through a folder's handle, and
// nothing could open or delete them afterwards: each such file is passed over and named, and
// the others are decrypted.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cipher/KeyPreparation.h"
#include "commands/CommandFixture.h"
#include "commands/FolderCommands.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"
#include "support/EncryptedImage.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

class UnholdableName : public CommandFixture {
  protected:
    std::string Encrypted(std::u16string_view extension, std::string_view content) {
        static const KeyMaterial key = *PrepareKeyMaterial(FakeFrame().keyText);
        std::int32_t keyIndex = 0;
        return EncryptImage(key, keyIndex, 5, FileForm::Binary, extension, content);
    }
};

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

}  // namespace
}  // namespace kelmora::testing
