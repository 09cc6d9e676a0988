/*
 * Builds the closing messages of a run as UTF-16 text. The one-file stop message appends the
 * shared list of unfinished outputs, removed paths before kept ones. Each list line opens with its
 * own CR LF, so the pieces join without a separator.
 */
#include "RunEndText.h"

#include "TextParts.h"
#include "files/TextEncoding.h"

namespace kelmora {

// The view points at a string literal, so it stays valid after the call.
std::u16string_view StoppedText(bool tree) {
    return tree ? u"Процесс прерван. Удалите папки, файлы" : u"Процесс прерван. Удалите файл";
}

std::u16string StoppedFileText(const std::vector<std::filesystem::path>& removed,
                               const std::vector<std::filesystem::path>& kept) {
    // One removed and none kept fits a single sentence; with both lists empty, only the request
    // below is returned.
    if (kept.empty() && removed.size() == 1) {
        return u"Процесс прерван. Незавершённый файл удалён: " + Quoted(removed.front());
    }
    return std::u16string(StoppedText(/*tree=*/false)) + UnfinishedLines(removed, kept);
}

std::u16string RemovedLines(const std::vector<std::filesystem::path>& removed) {
    std::u16string text;
    for (const std::filesystem::path& path : removed)
        text += u"\r\nНезавершённый файл удалён: " + Quoted(path);
    return text;
}

std::u16string UnfinishedLines(const std::vector<std::filesystem::path>& removed,
                               const std::vector<std::filesystem::path>& kept) {
    std::u16string text = RemovedLines(removed);
    for (const std::filesystem::path& path : kept) text += u"\r\nНе завершено: " + Quoted(path);
    return text;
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
