/*
 * Composes the text of a failed file operation from up to three lines joined by CR LF.
 * FileErrorText takes the first line from OpText, chosen by what was being done, then the quoted
 * path, then ReasonText's line, chosen by the errno value. The order matters to OmissionsText.cpp,
 * which cuts the reason out again as whatever follows the last CR LF.
 */
#include "FileErrorText.h"

#include <cerrno>

#include "TextParts.h"
#include "files/TextEncoding.h"

namespace kelmora {

namespace {

std::u16string OpText(FileOp op) {
    switch (op) {
        case FileOp::Open:
            return u"Не удаётся открыть файл";
        case FileOp::Create:
            return u"Не удаётся создать файл";
        case FileOp::Read:
            return u"Ошибка чтения файла";
        case FileOp::Write:
            return u"Ошибка записи в файл";
        case FileOp::Sync:
            return u"Не удаётся записать файл на диск";
        case FileOp::Close:
            return u"Ошибка при закрытии файла";
        case FileOp::MakeFolder:
            return u"Не удаётся создать папку";
        case FileOp::Remove:
            return u"Не удаётся удалить";
        case FileOp::List:
            return u"Не удаётся прочитать папку";
        case FileOp::Shrank:
            return u"Файл стал короче во время чтения";
        case FileOp::NotRegular:
            return u"Это не обычный файл, его нельзя затереть";
        case FileOp::NotReadable:
            return u"Это не обычный файл, его нельзя прочитать";
        case FileOp::ChangedWhileRead:
            return u"Файл изменился во время чтения";
        case FileOp::ShrankWhileWiped:
            return u"Файл стал короче во время затирания";
        case FileOp::NotAsWritten:
            return u"Затёртый файл читается с диска не так, как был записан: он не удалён";
        case FileOp::NoRoomToWipe:
            return u"Для затирания этого разрежённого файла на диске не хватит места, ничего не "
                   u"затёрто";
    }
    // Reached only by a value that none of the cases names, so the text still has a first line
    // above the path.
    return u"Ошибка файла";
}

// The common reasons in the program's language; the system's own words for the rest.
std::u16string ReasonText(int error, const std::string& systemReason) {
    // The number picks the wording and systemReason is used only in the default case, so a value
    // not listed here still shows its cause, in whatever language the system gave it.
    switch (error) {
        case ENOENT:
            return u"Нет такого файла или папки";
        case EACCES:
            return u"Доступ запрещён";
        case EPERM:
            return u"Операция не разрешена";
        case ENOSPC:
            return u"На диске нет места";
#ifdef EDQUOT
        // Standard C++ does not require EDQUOT in <cerrno>, so a platform without it builds
        // without this case.
        case EDQUOT:
            return u"Превышена дисковая квота";
#endif
        case EROFS:
            return u"Файловая система только для чтения";
        case ENAMETOOLONG:
            return u"Слишком длинное имя";
        case EIO:
            return u"Ошибка ввода-вывода";
        case EBUSY:
            return u"Файл или устройство занято";
        case ETXTBSY:  // Windows: another program's share mode or lock keeps this one out
            return u"Файл занят другой программой";
        case EEXIST:
            return u"Такое имя уже есть";
        case ENOTDIR:
            return u"Это не папка";
        case EISDIR:
            return u"Это папка";
        case ENOTEMPTY:
            return u"Папка не пуста";
        default:
            return Utf8ToUtf16(systemReason);
    }
}

}  // namespace

std::u16string FileErrorText(const FileError& error) {
    std::u16string text = OpText(error.Op());
    text += u"\r\n";
    text += Quoted(error.Path());
    // An empty reason drops both the line and its CR LF, even when Error() holds a number listed
    // in ReasonText; the text then ends with the path.
    if (!error.SystemReason().empty()) {
        text += u"\r\n";
        text += ReasonText(error.Error(), error.SystemReason());
    }
    return text;
}

}  // namespace kelmora
