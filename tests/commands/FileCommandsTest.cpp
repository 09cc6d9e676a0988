/*
 * Drives the file encryption and decryption commands against a fake window and a scratch folder,
 * then checks the recorded messages, status, key-field state and the files left on disk. A test
 * sets the options, supplies paths through queued dialog answers or a pending drop, and runs the
 * command on its own thread. Expected encrypted bytes are built separately in memory, so a
 * matching round trip alone is not taken as proof of the format. Many tables assign a fresh frame
 * per row, which resets options, answers, counters and the key-changed mark. The runner and run
 * state live on through the whole test, so a pending drop or prepared key can carry over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "cipher/KeyPreparation.h"
#include "commands/CommandFixture.h"
#include "commands/FileCommands.h"
#include "fileforms/FileForm.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"
#include "support/EncryptedImage.h"
#include "support/OtherPrograms.h"
#include "support/TestKeys.h"

namespace kelmora::testing {
namespace {

using std::filesystem::path;

// Helpers for the two ways a command is judged: by running it through the dialogs, and by
// comparing its output with an image built in memory. The dialog helpers replace the whole answer
// queue, so an answer left over from a refused command cannot reach the next one.
class FileCommands : public CommandFixture {
  protected:
    // Encrypts `source` through the dialogs, saving under `typed` (the extension is appended).
    void EncryptByDialog(const path& source, const path& typed) {
        // The open and save dialogs draw from the same queue, so the order matters: the first
        // answer is the source and the second the name to save under.
        frame.fileAnswers = {source, typed};
        Run(EncryptFile);
    }
    // The saved name gains the extension stored in the encrypted file: typing "plain" for an
    // encrypted "src.doc" gives "plain.doc".
    void DecryptByDialog(const path& input, const path& typed) {
        frame.fileAnswers = {input, typed};
        Run(DecryptFile);
    }
    // What the encrypted file of `content` must hold, built in memory by the file forms.
    std::string Expected(FileForm form, std::u16string_view ext, std::string_view content,
                         int strength = 5) {
        // The key comes from the frame's current text, so call this while the frame still holds
        // the text the command used. The key index starts at 0 on each call; matching a command's
        // output therefore also shows that files encrypted earlier in the test do not influence
        // its bytes.
        const auto key = PrepareKeyMaterial(frame.keyText);
        std::int32_t keyIndex = 0;
        return EncryptImage(*key, keyIndex, strength, form, ext, content);
    }
    // Binary is the absence of both flags. Assigning both on each call clears whatever an earlier
    // loop round had set, so the two are not on together.
    void SetForm(FileForm form) {
        frame.options.Text = form == FileForm::Text;
        frame.options.Digits = form == FileForm::Digits;
    }
};

const FileForm kForms[] = {FileForm::Binary, FileForm::Text, FileForm::Digits};

// The lengths sit around the 12288-byte block: a lone byte, one byte short of a block, exactly one
// block, one byte over, and 140000, which is 11 full blocks plus 4832 bytes.
TEST_F(FileCommands, EncryptsEveryFormAndDecryptsBackByDialog) {
    for (std::size_t length : {1u, 12287u, 12288u, 12289u, 140000u}) {
        for (FileForm form : kForms) {
            SCOPED_TRACE(::testing::Message() << "length " << length << " form " << int(form));
            SetForm(form);
            // The form goes into the second argument along with the length, so rounds of equal
            // length do not ask for the same pattern arguments.
            const std::string content = PatternBytes(
                length, static_cast<std::uint32_t>(length + static_cast<std::size_t>(form)));
            const path source = Make("src.doc", content);
            EncryptByDialog(source, dir / "enc");
            // Text and digit output share the .txt extension, so the name alone does not tell
            // those two forms apart.
            const path encrypted = dir / (form == FileForm::Binary ? "enc.zor5" : "enc.txt");
            // The streamed text is evaluated only when the assertion fails, so front() is not
            // called on an empty vector.
            ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
            EXPECT_TRUE(ReadFile(encrypted) == Expected(form, u"doc", content));
            EXPECT_TRUE(frame.StatusVisible(StatusLabel::Done));
            EXPECT_TRUE(ReadFile(source) == content) << "the source is never changed";

            DecryptByDialog(encrypted, dir / "plain");
            ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
            EXPECT_TRUE(ReadFile(dir / "plain.doc") == content);
            EXPECT_FALSE(frame.keyReadOnly);
            EXPECT_FALSE(frame.busy);
            EXPECT_EQ(frame.progressPosition, 0);
            // Both outputs must go before the next round, which saves under the same names: an
            // existing output is refused rather than replaced.
            std::filesystem::remove(encrypted);
            std::filesystem::remove(dir / "plain.doc");
        }
    }
}

// With "Формат" off and no text form the source's extension is kept, and a source without one gets
// none. Text or digits give .txt whichever way "Формат" is set. The extension is appended even to
// a typed name that already has it, so "name.zor5" becomes "name.zor5.zor5".
TEST_F(FileCommands, OutputNamesFollowTheOptions) {
    struct Case {
        bool format, text, digits;
        const char* source;
        const char* typed;
        const char* output;
        const char16_t* filter;
    };
    const Case cases[] = {
        {false, false, false, "report.doc", "out/report", "out/report.doc", u"Все файлы"},
        {true, false, false, "photo.jpg", "out/photo", "out/photo.zor5", u"Файлы zor5"},
        {false, true, false, "photo.jpg", "out/photo", "out/photo.txt", u"Файлы txt"},
        {true, false, true, "photo.jpg", "out/photo", "out/photo.txt", u"Файлы txt"},
        {true, false, false, "name.jpg", "out/name.zor5", "out/name.zor5.zor5", u"Файлы zor5"},
        {false, false, false, "noext", "out/noext", "out/noext", u"Все файлы"},
    };
    // A separate folder keeps the outputs away from the sources. Without it the first row would
    // resolve to "report.doc" itself and be refused as existing.
    std::filesystem::create_directory(dir / "out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // Assigning into the member keeps the object that the runner was built with, while
        // emptying dialogCalls so that index 1 is this row's save dialog.
        frame = FakeFrame();
        frame.options.Format = c.format;
        frame.options.Text = c.text;
        frame.options.Digits = c.digits;
        EncryptByDialog(Make(c.source, "x"), dir / c.typed);
        EXPECT_TRUE(std::filesystem::exists(dir / c.output));
        ASSERT_EQ(frame.dialogCalls.size(), 2u);
        EXPECT_TRUE(frame.dialogCalls[1].filter == c.filter);
        EXPECT_EQ(frame.dialogCalls[1].fileName, path(c.source).stem())
            << "the save dialog proposes the base name";
        std::filesystem::remove(dir / c.output);
    }
}

// The output is made to coincide with the source, the worst file to lose. The text forms append
// .txt, so their source has to be a .txt file for the names to meet.
TEST_F(FileCommands, ExistingOutputIsNeverOverwritten) {
    struct Case {
        FileForm form;
        const char16_t* message;
    };
    // The messages are compared whole, including the leading space in the text form's wording.
    for (const Case c :
         {Case{FileForm::Binary, u"Зашифрованный файл с таким именем уже существует."},
          Case{FileForm::Text, u" Файл с таким именем уже существует."},
          Case{FileForm::Digits, u"Зашифрованный файл с таким именем уже существует."}}) {
        frame = FakeFrame();
        SetForm(c.form);
        frame.options.Format = false;
        // With "Формат" off and the source's own folder chosen, the output is the source.
        const path source =
            Make(c.form == FileForm::Binary ? "report.doc" : "report.txt", "keep me");
        EncryptByDialog(source, dir / "report");
        ASSERT_EQ(frame.messages.size(), 1u);
        // The refusal's own words, then the output it names.
        EXPECT_TRUE(frame.messages[0] == c.message + (u"\r\n\"" + PathToUtf16(source) + u"\""));
        EXPECT_EQ(ReadFile(source), "keep me");
        EXPECT_FALSE(frame.keyReadOnly);
    }
}

// The drop's folder is created before the source turns out to be empty, so the folder remains but
// nothing is in it. Busy cursor and stop hint must be cleared on this early way out too.
TEST_F(FileCommands, EmptySourceWritesNothing) {
    Drop(Make("empty.bin", ""), DropAction::Encrypt);
    Run(EncryptFile);
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_TRUE(frame.messages[0] == u"Файл не содержит информации");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Ш Файлы")) << "the drop's folder stays";
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Ш Файлы"));
    EXPECT_FALSE(frame.busy);
    EXPECT_FALSE(frame.stopHint);
}

// The folder name depends on the form, and the folder is placed beside the input. The encrypted
// file already lies in "Ш Файлы", so its decrypted copy lands one level deeper, in "Ш Файлы/Д
// Файлы".
TEST_F(FileCommands, DropsGoIntoFoldersBesideTheInput) {
    struct Case {
        FileForm form;
        const char* encryptedAs;
        const char* decryptedAs;
    };
    for (const Case c : {Case{FileForm::Binary, "Ш Файлы/a.zor5", "Ш Файлы/Д Файлы/a.doc"},
                         Case{FileForm::Text, "ШТ Файлы/a.txt", "ШТ Файлы/ДТ Файлы/a.doc"},
                         Case{FileForm::Digits, "ШЦТ Файлы/a.txt", "ШЦТ Файлы/ДЦТ Файлы/a.doc"}}) {
        SCOPED_TRACE(c.encryptedAs);
        SetForm(c.form);
        const path source = Make("a.doc", "content of a");
        Drop(source, DropAction::Encrypt);
        Run(EncryptFile);
        EXPECT_TRUE(frame.dialogCalls.empty()) << "a drop shows no dialog";
        // A drop that was carried out is consumed; otherwise the next click would repeat it
        // instead of opening a dialog.
        EXPECT_FALSE(runner.Pending());
        EXPECT_FALSE(runner.Pending());
        Drop(dir / c.encryptedAs, DropAction::Decrypt);
        Run(DecryptFile);
        EXPECT_EQ(ReadFile(dir / c.decryptedAs), "content of a");

        // The same drop again: the output exists.
        Drop(source, DropAction::Encrypt);
        Run(EncryptFile);
        ASSERT_EQ(frame.messages.size(), 1u);
        // The frame is kept between rounds here, so this message has to go for the next round to
        // count exactly one again.
        frame.messages.clear();
    }
}

// A key of nothing but spaces and line breaks counts as missing. That refusal must leave both the
// drop and the key-changed mark in place, so that a corrected key is prepared and the waiting file
// is handled without dropping it again.
TEST_F(FileCommands, DropLeftPendingByAMissingKeyIsTakenByTheNextClick) {
    frame.keyText = u" \r\n ";
    const path source = Make("a.doc", "abc");
    Drop(source, DropAction::Encrypt);
    Run(EncryptFile);
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_TRUE(frame.messages[0] == u"Нет кода");
    EXPECT_TRUE(DropPendingFor(DropAction::Encrypt));
    EXPECT_TRUE(state.KeyFailed);
    EXPECT_TRUE(frame.keyModified);

    frame.keyText = u"ключ";
    // No new drop and no dialog answers are supplied, so an output can come only from the drop
    // left pending above.
    Run(EncryptFile);
    EXPECT_TRUE(frame.dialogCalls.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "Ш Файлы" / "a.zor5"));
    EXPECT_FALSE(frame.keyModified) << "a successful preparation clears the mark";
}

// The key-changed mark, not a comparison of texts, decides whether the key is prepared again. The
// first command clears the mark, the second therefore still encrypts with the old key, and setting
// the mark brings the new text into effect.
TEST_F(FileCommands, KeyIsPreparedOnlyWhenItsTextChanged) {
    const path source = Make("a.doc", "abc");
    EncryptByDialog(source, dir / "one");
    const std::string first = ReadFile(dir / "one.zor5");
    frame.keyText = u"другой ключ";  // changed, but the mark is clear: the old material stays
    EncryptByDialog(source, dir / "two");
    EXPECT_EQ(ReadFile(dir / "two.zor5"), first);
    frame.keyModified = true;
    EncryptByDialog(source, dir / "three");
    EXPECT_NE(ReadFile(dir / "three.zor5"), first);
}

// The stop key is polled before the 11th full block and every 11th after it.
TEST_F(FileCommands, StopKeyCadenceAndPartialOutput) {
    struct Case {
        std::size_t length;
        int polls;
    };
    // A block counts as full here only if more data follows it. With 11 * 12288 bytes the 11th
    // block is the last one and nothing is polled; one byte more gives one poll, and 22 * 12288 +
    // 1 bytes give two.
    for (const Case c : {Case{10 * 12288 + 1, 0}, Case{11 * 12288 + 1, 1}, Case{11 * 12288, 0},
                         Case{22 * 12288 + 1, 2}}) {
        SCOPED_TRACE(c.length);
        frame = FakeFrame();
        const path source = Make("big.bin", PatternBytes(c.length));
        EncryptByDialog(source, dir / "big-out");
        EXPECT_EQ(frame.polls, c.polls);
        DecryptByDialog(dir / "big-out.zor5", dir / "big-back");
        // The frame is not reset between the two commands, so the count adds up: the longest case
        // goes from 2 to 4.
        EXPECT_EQ(frame.polls, 2 * c.polls) << "decryption polls alike";
        std::filesystem::remove(dir / "big-out.zor5");
        std::filesystem::remove(dir / "big-back.bin");
    }

    // F3 held at the first poll of a 20-block file: 10 blocks were written, and the output
    // cut short goes, named in the message.
    frame = FakeFrame();
    frame.stopAtPoll = [](int) { return true; };
    int advances = 0;
    // The fake window reports an advance only for a changed, nonzero position, so resetting the
    // bar to 0 is not counted and the number equals the blocks finished.
    frame.onAdvance = [&advances](int advance) { advances = advance; };
    const std::string content = PatternBytes(20 * 12288);
    EncryptByDialog(Make("twenty.bin", content), dir / "twenty");
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_TRUE(frame.messages[0] == u"Процесс прерван. Незавершённый файл удалён: \"" +
                                         PathToUtf16(dir / "twenty.zor5") + u"\"");
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::Done));
    EXPECT_EQ(advances, 10);
    EXPECT_FALSE(std::filesystem::exists(dir / "twenty.zor5"));
}

// The stop request is raised while the third of eight blocks is reported, and no fourth may
// follow. Eight blocks are too few to reach the first stop-key poll, so zero polls shows that the
// request is checked separately and more often.
TEST_F(FileCommands, ClosingTheWindowStopsAtTheNextBlock) {
    int advances = 0;
    frame.onAdvance = [this, &advances](int advance) {
        advances = advance;
        frame.stopRequested = advance == 3;
    };
    EncryptByDialog(Make("c.bin", PatternBytes(8 * 12288)), dir / "c");
    EXPECT_EQ(advances, 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "c.zor5")) << "the output cut short goes";
    EXPECT_EQ(frame.polls, 0);
}

TEST_F(FileCommands, SourceThatShrinksWhileReadIsAnError) {
    // The test needs a second writer to get at a file the command holds open; where the platform
    // keeps others out, there is nothing to test.
    if (!kOthersReachOpenFiles) GTEST_SKIP() << kOthersKeptOut;
    const path source = Make("shrink.bin", PatternBytes(300 * 12288));
    frame.onAdvance = [&source](int advance) {
        // The cut comes after the first block, leaving 5 of 300 blocks, so the reader meets the
        // end of the file long before the length it started with.
        if (advance == 1) std::filesystem::resize_file(source, 5 * 12288);
    };
    EncryptByDialog(source, dir / "shrink");
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_NE(frame.messages[0].find(u"Файл стал короче во время чтения"), std::u16string::npos);
    EXPECT_FALSE(frame.StatusVisible(StatusLabel::Done));
    EXPECT_FALSE(frame.busy);
    EXPECT_FALSE(frame.keyReadOnly);
}

// A source that grows or is written to in place while it is read gives an output that is
// neither the old file's nor the new one's: never called done, the output removed. On
// Windows an input is shared for reading only, so the other writer is refused instead and
// the output is the file as it was.
TEST_F(FileCommands, SourceThatChangesWhileReadIsAnError) {
    struct Case {
        const char* name;
        bool (*change)(const path& source);  // false: the file could not be opened to write
    };
    const Case cases[] = {
        {"grows",
         [](const path& s) {
             // Append mode leaves the existing bytes alone and only lengthens the file.
             std::ofstream file(s, std::ios::app);
             file << "more";
             return file.good();
         }},
        {"rewritten in place",
         [](const path& s) {
             // Opening for both reading and writing does not truncate, so the length stays the
             // same and only the first nine bytes change. Those belong to the block already
             // reported as done, so neither the length nor the remaining data gives the change
             // away.
             std::fstream file(s, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(0);
             file << "rewritten";
             return file.good();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame = FakeFrame();
        const std::string content = PatternBytes(30 * 12288);
        const path source = Make("changing.bin", content);
        bool changed = false;
        frame.onAdvance = [&](int advance) {
            // The change happens once, after the first block, so it falls between the start and
            // the end of the reading.
            if (advance == 1) changed = c.change(source);
        };
        EncryptByDialog(source, dir / "changing");
#if defined(_WIN32)
        EXPECT_FALSE(changed) << "another program wrote to an input being read";
        EXPECT_TRUE(frame.messages.empty());
        EXPECT_TRUE(ReadFile(dir / "changing.zor5") == Expected(FileForm::Binary, u"bin", content));
        // The next case saves under the same name and would be refused if this output stayed.
        std::filesystem::remove(dir / "changing.zor5");
#else
        ASSERT_TRUE(changed);
        ASSERT_EQ(frame.messages.size(), 1u);
        // Position 0 means that the message begins with the reason and the source's path; the
        // notice about the removed output comes after it.
        EXPECT_EQ(frame.messages[0].find(u"Файл изменился во время чтения\r\n\"" +
                                         PathToUtf16(source) + u"\""),
                  0u)
            << Utf16ToUtf8(frame.messages[0]);
        EXPECT_NE(frame.messages[0].find(u"Незавершённый файл удалён"), std::u16string::npos);
        EXPECT_FALSE(frame.StatusVisible(StatusLabel::Done));
        EXPECT_FALSE(std::filesystem::exists(dir / "changing.zor5"));
#endif
    }
}

// A FIFO chosen as the source would block the open for ever; it is refused instead.
TEST_F(FileCommands, SourceThatIsNoRegularFileIsRefused) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no FIFOs";
#else
    const path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (auto command : {EncryptFile, DecryptFile}) {
        frame = FakeFrame();
        // A drop left pending by the refused first command is simply replaced here, and its action
        // has to match the command about to run.
        Drop(fifo, command == EncryptFile ? DropAction::Encrypt : DropAction::Decrypt);
        Run(command);
        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_NE(frame.messages[0].find(u"Это не обычный файл, его нельзя прочитать"),
                  std::u16string::npos);
        EXPECT_FALSE(frame.busy);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Ш Файлы" / "pipe.zor5"));
#endif
}

// What each option makes of each kind of input, before anything is written.
TEST_F(FileCommands, DecryptRecognisesTheFormAndRefusesAloud) {
    // The same content in all three forms, made with the default key text that each fresh frame
    // below brings back. The refusals therefore come from the form and the options, not from a
    // foreign key.
    const std::string binary = Expected(FileForm::Binary, u"doc", PatternBytes(200));
    const std::string text = Expected(FileForm::Text, u"doc", PatternBytes(200));
    const std::string digits = Expected(FileForm::Digits, u"doc", PatternBytes(200));
    // `option` is the form chosen in the window, which often differs from the form of `content`;
    // `dropped` selects a drop instead of the dialogs.
    struct Case {
        const char* name;
        std::string content;
        FileForm option;
        bool dropped;
        const char16_t* message;
    };
    // With both flags off, the hint to switch on "Текст" depends on how the file arrives: a
    // dropped "t.txt" gets it, but the same bytes chosen by dialog, or dropped as "t.dat", are
    // just called not encrypted. The digit form is recognised in a drop even under the name
    // "d.dat".
    const Case cases[] = {
        {"e.zor5", "", FileForm::Binary, false, u"Файл не содержит информации"},
        {"e.txt", "", FileForm::Text, false, u"Файл не содержит информации"},
        {"e.txt", "", FileForm::Digits, false, u"Файл не содержит информации"},
        {"s.zor5", std::string(33, 'x'), FileForm::Binary, false, u"Этот файл не зашифрован"},
        {"s.txt", std::string(33, 'x'), FileForm::Text, false,
         u"Этот текстовый файл не зашифрован"},
        {"s.txt", std::string(50, '1'), FileForm::Digits, false,
         u"Этот текстовый файл не зашифрован"},
        {"p.doc", PatternBytes(500), FileForm::Binary, false, u"Этот файл не зашифрован"},
        {"b.zor5", binary, FileForm::Text, false,
         u"Этот файл зашифрован, но не преобразован в текст\r\nвыключите флажок \"Текст\"."},
        {"b.zor5", binary, FileForm::Digits, false,
         u"Этот файл зашифрован, но не преобразован в цифровой текст\r\nвыключите флажок "
         u"\"Цифра\"."},
        {"t.txt", text, FileForm::Digits, false,
         u"Этот файл зашифрован и преобразован в текст\r\nвключите флажок \"Текст\"."},
        {"d.txt", digits, FileForm::Text, false,
         u"Этот файл зашифрован и преобразован в цифровой текст\r\nвключите флажок \"Цифра\"."},
        {"t.txt", text, FileForm::Binary, true,
         u"Этот файл зашифрован и преобразован в текстовый файл, \r\nвключите флажок \"Текст\"."},
        {"t.txt", text, FileForm::Binary, false, u"Этот файл не зашифрован"},
        {"t.dat", text, FileForm::Binary, true, u"Этот файл не зашифрован"},
        {"d.dat", digits, FileForm::Binary, true,
         u"Этот файл зашифрован и преобразован в цифровой текст\r\nвключите флажок \"Цифра\"."},
        {"plain.txt", std::string(300, 'a'), FileForm::Text, false,
         u"Этот текстовый файл не зашифрован"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.name << " option " << int(c.option) << (c.dropped ? " dropped" : ""));
        frame = FakeFrame();
        SetForm(c.option);
        const path input = Make(c.name, c.content);
        // Taken after the input is made and before the command runs, so a stray output or a newly
        // created drop folder would show up as a difference.
        const auto before = TreeListing(dir.path());
        if (c.dropped) {
            Drop(input, DropAction::Decrypt);
            frame.fileAnswers = {};
        } else {
            frame.fileAnswers = {input, dir / "never"};
        }
        Run(DecryptFile);
        ASSERT_EQ(frame.messages.size(), 1u);
        EXPECT_TRUE(frame.messages[0] == c.message) << Utf16ToUtf8(frame.messages[0]);
        EXPECT_EQ(TreeListing(dir.path()), before) << "nothing is written";
        EXPECT_EQ(DropPendingFor(DropAction::Decrypt), c.dropped) << "a refused drop stays pending";
        // The runner outlives the frame, so a drop still pending here would be taken by the next
        // row in place of its dialog answers.
        runner.SetPendingDrop(std::nullopt);
        std::filesystem::remove(input);
    }
}

// A wrong strength is reported just like a wrong key, and both are noticed before an output is
// created. Two strengths and one foreign key make the three messages.
TEST_F(FileCommands, WrongKeyOrStrengthWritesNothing) {
    EncryptByDialog(Make("a.doc", PatternBytes(30000)), dir / "a");
    const auto before = TreeListing(dir.path());
    for (int strength : {0, 4}) {
        frame.options.Strength = strength;
        DecryptByDialog(dir / "a.zor5", dir / "back");
    }
    frame.options.Strength = 5;
    frame.keyText = u"чужой ключ";
    // The earlier commands cleared the mark; without setting it the foreign text would be ignored
    // and the right key used.
    frame.keyModified = true;
    DecryptByDialog(dir / "a.zor5", dir / "back");
    ASSERT_EQ(frame.messages.size(), 3u);
    for (const auto& m : frame.messages) EXPECT_TRUE(m == u"С этим кодом файл не дешифруется");
    EXPECT_EQ(TreeListing(dir.path()), before);

    // The fresh frame restores the right key text, strength and mark, so the existing "back.doc"
    // is the only obstacle left.
    frame = FakeFrame();
    Make("back.doc", "already here");
    DecryptByDialog(dir / "a.zor5", dir / "back");
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_TRUE(frame.messages[0] == u"Файл с таким именем уже существует.\r\n\"" +
                                         PathToUtf16(dir / "back.doc") + u"\"");
    EXPECT_EQ(ReadFile(dir / "back.doc"), "already here");
}

TEST_F(FileCommands, StoredExtensionNamesTheOutput) {
    struct Case {
        FileForm form;
        const char* input;
        std::u16string stored;
        const char* typed;
        const char* output;
    };
    // A stored extension comes back with at most seven characters: "docx" fits, while "markdown"
    // turns into "markdow". One that could lead out of the folder is dropped, yet the content is
    // still decrypted, under the bare typed name.
    const Case cases[] = {
        {FileForm::Binary, "a.jpg", u"jpg", "a", "a.jpg"},  // "Формат" off keeps the source's name
        {FileForm::Text, "b.txt", u"docx", "b", "b.docx"},
        {FileForm::Text, "b.text", u"docx", "b.", "b..docx"},  // the last 4 characters are cut
        {FileForm::Binary, "n.zor5", u"", "n", "n"},           // no stored extension, no dot
        {FileForm::Binary, "m.zor5", u"markdown", "m", "m.markdow"},
        {FileForm::Binary, "x.zor5", u"/../../evil", "x", "x"},  // could leave the folder: not used
        {FileForm::Binary, "y.zor5", u"..", "y", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        frame = FakeFrame();
        SetForm(c.form);
        const path input = Make(c.input, Expected(c.form, c.stored, "body"));
        std::filesystem::create_directory(dir / "out");
        DecryptByDialog(input, dir / "out" / c.typed);
        ASSERT_TRUE(frame.messages.empty()) << Utf16ToUtf8(frame.messages.front());
        EXPECT_EQ(ReadFile(dir / "out" / c.output), "body");
        // The folder is new in each round, so a single entry means that the expected output is all
        // that was written there.
        EXPECT_EQ(TreeListing(dir / "out").size(), 1u);
        std::filesystem::remove_all(dir / "out");
        std::filesystem::remove(input);
    }
}

// Either text flag outweighs "Формат" in choosing the filter. No answers are queued, so the open
// dialog counts as cancelled: the command ends after that one dialog and must leave the key field
// editable.
TEST_F(FileCommands, DecryptDialogFilterFollowsTheOptions) {
    struct Case {
        bool format, text, digits;
        const char16_t* filter;
    };
    for (const Case c :
         {Case{true, false, false, u"Файлы.zor5|*.zor5"},
          Case{false, false, false, u"Все файлы|*.*"},
          Case{true, true, false, u"Текстовые файлы|*.txt|Текстовые файлы|*.TXT"},
          Case{false, false, true, u"Текстовые файлы|*.txt|Текстовые файлы|*.TXT"}}) {
        frame = FakeFrame();
        frame.options.Format = c.format;
        frame.options.Text = c.text;
        frame.options.Digits = c.digits;
        Run(DecryptFile);
        ASSERT_EQ(frame.dialogCalls.size(), 1u);
        EXPECT_TRUE(frame.dialogCalls[0].filter == c.filter);
        EXPECT_FALSE(frame.keyReadOnly);
    }
}

TEST_F(FileCommands, OneCommandAtATime) {
    int inner = 0;
    // A command started inside another is turned away: the inner Run returns false without calling
    // its work, so the counter stays at 0. Once the outer one has returned, the runner accepts
    // work again.
    EXPECT_TRUE(runner.Run([&] { EXPECT_FALSE(runner.Run([&] { ++inner; })); }));
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(runner.Run([&] { ++inner; }));
    EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace kelmora::testing
