#pragma once

#include <string>
#include <string_view>

namespace kelmora::cli {

// A text of the program (UTF-16, CR LF line breaks) as UTF-8 for the terminal, with the
// platform's line breaks. Every other control character, which a file name may hold, is shown
// escaped (\t, \n, \r, \x1B ...): an escape sequence in a name never reaches the terminal.
std::string TerminalText(std::u16string_view text);

// Writes a text of the program on standard error as TerminalText gives it, and ends the line.
void PrintError(std::u16string_view text);
// The same for UTF-8 text whose line breaks are single LFs.
void PrintError(std::string_view utf8);

}  // namespace kelmora::cli
