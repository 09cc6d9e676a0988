#pragma once

#include <filesystem>
#include <string>

#include "fileforms/FileForm.h"

namespace kelmora {

// Where outputs go and what they are called, the same for the window and the command line.

// The extension of an encrypted file of the binary form while "Формат" is on.
inline constexpr char kEncryptedExtension[] = ".zor5";

// The folder beside `input` that takes the output of a dropped file: "Ш Файлы", "ШТ Файлы",
// "ШЦТ Файлы" for encryption, "Д Файлы", "ДТ Файлы", "ДЦТ Файлы" for decryption.
std::filesystem::path DroppedFileOutputFolder(const std::filesystem::path& input, FileForm form,
                                              bool encrypt);

// The name of an encrypted file: `stem` (the name chosen, without extension) with ".zor5"
// when `format` is on, otherwise the source's own extension byte for byte (a name need not
// be UTF-8, and a round trip through UTF-16 would change it); ".txt" for the text forms.
std::filesystem::path EncryptedFileName(std::filesystem::path stem,
                                        const std::filesystem::path& source, FileForm form,
                                        bool format);

// The name a decrypted file is proposed under, before the stored extension is added: the
// input's name without its extension, or for the text forms without its last four
// characters (".txt").
std::filesystem::path DecryptedBaseName(const std::filesystem::path& input, FileForm form);

// The name of a file of a tree run's new tree: the source's own, with ".zor5" in place of
// its extension when `format` is on.
std::filesystem::path TreeEncryptedName(const std::filesystem::path& name, bool format);

// The folder beside a dropped tree that takes its new tree: "Ш Папка" or "Д Папка".
std::filesystem::path DroppedTreeParent(const std::filesystem::path& source, bool encrypt);

// The refusal text for a dropped tree that would hold its own new tree ("Ш Папка" dropped).
std::u16string DroppedTreeInsideItselfText(bool encrypt);

// The absolute, lexically normal form without a trailing separator, so that names compare
// part for part and "." names the folder it is.
std::filesystem::path TidyFolderPath(const std::filesystem::path& path);

// True when a new tree under `outputParent` would grow inside the tree `source`: by name,
// once links are resolved, or by the folders' identity (letter case on a volume that
// ignores it, a bind mount). Whole parts compare: /data2 does not lie in /data.
bool OutputLiesInSource(const std::filesystem::path& outputParent,
                        const std::filesystem::path& source);

// The refusal text for an output name that is taken.
std::u16string OutputExistsText(FileForm form, bool encrypt);

}  // namespace kelmora
