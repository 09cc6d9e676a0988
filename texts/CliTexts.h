#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Outcome.h"

namespace kelmora {

// The command line's own words, beside the window's: it names options where the window
// names check boxes, and it names what a run leaves unfinished.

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

// The lines after a stop's or a failure's message, one for each unfinished output.
std::u16string UnfinishedText(const std::filesystem::path& path);
// After a failure: an unfinished file removed, or one that could not be removed.
std::u16string UnfinishedRemovedText(const std::filesystem::path& path);
std::u16string UnfinishedKeptText(const std::filesystem::path& path);

}  // namespace kelmora
