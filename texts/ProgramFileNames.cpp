/*
 * Composes the paths for dropped files, dropped trees and the last note from a parent folder and a
 * fixed name; nothing is created on disk here.
 */
#include "ProgramFileNames.h"

#include <string>

#include "files/FileNames.h"

namespace kelmora {

std::filesystem::path DroppedFileOutputFolder(const std::filesystem::path& input, FileForm form,
                                              bool encrypt) {
    std::u16string name = encrypt ? u"Ш" : u"Д";
    // Binary adds no letters; encrypting to Digits builds "Ш", then "ШЦТ", then "ШЦТ Файлы".
    if (form == FileForm::Text) name += u"Т";
    if (form == FileForm::Digits) name += u"ЦТ";
    return input.parent_path() / Utf16ToPath(name + u" Файлы");
}

std::filesystem::path DroppedTreeParent(const std::filesystem::path& source, bool encrypt) {
    return source.parent_path() / Utf16ToPath(encrypt ? u"Ш Папка" : u"Д Папка");
}

std::filesystem::path LastNoteFilePath(const std::filesystem::path& startDir) {
    return startDir / Utf16ToPath(u"Блокнот2.ini");
}

}  // namespace kelmora
