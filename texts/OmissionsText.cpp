#include "OmissionsText.h"

#include "TextParts.h"

namespace kelmora {

namespace {

// The first place of a kind on a line of its own.
std::u16string FirstPlace(const std::optional<std::filesystem::path>& path) {
    return path ? u"\r\n" + Quoted(*path) : u"";
}

}  // namespace

std::u16string OmissionsText(const Omissions& leftOut, bool singleFile) {
    std::u16string text;
    if (leftOut.Unreadable > 0) {
        AddLine(text, u"Не удалось прочитать папок: " + Decimal(leftOut.Unreadable) +
                          u", их файлы не обработаны. Первая:" +
                          FirstPlace(leftOut.FirstUnreadable));
    }
    if (leftOut.MountPoints > 0) {
        AddLine(text, u"Подключённых файловых систем не тронуто: " + Decimal(leftOut.MountPoints) +
                          u", папки с ними не удалены. Первая:" +
                          FirstPlace(leftOut.FirstMountPoint));
    }
    if (leftOut.SharedKept > 0) {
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
        AddLine(text, u"Скрытых файлов и папок не зашифровано: " + Decimal(leftOut.Hidden));
    }
    return text;
}

}  // namespace kelmora
