#include "RunEndText.h"

#include "TextParts.h"
#include "files/TextEncoding.h"

namespace kelmora {

std::u16string_view StoppedText(bool tree) {
    return tree ? u"Процесс прерван. Удалите папки, файлы" : u"Процесс прерван. Удалите файл";
}

std::u16string TotalCounterText(std::int32_t total) {
    return u"Всего файлов  " + Decimal(total);
}

std::u16string ProcessedCounterText(bool encrypted, std::int32_t processed) {
    return (encrypted ? u"Зашифровано файлов  " : u"Дешифровано файлов  ") + Decimal(processed);
}

std::u16string UnforeseenErrorText(std::string_view what) {
    return u"Ошибка: " + Utf8ToUtf16(what);
}

}  // namespace kelmora
