/*
 * Builds the text a file error is expected to show, for tests to compare with: what failed, the
 * quoted path and the reason, parted by CR LF. With "X", a/b and ENOENT it gives X, then "a/b"
 * with the platform's separators, then the Russian words for a missing file.
 */
#include "FileErrorText.h"

#include <cerrno>

#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"

namespace kelmora::testing {

namespace {

// The reasons a user sees in the program's words; the system's words for any other.
std::u16string ReasonShown(int error) {
    switch (error) {
        case ENOENT:
            return u"Нет такого файла или папки";
        case EACCES:
            return u"Доступ запрещён";
        case ENOSPC:
            return u"На диске нет места";
        case ENAMETOOLONG:
            return u"Слишком длинное имя";
        case EIO:
            return u"Ошибка ввода-вывода";
        case ENOTEMPTY:
            return u"Папка не пуста";
        case ENOTDIR:
            return u"Это не папка";
        case ETXTBSY:
            return u"Файл занят другой программой";
        default:
            return Utf8ToUtf16(ErrorReasonText(error));
    }
}

}  // namespace

std::u16string FileErrorText(std::u16string_view what, const std::filesystem::path& file,
                             int error) {
    std::u16string text = std::u16string(what) + u"\r\n\"" +
                          PathToUtf16(std::filesystem::path(file).make_preferred()) + u"\"";
    // Error 0 ends the text after the closing quote, with no empty line behind it.
    if (error != 0) text += u"\r\n" + ReasonShown(error);
    return text;
}

}  // namespace kelmora::testing
