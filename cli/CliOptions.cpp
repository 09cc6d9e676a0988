/*
 * Turns the argument list into a CliOptions, or throws a UsageError that says what is wrong. The
 * first argument picks the command; each later one is either collected as a path or looked up in a
 * table, checked against the command and stored by Apply. Rules that involve several options or
 * the inputs wait until everything has been read, because options and paths may come in any order.
 * The file system is not consulted, so whether an input is a file or a folder is left to the run.
 */
#include "CliOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "files/FileNames.h"

namespace kelmora::cli {

namespace {

// Spellings of the same option share one id, so Apply handles "-o" and "--output" in a single
// case.
enum class OptionId {
    Strength,
    Form,
    KeepExtension,
    Hidden,
    Jobs,
    Output,
    Passes,
    Yes,
    Verify,
    Quiet,
    KeyFile,
    KeyStdin,
    Help,
    Version
};

// One accepted spelling of an option. The parser uses takesValue to decide whether the next
// argument is consumed, so a wrong flag here would shift the reading of all that follows.
struct OptionSpec {
    std::string_view name;
    OptionId id;
    bool takesValue;
    bool encrypt, decrypt, wipe;  // the subcommands it belongs to
};

// A new option needs a row here, a case in Apply and a line in UsageText, and the array size has
// to grow with it. Wipe takes no output and no key options, so for it Output stays empty and Key
// keeps its default.
constexpr std::array<OptionSpec, 18> kOptions{{
    {"--strength", OptionId::Strength, true, true, true, false},
    {"--form", OptionId::Form, true, true, true, false},
    {"--keep-extension", OptionId::KeepExtension, false, true, false, false},
    {"--hidden", OptionId::Hidden, false, true, false, false},
    {"--jobs", OptionId::Jobs, true, true, true, false},
    {"-o", OptionId::Output, true, true, true, false},
    {"--output", OptionId::Output, true, true, true, false},
    {"--key-file", OptionId::KeyFile, true, true, true, false},
    {"--key-stdin", OptionId::KeyStdin, false, true, true, false},
    {"--passes", OptionId::Passes, true, false, false, true},
    {"--yes", OptionId::Yes, false, false, false, true},
    {"--verify", OptionId::Verify, false, false, false, true},
    {"--quiet", OptionId::Quiet, false, true, true, true},
    {"-q", OptionId::Quiet, false, true, true, true},
    {"--help", OptionId::Help, false, true, true, true},
    {"-h", OptionId::Help, false, true, true, true},
    {"--version", OptionId::Version, false, true, true, true},
    {"-V", OptionId::Version, false, true, true, true},
}};

// The same words that ParseCliOptions accepts as commands, for use in its messages.
std::string_view CommandName(CliCommand command) {
    switch (command) {
        case CliCommand::Encrypt:
            return "encrypt";
        case CliCommand::Decrypt:
            return "decrypt";
        case CliCommand::Wipe:
            return "wipe";
    }
    return "";
}

bool BelongsTo(const OptionSpec& spec, CliCommand command) {
    switch (command) {
        case CliCommand::Encrypt:
            return spec.encrypt;
        case CliCommand::Decrypt:
            return spec.decrypt;
        case CliCommand::Wipe:
            return spec.wipe;
    }
    return false;
}

// A whole number from a closed list of allowed spellings: "05" or "5x" are not numbers here.
std::optional<int> NumberAmong(std::string_view text, std::initializer_list<int> allowed) {
    // Comparing the text with each number's own spelling needs no parsing, so an empty value, "+5"
    // or a huge number simply matches nothing.
    for (int n : allowed) {
        if (text == std::to_string(n)) return n;
    }
    return std::nullopt;
}

// Stores one option that is already known to fit the command. For an option without a value, value
// is empty. The name is the spelling the user typed, so that a message can repeat it. When a
// valued option is given twice the last one wins: "--jobs 2 --jobs 4" leaves 4.
void Apply(CliOptions& options, OptionId id, std::string_view name, const std::string& value) {
    switch (id) {
        case OptionId::Strength: {
            const auto n = NumberAmong(value, {0, 1, 2, 3, 4, 5});
            if (!n)
                throw UsageError("--strength: ожидается число от 0 до 5, получено \"" + value +
                                 "\"");
            options.Strength = *n;
            break;
        }
        case OptionId::Form:
            if (value == "binary")
                options.Form = CliForm::Binary;
            else if (value == "text")
                options.Form = CliForm::Text;
            else if (value == "digits")
                options.Form = CliForm::Digits;
            else
                throw UsageError("--form: ожидается binary, text или digits, получено \"" + value +
                                 "\"");
            // Set for "--form binary" too, although that equals the default. The run needs the
            // difference: a named form is refused for a folder, and in decryption it keeps the
            // form from being detected from the input.
            options.FormGiven = true;
            break;
        case OptionId::KeepExtension:
            options.KeepExtension = true;
            break;
        case OptionId::Hidden:
            options.IncludeHidden = true;
            break;
        case OptionId::Jobs: {
            // Stays 0 for anything that is not a short run of digits, so that bad text and numbers
            // out of range end in the same message below.
            int n = 0;
            // The checks keep std::stoi from throwing: an empty text or a letter never reaches it,
            // and three digits cannot overflow. Leading zeros pass here, unlike in NumberAmong:
            // "05" gives 5.
            const bool digits = !value.empty() && value.size() <= 3 &&
                                std::all_of(value.begin(), value.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
            if (digits) n = std::stoi(value);
            // An explicit 0 is refused, though 0 is the stored default for one job per core; that
            // choice is made by leaving the option out. "256" passes and "257" does not.
            if (n < 1 || n > 256)
                throw UsageError("--jobs: ожидается число от 1 до 256, получено \"" + value + "\"");
            options.Jobs = n;
            break;
        }
        case OptionId::Output:
            // Reached with "--output=" or with an empty argument after "-o".
            if (value.empty()) throw UsageError(std::string(name) + ": пустой путь");
            options.Output = PathFromUtf8(value);
            break;
        case OptionId::Passes: {
            const auto n = NumberAmong(value, {2, 4, 6, 8, 10});
            if (!n)
                throw UsageError("--passes: ожидается 2, 4, 6, 8 или 10, получено \"" + value +
                                 "\"");
            options.Passes = *n;
            break;
        }
        case OptionId::Yes:
            options.Yes = true;
            break;
        case OptionId::Verify:
            options.Verify = true;
            break;
        case OptionId::Quiet:
            options.Quiet = true;
            break;
        case OptionId::KeyFile:
            if (value.empty()) throw UsageError("--key-file: пустой путь");
            // The opposite check stands under KeyStdin, so the pair is refused in either order.
            // Repeating --key-file is allowed and keeps the last path.
            if (options.Key == KeySource::Stdin)
                throw UsageError("--key-file и --key-stdin вместе не применяются");
            options.Key = KeySource::File;
            options.KeyFile = PathFromUtf8(value);
            break;
        case OptionId::KeyStdin:
            if (options.Key == KeySource::File)
                throw UsageError("--key-file и --key-stdin вместе не применяются");
            options.Key = KeySource::Stdin;
            break;
        case OptionId::Help:
            // Parsing goes on after this, so a mistake later in the line is still reported instead
            // of the help.
            options.ShowHelp = true;
            break;
        case OptionId::Version:
            options.ShowVersion = true;
            break;
    }
}

// Standard input can be read once, and the data and the key cannot both come from it.
void CheckStreams(const CliOptions& options) {
    // Needs the complete list of inputs and the final Output and Key, so it is called last.
    const bool fromStream =
        std::any_of(options.Inputs.begin(), options.Inputs.end(), IsStandardStream);
    const bool toStream = options.Output && IsStandardStream(*options.Output);
    if (fromStream && options.Command == CliCommand::Wipe)
        throw UsageError("wipe: стандартный ввод не затирается, укажите файл или папку");
    // Counts all inputs, so "-" given twice is refused as well.
    if (fromStream && options.Inputs.size() > 1)
        throw UsageError("\"-\" (стандартный ввод) не указывается вместе с другими входами");
    if (fromStream && options.Key == KeySource::Stdin)
        throw UsageError("--key-stdin и \"-\": стандартный ввод один, укажите --key-file ФАЙЛ");
    if (toStream && options.Inputs.size() > 1)
        throw UsageError("-o -: в стандартный вывод идёт только один вход");
}

}  // namespace

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    if (args.empty()) throw UsageError("не указана команда");
    // The command has to come first; only the help and version options may stand in its place, and
    // then the rest of the line is not looked at.
    const std::string& first = args.front();
    if (first == "--help" || first == "-h") {
        options.ShowHelp = true;
        return options;
    }
    if (first == "--version" || first == "-V") {
        options.ShowVersion = true;
        return options;
    }
    if (first == "encrypt")
        options.Command = CliCommand::Encrypt;
    else if (first == "decrypt")
        options.Command = CliCommand::Decrypt;
    else if (first == "wipe")
        options.Command = CliCommand::Wipe;
    else
        throw UsageError("неизвестная команда \"" + first + "\"");

    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than two characters and so counts as a path, the standard stream.
        // An empty argument also lands here and is refused after the loop.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            // From here on an argument such as "-notes" is a path. A lone "-" still means the
            // standard stream, even after "--".
            optionsEnded = true;
            continue;
        }
        // "--name=value" or "--name value"; short options only as "-o value".
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first "=", so "--output=a=b" gives the value "a=b". A short option is not
        // split: "-o=x" is looked up whole and found unknown.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = std::string_view(arg).substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // Names must match in full; abbreviations such as "--str" are not accepted.
        const auto spec = std::find_if(kOptions.begin(), kOptions.end(),
                                       [&](const OptionSpec& s) { return s.name == name; });
        if (spec == kOptions.end())
            throw UsageError("неизвестный параметр \"" + std::string(name) + "\"");
        if (!BelongsTo(*spec, options.Command)) {
            throw UsageError("параметр " + std::string(name) + " не применяется к команде " +
                             std::string(CommandName(options.Command)));
        }
        std::string value;
        if (spec->takesValue) {
            // An empty inline value still counts as given, so "--jobs=" does not swallow the next
            // argument but fails in Apply.
            if (inlineValue) {
                value = *inlineValue;
            } else {
                if (i + 1 >= args.size())
                    throw UsageError("параметру " + std::string(name) + " нужно значение");
                // The next argument is taken whatever it looks like, which is what lets "-o -"
                // name standard output. In "--jobs --quiet" the second word becomes the value, and
                // Apply refuses it.
                value = args[++i];
            }
        } else if (inlineValue) {
            throw UsageError("параметр " + std::string(name) + " не принимает значения");
        }
        Apply(options, spec->id, name, value);
    }
    // Help and version need no input, so they leave before the paths are checked.
    if (options.ShowHelp || options.ShowVersion) return options;
    if (paths.empty()) throw UsageError("не указан файл или папка");
    for (const std::string& path : paths) {
        if (path.empty()) throw UsageError("пустой путь");
        options.Inputs.push_back(PathFromUtf8(path));
    }
    CheckStreams(options);
    return options;
}

bool IsStandardStream(const std::filesystem::path& path) {
    // Compares the path as written: "./-" is not equal to "-" and so names a real file of that
    // name.
    return path == "-";
}

std::string UsageText() {
    // The ranges and defaults are written out by hand: strength 5, binary form and 2 passes repeat
    // the initial values in CliOptions, and the limits repeat those in Apply. A change in either
    // place has to be made here too.
    return "Использование:\n"
           "  kelmora-cli encrypt [параметры] ФАЙЛ|ПАПКА|- ...\n"
           "  kelmora-cli decrypt [параметры] ФАЙЛ|ПАПКА|- ...\n"
           "  kelmora-cli wipe [--passes N] [--verify] [--yes] ФАЙЛ|ПАПКА ...\n"
           "  kelmora-cli --help | --version\n"
           "\n"
           "Без -o результат ложится рядом с исходным: \"Ш Файлы\", \"Д Файлы\", \"Ш Папка\", ...\n"
           "Несколько входов делаются каждый как один, ключ запрашивается один раз.\n"
           "\"-\" - стандартный ввод; его результат идёт в стандартный вывод.\n"
           "\n"
           "Параметры encrypt и decrypt:\n"
           "  --strength 0..5         стойкость (по умолчанию 5)\n"
           "  --form binary|text|digits  вид зашифрованного файла, только для файлов\n"
           "                          (по умолчанию binary)\n"
           "  --keep-extension        encrypt: сохранить расширение вместо .zor5\n"
           "  --hidden                encrypt папки: шифровать и скрытые файлы и папки\n"
           "  --jobs N                папка: файлов в работе одновременно (по умолчанию\n"
           "                          по числу ядер; 1 - строго по одному)\n"
           "  -o, --output ПУТЬ       файл: точный путь результата; папка: куда положить\n"
           "                          новую папку; несколько входов: существующая папка;\n"
           "                          \"-\" - стандартный вывод (не терминал)\n"
           "  --key-file ФАЙЛ         ключ из файла ключа\n"
           "  --key-stdin             ключ со стандартного ввода\n"
           "                          (иначе ключ запрашивается на терминале без эха)\n"
           "Параметры wipe:\n"
           "  --passes 2|4|6|8|10     число проходов затирания (по умолчанию 2)\n"
           "  --verify                прочитать каждый файл с диска после последнего\n"
           "                          прохода; не совпал - файл не удаляется (код 3)\n"
           "  --yes                   не спрашивать подтверждения\n"
           "Общие:\n"
           "  -q, --quiet             без индикатора хода и счётчиков\n"
           "  -h, --help              эта справка\n"
           "  -V, --version           версия программы\n"
           "\n"
           "Коды завершения: 0 готово, 1 отказ, 2 ошибка в командной строке,\n"
           "3 ошибка ввода-вывода, 4 готово, но не всё (пропущенное названо),\n"
           "130 прервано (Ctrl-C); у нескольких входов - худший из их кодов.\n";
}

}  // namespace kelmora::cli
