/*
 * Builds the question that names what a wipe would delete.
 */
#include "WipeQuestionText.h"

#include "files/FileNames.h"

namespace kelmora {

std::u16string WipeQuestionText(bool folder, const std::filesystem::path& target) {
    std::filesystem::path named = target;
    // "a/b/" has an empty filename, so its parent "a/b" supplies "b"; a bare root stays as it is.
    if (!named.has_filename() && named.has_relative_path()) named = named.parent_path();
    return std::u16string(folder ? u"Вы действительно хотите удалить папку"
                                 : u"Вы действительно хотите удалить файл") +
           u"\r\n\"" + FileNameOf(named) + u"\" ?";
}

}  // namespace kelmora
