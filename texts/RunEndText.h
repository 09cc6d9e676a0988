#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora {

// The words of a run's end that the window and the command line share.

inline constexpr std::u16string_view kNoKeyText = u"Нет кода";
inline constexpr std::u16string_view kDoneText = u"Всё! Готово";
inline constexpr std::u16string_view kFileWipedText = u"Файл удалён";
inline constexpr std::u16string_view kFolderWipedText = u"Папка удалена";
inline constexpr std::u16string_view kNothingToEncryptText = u"Шифровать нечего, нет файлов";
// A folder decryption that opened none of its files.
inline constexpr std::u16string_view kNoFileOpensText =
    u"С этим кодом и этой силой ни один файл папки не дешифруется: новая папка не создана.";
inline constexpr std::u16string_view kOutOfMemoryText = u"Недостаточно памяти для этой операции";

// What a stop leaves: "Процесс прерван. Удалите файл", or for a tree "... папки, файлы".
std::u16string_view StoppedText(bool tree);

// The end of a stopped one-file run that removed its output cut short: "Процесс прерван.
// Незавершённый файл удалён: " and its name; where it could not be removed (`kept`), the
// request to delete it and its name.
std::u16string StoppedFileText(const std::vector<std::filesystem::path>& removed,
                               const std::vector<std::filesystem::path>& kept);

// What a stopped or failed run did with its unfinished outputs, each on a line of its own
// after a CR LF: "Незавершённый файл удалён: " for an output removed, "Не завершено: " for
// what is left (a file that could not be removed, a new tree's top).
std::u16string UnfinishedLines(const std::vector<std::filesystem::path>& removed,
                               const std::vector<std::filesystem::path>& kept);
// Only the outputs removed: a tree run's end, whose message asks the user to look at the
// new tree.
std::u16string RemovedLines(const std::vector<std::filesystem::path>& removed);

// The two counter lines of a tree run: "Всего файлов  N", then "Зашифровано файлов  N" or
// "Дешифровано файлов  N".
std::u16string TotalCounterText(std::int32_t total);
std::u16string ProcessedCounterText(bool encrypted, std::int32_t processed);

// An error the program did not foresee, with the system's words (UTF-8): "Ошибка: ...".
std::u16string UnforeseenErrorText(std::string_view what);

}  // namespace kelmora
