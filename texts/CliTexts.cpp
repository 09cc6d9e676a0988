#include "CliTexts.h"

#include "TextParts.h"

namespace kelmora {

std::u16string FormOptionText(FileForm found) {
    const char16_t* name = found == FileForm::Text     ? u"text"
                           : found == FileForm::Digits ? u"digits"
                                                       : u"binary";
    return u"Этот файл зашифрован в другом виде: укажите --form " + std::u16string(name) + u".";
}

std::u16string OutputIsAFolderText(const std::filesystem::path& output) {
    return u"Это папка, а не файл: " + Quoted(output) +
           u"\r\n-o для файла называет сам файл результата.";
}

std::u16string NeitherFileNorFolderText(const std::filesystem::path& input) {
    return u"Это не обычный файл и не папка:\r\n" + Quoted(input);
}

}  // namespace kelmora
