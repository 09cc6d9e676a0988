// kelmora-cli on single files: placement of the output, exact paths, refusals, key sources,
// exit statuses, and files that the window's commands read and write alike.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "CliFixture.h"
#include "commands/FakeFrame.h"
#include "commands/FileCommands.h"
#include "engine/KeyFileText.h"
#include "files/TextEncoding.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

struct FormCase {
    const char* form;
    const char* encryptedFolder;
    const char* encryptedExtension;
    const char* decryptedFolder;
};

class CliFileForms : public CliTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(CliFileForms, RoundTripIntoDropFoldersAndToExactPaths) {
    const FormCase& c = GetParam();
    const std::string plain = PatternBytes(3 * 12288 + 517);
    Make("report.dat", plain);

    // Without -o: where a drop on the window writes.
    CliResult r = RunKeyed("encrypt", {"--form", c.form, "report.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE "Всё! Готово\n");
    const fs::path encrypted =
        fs::path(c.encryptedFolder) / (std::string("report") + c.encryptedExtension);
    ASSERT_TRUE(fs::is_regular_file(dir / encrypted.string()));
    r = RunKeyed("decrypt", {"--form", c.form, encrypted.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path decrypted = fs::path(c.encryptedFolder) / c.decryptedFolder / "report.dat";
    EXPECT_EQ(ReadFile(dir / decrypted.string()), plain);

    // With -o: exactly there, whatever extension the command would have added.
    r = RunKeyed("encrypt", {"--form", c.form, "-o", "exact.enc", "report.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "exact.enc"), ReadFile(dir / encrypted.string()));
    // Without --form the form is the one the file's marker shows.
    r = RunKeyed("decrypt", {"--output=exact.out", "exact.enc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "exact.out"), plain);

    // Nothing else, no hidden leftovers of the exact-path runs.
    EXPECT_EQ(RegularFiles(),
              (std::set<std::string>{kKeyFile, "report.dat", encrypted.string(), decrypted.string(),
                                     "exact.enc", "exact.out"}));
}

INSTANTIATE_TEST_SUITE_P(, CliFileForms,
                         ::testing::Values(FormCase{"binary", "Ш Файлы", ".zor5", "Д Файлы"},
                                           FormCase{"text", "ШТ Файлы", ".txt", "ДТ Файлы"},
                                           FormCase{"digits", "ШЦТ Файлы", ".txt", "ДЦТ Файлы"}),
                         [](const auto& info) { return std::string(info.param.form); });

TEST_F(CliTest, StrengthAndKeepExtensionReachTheCommand) {
    const std::string plain = PatternBytes(40000, 7);
    Make("photo.jpg", plain);

    ASSERT_EQ(RunKeyed("encrypt", {"--keep-extension", "--strength", "3", "photo.jpg"}).status, 0);
    const fs::path encrypted = dir / "Ш Файлы" / "photo.jpg";
    ASSERT_TRUE(fs::is_regular_file(encrypted));
    ASSERT_EQ(RunKeyed("encrypt", {"-o", "at5.zor5", "photo.jpg"}).status, 0);
    EXPECT_NE(ReadFile(encrypted), ReadFile(dir / "at5.zor5"));

    // The strength is not stored: the default 5 refuses what strength 3 wrote.
    CliResult r = RunKeyed("decrypt", {"-o", "wrong", encrypted.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("С этим ключом файл не дешифруется"), std::string::npos) << r.err;
    r = RunKeyed("decrypt", {"--strength=3", "-o", "right", encrypted.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "right"), plain);
    EXPECT_FALSE(fs::exists(dir / "wrong"));
}

TEST_F(CliTest, FilesPassBetweenTheCliAndTheWindowCommands) {
    const std::string plain = PatternBytes(2 * 12288 + 3, 11);
    const fs::path source = Make("notes.odt", plain);

    // The CLI writes, the window's command reads.
    ASSERT_EQ(
        RunKeyed("encrypt", {"--form", "digits", "--strength", "2", "-o", "cli.txt", "notes.odt"})
            .status,
        0);
    {
        FakeFrame frame;
        RunState state;
        frame.keyText = Utf8ToUtf16(kKey);
        frame.options.Digits = true;
        frame.options.Strength = 2;
        frame.fileAnswers = {dir / "cli.txt", dir / "by-window"};
        RunCommandOn(frame, state, DecryptFile);
        ASSERT_TRUE(frame.StatusVisible(StatusLabel::Done))
            << (frame.messages.empty() ? "" : Utf16ToUtf8(frame.messages[0]));
        EXPECT_EQ(ReadFile(dir / "by-window.odt"), plain);  // the stored extension restored
    }
    // The window's command writes, the CLI reads.
    {
        FakeFrame frame;
        RunState state;
        frame.keyText = Utf8ToUtf16(kKey);
        frame.options.Text = true;
        frame.fileAnswers = {source, dir / "window"};
        RunCommandOn(frame, state, EncryptFile);
        ASSERT_TRUE(frame.StatusVisible(StatusLabel::Done));
    }
    const CliResult r = RunKeyed("decrypt", {"--form", "text", "-o", "by-cli", "window.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "by-cli"), plain);
}

struct TakenCase {
    const char* name;
    std::vector<std::string> args;  // after the key; "taken" is the name in use
    const char* message;
    const char* named;  // the output the refusal names, as the run spelt it
};

class CliTakenOutput : public CliTest, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(CliTakenOutput, IsRefusedAndLeftAsItWas) {
    Make("report.dat", PatternBytes(20000));
    ASSERT_EQ(RunKeyed("encrypt", {"-o", "sealed", "report.dat"}).status, 0);
    Make("taken", "do not touch");
    Make("Ш Файлы/report.zor5", "do not touch either");
    const auto before = TreeListing(dir.path());

    const CliResult r =
        RunKeyed(GetParam().args[0].c_str(), {GetParam().args.begin() + 1, GetParam().args.end()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().message + std::string("\n\"") + GetParam().named + "\""),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(dir / "taken"), "do not touch");
    EXPECT_EQ(ReadFile(dir / "Ш Файлы" / "report.zor5"), "do not touch either");
    EXPECT_EQ(TreeListing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    , CliTakenOutput,
    ::testing::Values(TakenCase{"EncryptExact",
                                {"encrypt", "-o", "taken", "report.dat"},
                                "Зашифрованный файл с таким именем уже существует.",
                                "taken"},
                      TakenCase{"EncryptTextExact",
                                {"encrypt", "--form", "text", "-o", "taken", "report.dat"},
                                "Файл с таким именем уже существует.",
                                "taken"},
                      TakenCase{"DecryptExact",
                                {"decrypt", "-o", "taken", "sealed"},
                                "Файл с таким именем уже существует.",
                                "taken"},
                      TakenCase{"EncryptIntoDropFolder",
                                {"encrypt", "report.dat"},
                                "Зашифрованный файл с таким именем уже существует.",
                                "Ш Файлы/report.zor5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, WrongKeyWritesNothing) {
    Make("report.dat", PatternBytes(30000));
    ASSERT_EQ(RunKeyed("encrypt", {"-o", "sealed.zor5", "report.dat"}).status, 0);
    const auto files = RegularFiles();

    for (const std::vector<std::string>& where :
         {std::vector<std::string>{"-o", "opened"}, std::vector<std::string>{}}) {
        std::vector<std::string> args{"decrypt", "--key-stdin"};
        args.insert(args.end(), where.begin(), where.end());
        args.push_back("sealed.zor5");
        const CliResult r = Run(args, "другой ключ");
        EXPECT_EQ(r.status, 1);
        // A wrong key cannot be told from a wrong strength: the refusal names both.
        EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE
                  "С этим ключом файл не дешифруется: проверьте ключ и стойкость (--strength)\n");
        EXPECT_EQ(RegularFiles(), files);
    }
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> input;
    const char* message;
};

class CliRefusal : public CliTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CliRefusal, EndsWithStatus1AndTheCommandsOwnWords) {
    Make("plain.dat", PatternBytes(5000));
    Make("empty.dat", "");
    Make("blank.key", "  \r\n\n ");
    Make("bom-only.key", "\xFF\xFE");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(RunKeyed("encrypt", {"-o", "binary.zor5", "plain.dat"}).status, 0);
    const auto files = RegularFiles();

    const CliResult r = Run(GetParam().args, GetParam().input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE + std::string(GetParam().message) + "\n");
    EXPECT_EQ(RegularFiles(), files);
}

INSTANTIATE_TEST_SUITE_P(
    , CliRefusal,
    ::testing::Values(
        RefusalCase{"EmptyKeyOnStdin", {"encrypt", "--key-stdin", "plain.dat"}, "", "Нет ключа"},
        RefusalCase{"KeyOfLineBreaksOnStdin",
                    {"encrypt", "--key-stdin", "plain.dat"},
                    "\n\r\n  \n",
                    "Нет ключа"},
        // A key file that holds no key is named.
        RefusalCase{"BlankKeyFile",
                    {"decrypt", "--key-file", "blank.key", "binary.zor5"},
                    std::nullopt,
                    "Нет ключа\n\"blank.key\""},
        RefusalCase{"KeyFileOfOnlyAMark",
                    {"encrypt", "--key-file", "bom-only.key", "plain.dat"},
                    std::nullopt,
                    "Нет ключа\n\"bom-only.key\""},
        RefusalCase{"NotEncrypted",
                    {"decrypt", "--key-file", kKeyFile, "plain.dat"},
                    std::nullopt,
                    "Этот файл не зашифрован"},
        RefusalCase{"EmptySource",
                    {"encrypt", "--key-file", kKeyFile, "-o", "out", "empty.dat"},
                    std::nullopt,
                    "Файл не содержит информации"},
        RefusalCase{"OtherFormThanNamed",
                    {"decrypt", "--key-file", kKeyFile, "--form", "text", "binary.zor5"},
                    std::nullopt,
                    "Этот файл зашифрован в другом виде: укажите --form binary."},
        RefusalCase{"FolderAsExactOutput",
                    {"encrypt", "--key-file", kKeyFile, "-o", "folder", "plain.dat"},
                    std::nullopt,
                    "Это папка, а не файл: \"folder\"\n-o для файла называет сам файл "
                    "результата."}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows-1251 for the Russian alphabet and ASCII, enough for the test key.
std::string Cp1251(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        if (c < 0x80)
            bytes += static_cast<char>(c);
        else if (c >= u'А' && c <= u'я')
            bytes += static_cast<char>(0xC0 + (c - u'А'));
        else
            throw std::logic_error("not in the test alphabet");
    }
    return bytes;
}

std::string SwapPairs(std::string bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

TEST_F(CliTest, EveryKeySourceGivesTheSameKey) {
    Make("report.dat", PatternBytes(30000, 5));
    const std::u16string key = Utf8ToUtf16(kKey);
    Make("utf16le.key", "\xFF\xFE" + Utf16ToLittleEndianBytes(key + u"\r\n"));
    Make("utf16be.key", "\xFE\xFF" + SwapPairs(Utf16ToLittleEndianBytes(key)));
    Make("utf8bom.key", "\xEF\xBB\xBF" + std::string(kKey) + "\n");
    Make("cp1251.key", Cp1251(key));
    ASSERT_EQ(DecodeKeyFile(ReadFile(dir / "cp1251.key")), key);  // the file is what it claims

    ASSERT_EQ(RunKeyed("encrypt", {"-o", "reference", "report.dat"}).status, 0);
    const std::string reference = ReadFile(dir / "reference");
    int n = 0;
    auto encryptWith = [&](std::vector<std::string> keyArgs, std::optional<std::string> input) {
        const std::string out = "out" + std::to_string(n++);
        keyArgs.insert(keyArgs.begin(), "encrypt");
        keyArgs.insert(keyArgs.end(), {"-o", out, "report.dat"});
        const CliResult r = Run(keyArgs, std::move(input));
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadFile(dir / out);
    };
    for (const char* file : {"utf16le.key", "utf16be.key", "utf8bom.key", "cp1251.key"}) {
        EXPECT_EQ(encryptWith({"--key-file", file}, std::nullopt), reference) << file;
    }
    for (const std::string& input :
         {std::string(kKey), std::string(kKey) + "\n", std::string(kKey) + "\r\n"}) {
        EXPECT_EQ(encryptWith({"--key-stdin"}, input), reference) << input;
    }
    EXPECT_NE(encryptWith({"--key-stdin"}, "секрет ключ"), reference);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

class CliUsage : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsage, EndsWithStatus2BeforeTouchingAnything) {
    Make("report.dat", PatternBytes(1000));
    std::filesystem::create_directory(dir / "tree");
    Make("tree/a.txt", "a");
    const auto before = TreeListing(dir.path());

    const CliResult r = Run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Использование:"), std::string::npos);
    EXPECT_EQ(TreeListing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    , CliUsage,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "не указана команда"},
        UsageCase{"UnknownCommand", {"scramble", "report.dat"}, "неизвестная команда \"scramble\""},
        UsageCase{"UnknownOption",
                  {"encrypt", "--fast", "report.dat"},
                  "неизвестный параметр \"--fast\""},
        UsageCase{"KeyAsAnOption",
                  {"encrypt", "--key", "секрет", "report.dat"},
                  "неизвестный параметр \"--key\""},
        UsageCase{"StandardInputForTheKeyAndTheData",
                  {"encrypt", "--key-stdin", "-"},
                  "--key-stdin и \"-\""},
        UsageCase{"StandardInputAmongOtherInputs",
                  {"encrypt", "--key-file", kKeyFile, "-", "report.dat"},
                  "не указывается вместе"},
        UsageCase{"StandardInputWiped", {"wipe", "-"}, "стандартный ввод не затирается"},
        UsageCase{"SeveralInputsIntoStandardOutput",
                  {"encrypt", "--key-file", kKeyFile, "-o", "-", "report.dat", "tree"},
                  "только один вход"},
        UsageCase{"SeveralInputsIntoAFile",
                  {"encrypt", "--key-file", kKeyFile, "-o", "out.zor5", "report.dat", "tree"},
                  "укажите существующую папку"},
        UsageCase{"FolderIntoStandardOutput",
                  {"encrypt", "--key-file", kKeyFile, "-o", "-", "tree"},
                  "папка в стандартный вывод"},
        UsageCase{"MissingPath", {"decrypt", "--key-stdin"}, "не указан файл или папка"},
        UsageCase{"MissingValue",
                  {"encrypt", "report.dat", "--strength"},
                  "параметру --strength нужно значение"},
        UsageCase{"StrengthOutOfRange", {"encrypt", "--strength=6", "report.dat"}, "--strength"},
        UsageCase{"UnknownForm", {"encrypt", "--form", "hex", "report.dat"}, "--form"},
        UsageCase{"FormWithAFolder",
                  {"encrypt", "--key-file", kKeyFile, "--form", "binary", "tree"},
                  "--form"},
        UsageCase{"OddPasses", {"wipe", "--passes", "3", "report.dat"}, "--passes"},
        UsageCase{"PassesForEncryption",
                  {"encrypt", "--passes", "2", "report.dat"},
                  "--passes не применяется"},
        UsageCase{
            "KeyForWipe", {"wipe", "--key-stdin", "report.dat"}, "--key-stdin не применяется"},
        UsageCase{"TwoKeySources",
                  {"decrypt", "--key-file", kKeyFile, "--key-stdin", "report.dat"},
                  "вместе"},
        UsageCase{"NoKeyAndNoTerminal", {"encrypt", "report.dat"}, "--key-file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
    CliResult r = RunCli(dir.path(), {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("kelmora-cli encrypt"), std::string::npos);
    EXPECT_EQ(r.err, "");
    for (const char* version : {"--version", "-V"}) {
        r = RunCli(dir.path(), {version});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "kelmora-cli " KELMORA_VERSION "\n");
    }
}

// Saved into a full disk, the help and the version are not there: a script must know.
TEST_F(CliTest, HelpAndVersionIntoAFullDiskFail) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const std::string command = std::string("'") + CliBinary() + "' " + option +
                                    " > /dev/full 2> '" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(ReadFile(dir / "err"), KELMORA_CLI_MESSAGE
                  "Ошибка записи в стандартный вывод: текст выведен не полностью.\n");
    }
}

// A write that fails half-way (the file size limit of the process): the cut-short output is
// removed and the message says so; nothing is left under any name.
TEST_F(CliTest, FailedWriteRemovesTheUnfinishedExactOutput) {
    Make("report.dat", PatternBytes(1 << 20));
    CliStart start;
    start.args = {"encrypt", "--key-file", kKeyFile, "-o", "out.zor5", "report.dat"};
    start.dir = dir.path();
    start.fileSizeLimit = 64 * 1024;
    CliProcess cli(start);
    const CliResult r = cli.Finish();

    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Незавершённый файл удалён: \"out.zor5\""), std::string::npos) << r.err;
    EXPECT_EQ(RegularFiles(), (std::set<std::string>{kKeyFile, "report.dat"}));
}

// A folder that can be written but not listed (a drop box): the result goes exactly where -o
// says and nowhere else. Meaningful for an ordinary user, whom the mode stops from listing.
TEST_F(CliTest, ExactOutputIntoADropBoxLandsUnderItsOwnName) {
    Make("report.dat", PatternBytes(5000));
    std::filesystem::create_directory(dir / "box");
    std::filesystem::permissions(dir / "box", std::filesystem::perms(0333));
    const CliResult r = RunKeyed("encrypt", {"-o", "box/report.zor5", "report.dat"});
    std::filesystem::permissions(dir / "box", std::filesystem::perms(0755));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, KELMORA_CLI_MESSAGE "Всё! Готово\n");
    EXPECT_EQ(TreeListing(dir / "box"), std::set<std::string>{"report.zor5"});
}

struct FileErrorCase {
    const char* name;
    std::vector<std::string> args;   // after the key
    std::vector<const char*> shown;  // what the message must hold
};

class CliFileError : public CliTest, public ::testing::WithParamInterface<FileErrorCase> {};

TEST_P(CliFileError, EndsWithStatus3AndTheSystemsReasonAndPath) {
    Make("report.dat", PatternBytes(1000));
    Make("blocked/Ш Файлы", "a file where the drop folder would go");
    Make("blocked/report.dat", PatternBytes(1000));
    const auto before = TreeListing(dir.path());

    const CliResult r = RunKeyed("encrypt", GetParam().args);
    EXPECT_EQ(r.status, 3);
    for (const char* text : GetParam().shown)
        EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
    EXPECT_EQ(r.err.find(".kelmora-cli"), std::string::npos)
        << "the user never named that file: " << r.err;
    EXPECT_EQ(TreeListing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    , CliFileError,
    ::testing::Values(
        FileErrorCase{
            "OutputFolderMissing",
            {"-o", "missing/out.zor5", "report.dat"},
            {"Не удаётся создать файл", "\"missing/out.zor5\"", "Нет такого файла или папки"}},
        // The file system refuses the file itself, not its folder: told by the name given.
        FileErrorCase{"OutputRefusedBySystem",
                      {"-o", "/proc/kelmora-out.zor5", "report.dat"},
                      {"Не удаётся создать файл", "\"/proc/kelmora-out.zor5\""}},
        FileErrorCase{
            "InputMissing", {"nothing.dat"}, {"\"nothing.dat\"", "Нет такого файла или папки"}},
        FileErrorCase{"DropFolderBlockedByAFile",
                      {"blocked/report.dat"},
                      {"Не удаётся создать папку", "\"blocked/Ш Файлы\"", "Такое имя уже есть"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmora::testing
