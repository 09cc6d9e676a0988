#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Outcome.h"

namespace kelmora {

// The command line's own words, beside the window's: it names options where the window
// names check boxes.

// The key is asked twice for an encryption; two different entries write nothing.
inline constexpr std::u16string_view kKeyAgainPrompt = u"Ключ ещё раз: ";
inline constexpr std::u16string_view kKeysDifferText =
    u"Ключи не совпадают: ничего не записано. Наберите ключ ещё раз.";

// The help or the version did not all reach standard output (a full disk, a closed pipe).
inline constexpr std::u16string_view kStandardOutputFailedText =
    u"Ошибка записи в стандартный вывод: текст выведен не полностью.";

// The command line calls the key "ключ" everywhere (its prompt, --help, the manual), where
// the window's heading says "КОД".
inline constexpr std::u16string_view kCliNoKeyText = u"Нет ключа";

// A refusal in the command line's words: a wrong key cannot be told from a wrong strength,
// so its refusal names both; the others are the window's.
std::u16string CliRefusalText(const Refusal& refusal);

// A tree run that decrypted no file: the key or the strength opened none.
inline constexpr std::u16string_view kCliNothingOpenedText =
    u"Ни один файл не дешифрован: проверьте ключ и стойкость (--strength)";

// An encrypted file of `found`, which --form does not name.
std::u16string FormOptionText(FileForm found);

// "Нет кода" for a key file that holds no key, naming the file: it may be the wrong one.
std::u16string EmptyKeyFileText(const std::filesystem::path& keyFile);

// -o names a folder where a file's output is asked for.
std::u16string OutputIsAFolderText(const std::filesystem::path& output);

// The input is neither a file nor a folder (a FIFO, a device).
std::u16string NeitherFileNorFolderText(const std::filesystem::path& input);

// A stop of a stream run that left no file: its output went down a pipe, or the file that
// -o names (`exactOutput`) was not made yet.
std::u16string_view StreamStoppedText(bool exactOutput);

// The argument numbered `number` (from 1) holds a character that has no UTF-8 form (on
// Windows an unpaired surrogate, which a file name may hold): it is refused, never read as
// another name.
std::u16string UnreadableArgumentText(int number);

}  // namespace kelmora
