/*
 * Words a run's omissions for the user in Russian, one paragraph for each of four counts that is
 * above zero, and returns an empty string when all four are zero. Folders not made and entries
 * passed over get no paragraph here, so an empty result does not mean that Omissions::Any() is
 * false.
 */
#include "OmissionsText.h"

#include "files/FileNames.h"

namespace kelmora {

namespace {

std::u16string Decimal(std::int32_t n) {
    const std::string digits = std::to_string(n);
    // Digits and a minus sign are ASCII, so widening each char gives the right UTF-16 unit.
    return std::u16string(digits.begin(), digits.end());
}

void AddLine(std::u16string& text, const std::u16string& line) {
    // The break goes in front of every paragraph but the first, so the text never starts or ends
    // with one.
    if (!text.empty()) text += u"\r\n";
    text += line;
}

std::u16string Quoted(const std::optional<std::filesystem::path>& path) {
    return path ? u"\r\n\"" + PathToUtf16(*path) + u"\"" : u"";
}

}  // namespace

std::u16string OmissionsText(const Omissions& leftOut, bool singleFile) {
    std::u16string text;
    if (leftOut.Unreadable > 0) {
        AddLine(text, u"Не удалось прочитать папок: " + Decimal(leftOut.Unreadable) +
                          u", их файлы не обработаны. Первая:" + Quoted(leftOut.FirstUnreadable));
    }
    if (leftOut.MountPoints > 0) {
        AddLine(text, u"Подключённых файловых систем не тронуто: " + Decimal(leftOut.MountPoints) +
                          u", папки с ними не удалены. Первая:" + Quoted(leftOut.FirstMountPoint));
    }
    if (leftOut.SharedKept > 0) {
        // For a single file the count would say nothing, so only the tree wording carries it.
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
