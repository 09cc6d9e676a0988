#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelmora {

// The question asked before a wipe: "Вы действительно хотите удалить файл" (or "папку"),
// a line break and the quoted name, the folder's own name also when the path ends in a
// separator.
std::u16string WipeQuestionText(bool folder, const std::filesystem::path& target);

// What a wipe cannot promise where the target's file system or device writes elsewhere (see
// OverwriteMayMiss): said with the question on the command line, at the end in the window.
inline constexpr std::u16string_view kOldBytesMayRemainText =
    u"На этом носителе старые данные могут остаться: SSD и флеш-память, файловые системы с "
    u"копированием при записи и снимками (btrfs, ZFS), overlay, tmpfs и сетевые диски пишут "
    u"новое в другое место.";

}  // namespace kelmora
