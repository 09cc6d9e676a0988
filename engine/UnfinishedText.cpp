/*
 * Turns the Removed and Partial lists of an Outcome into the Russian lines shown to the user, in
 * list order, with each path quoted.
 */
#include "UnfinishedText.h"

#include "files/FileNames.h"

namespace kelmora {

namespace {

std::u16string Quoted(const std::filesystem::path& path) {
    return u"\"" + PathToUtf16(path) + u"\"";
}

}  // namespace

std::u16string StoppedFileText(const Outcome& outcome) {
    // Two removed files, or none, take the general form even when nothing is left.
    if (outcome.Partial.empty() && outcome.Removed.size() == 1) {
        return u"Процесс прерван. Незавершённый файл удалён: " + Quoted(outcome.Removed.front());
    }
    return u"Процесс прерван. Удалите файл" + UnfinishedLines(outcome);
}

std::u16string RemovedLines(const Outcome& outcome) {
    std::u16string text;
    for (const std::filesystem::path& path : outcome.Removed)
        text += u"\r\nНезавершённый файл удалён: " + Quoted(path);
    return text;
}

std::u16string UnfinishedLines(const Outcome& outcome) {
    // Removed outputs come first, then what is left.
    std::u16string text = RemovedLines(outcome);
    for (const std::filesystem::path& path : outcome.Partial)
        text += u"\r\nНе завершено: " + Quoted(path);
    return text;
}

}  // namespace kelmora
