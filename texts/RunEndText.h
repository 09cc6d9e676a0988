#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmora {

// The words of a run's end that the window and the command line share.

inline constexpr std::u16string_view kNoKeyText = u"Нет кода";
inline constexpr std::u16string_view kDoneText = u"Всё! Готово";
inline constexpr std::u16string_view kFileWipedText = u"Файл удалён";
inline constexpr std::u16string_view kFolderWipedText = u"Папка удалена";
inline constexpr std::u16string_view kNothingToEncryptText = u"Шифровать нечего, нет файлов";
inline constexpr std::u16string_view kOutOfMemoryText = u"Недостаточно памяти для этой операции";

// What a stop leaves: "Процесс прерван. Удалите файл", or for a tree "... папки, файлы".
std::u16string_view StoppedText(bool tree);

// The two counter lines of a tree run: "Всего файлов  N", then "Зашифровано файлов  N" or
// "Дешифровано файлов  N".
std::u16string TotalCounterText(std::int32_t total);
std::u16string ProcessedCounterText(bool encrypted, std::int32_t processed);

// An error the program did not foresee, with the system's words (UTF-8): "Ошибка: ...".
std::u16string UnforeseenErrorText(std::string_view what);

}  // namespace kelmora
