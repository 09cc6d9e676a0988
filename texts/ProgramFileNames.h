#pragma once

#include <filesystem>

#include "fileforms/FileForm.h"

namespace kelmora {

// The folders and files the program names itself, in the user's language; the same for the
// window and the command line.

// The folder beside `input` that takes the output of a dropped file: "Ш Файлы", "ШТ Файлы",
// "ШЦТ Файлы" for encryption, "Д Файлы", "ДТ Файлы", "ДЦТ Файлы" for decryption.
std::filesystem::path DroppedFileOutputFolder(const std::filesystem::path& input, FileForm form,
                                              bool encrypt);

// The folder beside a dropped tree that takes its new tree: "Ш Папка" or "Д Папка".
std::filesystem::path DroppedTreeParent(const std::filesystem::path& source, bool encrypt);

// "Блокнот2.ini" in the start folder: the file that names the note saved last.
std::filesystem::path LastNoteFilePath(const std::filesystem::path& startDir);

}  // namespace kelmora
