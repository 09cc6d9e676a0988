#pragma once

#include <filesystem>
#include <string>

namespace kelmora {

// The question asked before a wipe: "Вы действительно хотите удалить файл" (or "папку"),
// a line break and the quoted name, the folder's own name also when the path ends in a
// separator.
std::u16string WipeQuestionText(bool folder, const std::filesystem::path& target);

}  // namespace kelmora
