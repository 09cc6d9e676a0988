#pragma once

#include <string>
#include <string_view>

namespace kelmora::cli {

// A text of the program (UTF-16, CR LF line breaks) as UTF-8 for the terminal, with the
// platform's line breaks. Every other control character, which a file name may hold, is shown
// escaped (\t, \n, \r, \x1B ...): an escape sequence in a name never reaches the terminal.
std::string TerminalText(std::u16string_view text);

// Every message of the program begins with this, as those of the standard tools do.
inline constexpr std::u16string_view kMessagePrefix = u"kelmora-cli: ";

// Writes a message of the program on standard error, after kMessagePrefix, as TerminalText
// gives it, and ends the line.
void PrintError(std::u16string_view text);
// The same for UTF-8 text whose line breaks are single LFs.
void PrintError(std::string_view utf8);

// Writes a line that is no message of its own (the usage synopsis, the end of a line that
// a prompt left open) as it is.
void PrintLine(std::string_view utf8);

}  // namespace kelmora::cli
