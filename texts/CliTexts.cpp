/*
 * Puts together the command line's error texts from fixed Russian wording plus a path, option name
 * or argument number, and hands refusals other than a wrong key on to RefusalText.
 */
#include "CliTexts.h"

#include <string>

#include "RefusalText.h"
#include "RunEndText.h"
#include "TextParts.h"
#include "files/TextEncoding.h"

namespace kelmora {

std::u16string CliRefusalText(const Refusal& refusal) {
    // Returns early, so a wrong key is told without refusal.Subject, which RefusalText would add
    // on a line below.
    if (refusal.Id == RefusalId::WrongKey)
        return u"С этим ключом файл не дешифруется: проверьте ключ и стойкость (--strength)";
    return RefusalText(refusal);
}

std::u16string FormOptionText(FileForm found) {
    // Binary is the fallback: a form other than Text or Digits reads "--form binary."
    const char16_t* name = found == FileForm::Text     ? u"text"
                           : found == FileForm::Digits ? u"digits"
                                                       : u"binary";
    return u"Этот файл зашифрован в другом виде: укажите --form " + std::u16string(name) + u".";
}

std::u16string EmptyKeyFileText(const std::filesystem::path& keyFile) {
    return std::u16string(kCliNoKeyText) + u"\r\n" + Quoted(keyFile);
}

std::u16string OutputIsAFolderText(const std::filesystem::path& output) {
    return u"Это папка, а не файл: " + Quoted(output) +
           u"\r\n-o для файла называет сам файл результата.";
}

std::u16string NeitherFileNorFolderText(const std::filesystem::path& input) {
    return u"Это не обычный файл и не папка:\r\n" + Quoted(input);
}

std::u16string_view StreamStoppedText(bool exactOutput) {
    return exactOutput ? u"Процесс прерван" : u"Процесс прерван. Вывод не завершён";
}

std::u16string UnreadableArgumentText(int number) {
    // The number reaches UTF-16 by way of std::to_string, so 3 begins the text as "аргумент 3".
    return u"аргумент " + Utf8ToUtf16(std::to_string(number)) +
           u" нельзя прочесть без искажения: в нём одиночный суррогат UTF-16 (так бывает в "
           u"имени файла); переименуйте файл или папку";
}

}  // namespace kelmora
