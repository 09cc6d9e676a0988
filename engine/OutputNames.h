#pragma once

#include <filesystem>
#include <string>

#include "fileforms/FileForm.h"

namespace kelmora {

// What outputs are called, the same for the window and the command line; the folders a drop
// makes are named in texts/ProgramFileNames.h.

// The extension of an encrypted file of the binary form while the format option is on.
inline constexpr char kEncryptedExtension[] = ".zor5";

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

// The absolute, lexically normal form without a trailing separator, so that names compare
// part for part and "." names the folder it is.
std::filesystem::path TidyFolderPath(const std::filesystem::path& path);

// True when a new tree under `outputParent` would grow inside the tree `source`: by name,
// once links are resolved, or by the folders' identity (letter case on a volume that
// ignores it, a bind mount). Whole parts compare: /data2 does not lie in /data.
bool OutputLiesInSource(const std::filesystem::path& outputParent,
                        const std::filesystem::path& source);

}  // namespace kelmora
