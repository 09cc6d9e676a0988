/*
 * Tells what a run left out, either as a summary or entry by entry. OmissionsText adds a line only
 * for a kind whose count is above zero, in a fixed order, and where it shows a place takes it from
 * the matching First... field. LeftOutLine words a single entry. Both get the system's reason from
 * FileErrorText's finished text through ReasonOf, so a change to that text's line order changes
 * their output.
 */
#include "OmissionsText.h"

#include "FileErrorText.h"
#include "TextParts.h"

namespace kelmora {

namespace {

// The first place of a kind on a line of its own.
std::u16string FirstPlace(const std::optional<std::filesystem::path>& path) {
    return path ? u"\r\n" + Quoted(*path) : u"";
}

// The system's reason of an error, the last line of its text.
std::u16string ReasonOf(const FileError& error) {
    const std::u16string text = FileErrorText(error);
    // The search runs from the end because the path stands between the operation and the reason:
    // "Не удаётся прочитать папку", the path and "Доступ запрещён" give "Доступ запрещён". The 2
    // skips CR and LF.
    const std::size_t at = text.rfind(u"\r\n");
    return at == std::u16string::npos ? text : text.substr(at + 2);
}

// Why the first folder could not be read, on a line of its own, where the system said.
std::u16string FirstUnreadableReason(const Omissions& leftOut) {
    for (const LeftOutEntry& entry : leftOut.Entries) {
        if (entry.Reason != LeftOutReason::FolderUnreadable) continue;
        // Stops at the first unreadable folder even when it has no error: a later folder's reason
        // would stand under the wrong path. The path shown comes from FirstUnreadable, so Entries
        // must list that folder before other unreadable ones.
        return entry.Error ? u"\r\n" + ReasonOf(*entry.Error) : u"";
    }
    return u"";
}

}  // namespace

std::u16string OmissionsText(const Omissions& leftOut, bool singleFile) {
    std::u16string text;
    if (leftOut.Unreadable > 0) {
        AddLine(text, u"Не удалось прочитать папок: " + Decimal(leftOut.Unreadable) +
                          u", их файлы не обработаны. Первая:" +
                          FirstPlace(leftOut.FirstUnreadable) + FirstUnreadableReason(leftOut));
    }
    if (leftOut.FoldersNotMade > 0) {
        AddLine(text, u"Папок с именами, которые система не принимает: " +
                          Decimal(leftOut.FoldersNotMade) +
                          u". Они не созданы, их файлы не обработаны. Первая:" +
                          FirstPlace(leftOut.FirstFolderNotMade));
    }
    if (leftOut.MountPoints > 0) {
        AddLine(text, u"Подключённых файловых систем не тронуто: " + Decimal(leftOut.MountPoints) +
                          u", папки с ними не удалены. Первая:" +
                          FirstPlace(leftOut.FirstMountPoint));
    }
    if (leftOut.SharedKept > 0) {
        // With singleFile the count is not shown, as the run had one file; otherwise a count of 3
        // reads "(жёсткими ссылками): 3."
        AddLine(text, singleFile
                          ? std::u16string(u"У этого файла есть другие имена (жёсткие ссылки): "
                                           u"его содержимое не затёрто и осталось под ними, "
                                           u"удалено только это имя.")
                          : u"Файлов с другими именами (жёсткими ссылками): " +
                                Decimal(leftOut.SharedKept) +
                                u". Их содержимое не затёрто и осталось под другими именами, "
                                u"удалены только эти имена.");
    }
    if (leftOut.Hidden > 0) {
        // Told by its count alone; LeftOutLine is what names a hidden entry.
        AddLine(text, u"Скрытых файлов и папок не зашифровано: " + Decimal(leftOut.Hidden));
    }
    if (leftOut.PassedOver > 0) {
        AddLine(text, u"Пропущено файлов: " + Decimal(leftOut.PassedOver) + u". Первый:" +
                          FirstPlace(leftOut.FirstPassedOver));
    }
    return text;
}

std::u16string LeftOutLine(const LeftOutEntry& entry) {
    std::u16string why;
    switch (entry.Reason) {
        case LeftOutReason::Hidden:
            why = u"скрытый, не зашифрован";
            break;
        case LeftOutReason::Link:
            why = u"ссылка или особый файл, не открывается";
            break;
        case LeftOutReason::Empty:
            why = u"пустой файл, результат не создан";
            break;
        case LeftOutReason::NameTaken:
            why = u"результат другого файла уже носит это имя";
            break;
        case LeftOutReason::Unreadable:
            why = u"файл не прочитан";
            break;
        case LeftOutReason::NameNotHeld:
            why = u"система не принимает имя результата";
            break;
        case LeftOutReason::FolderUnreadable:
            why = u"папка не прочитана";
            break;
        case LeftOutReason::MountPoint:
            why = u"подключённая файловая система, не тронута";
            break;
        case LeftOutReason::FolderNotMade:
            why = u"система не принимает имя папки, её файлы не обработаны";
            break;
    }
    // An unreadable folder D that the system denied access to reads `Пропущено: "D": папка не
    // прочитана (Доступ запрещён)`; without entry.Error the brackets are left out.
    std::u16string line = u"Пропущено: \"" + PathToUtf16(entry.Path()) + u"\": " + why;
    if (entry.Error) line += u" (" + ReasonOf(*entry.Error) + u")";
    return line;
}

}  // namespace kelmora
