#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelmora {

// Paths stay std::filesystem::path through the commands; these convert where a name is
// needed as UTF-16 code units (stored extensions, messages, the window).
std::u16string PathToUtf16(const std::filesystem::path& path);
std::filesystem::path Utf16ToPath(std::u16string_view text);
// A path from UTF-8 text (a command-line argument): its bytes as they are on POSIX; on
// Windows converted, where std::filesystem::path would read narrow text in the C library's
// code page.
std::filesystem::path PathFromUtf8(std::string_view text);

// The name without folder.
std::u16string FileNameOf(const std::filesystem::path& path);

// The extension without its dot, as the platform's file-name routines give it: none for a
// name without a dot, ending in a dot, or starting with its only dot.
std::u16string ExtensionOf(const std::filesystem::path& path);

// The name without folder and without extension.
std::filesystem::path BaseNameOf(const std::filesystem::path& path);

// The name less its last `count` UTF-16 code units, whatever they are: a character beyond
// U+FFFF counts two. A character that the count would cut in half goes whole.
std::filesystem::path NameLessLastCharacters(const std::filesystem::path& path, std::size_t count);

// False for a name that Windows programs cannot hold, though the file system below them
// would take it: one with a character < > : " / \ | ? * or below U+0020, one ending with a
// dot or a blank, and the device names (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9, LPT1-9 and
// their superscript digits), also with an extension after them ("con.txt"). A file so named could
// be made, but not opened, renamed or deleted by the user's other programs.
bool NameWindowsHolds(std::u16string_view name);

// ASCII lower case, enough for comparing extensions such as ".txt".
std::u16string AsciiLower(std::u16string_view text);

}  // namespace kelmora
