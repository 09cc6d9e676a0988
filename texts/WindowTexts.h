#pragma once

#include <string_view>

namespace kelmora {

// The window's own words around its commands: the filters and prompts of its dialogs and
// the messages that only the window shows. Filters are "caption|pattern|caption|pattern"; a
// caption without a pattern stands alone.

inline constexpr std::u16string_view kAllFilesFilter = u"Все файлы";
inline constexpr std::u16string_view kTxtFilesFilter = u"Файлы txt";
inline constexpr std::u16string_view kZor5FilesFilter = u"Файлы zor5";
inline constexpr std::u16string_view kTextFilesOpenFilter =
    u"Текстовые файлы|*.txt|Текстовые файлы|*.TXT";
inline constexpr std::u16string_view kZor5FilesOpenFilter = u"Файлы.zor5|*.zor5";
inline constexpr std::u16string_view kAllFilesOpenFilter = u"Все файлы|*.*";
// The key file's dialogs.
inline constexpr std::u16string_view kKeyFileFilter = kTextFilesOpenFilter;

// The folder browsers' prompts.
inline constexpr std::u16string_view kChooseFolderPrompt = u"Выберите папку";
inline constexpr std::u16string_view kSaveFolderPrompt = u"Сохраните папку";
inline constexpr std::u16string_view kWipeFolderPrompt = u"Удалите папку";

// A new file's name is taken (a key file, a note); the double blank is the program's own.
inline constexpr std::u16string_view kNameTakenText =
    u"Файл с таким именем  уже существует. Замените имя файла";

// The message boxes' titles: what the message is about.
inline constexpr std::u16string_view kEncryptFileTitle = u"Шифрование файла";
inline constexpr std::u16string_view kDecryptFileTitle = u"Дешифрование файла";
inline constexpr std::u16string_view kEncryptFolderTitle = u"Шифрование папки";
inline constexpr std::u16string_view kDecryptFolderTitle = u"Дешифрование папки";
inline constexpr std::u16string_view kWipeFileTitle = u"Удаление файла";
inline constexpr std::u16string_view kWipeFolderTitle = u"Удаление папки";
inline constexpr std::u16string_view kKeyFileTitle = u"Файл ключа";
inline constexpr std::u16string_view kNotepadTitle = u"Блокнот";

// A drop of the other kind than the "Папка" option expects.
inline constexpr std::u16string_view kSwitchFolderOffText = u"Выключите флажок \"Папка\".";
inline constexpr std::u16string_view kSwitchFolderOnText = u"Включите флажок \"Папка\".";

}  // namespace kelmora
