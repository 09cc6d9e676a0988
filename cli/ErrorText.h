#pragma once

#include <string_view>

namespace kelmora::cli {

// Writes a text of the program (UTF-16, CR LF line breaks) on standard error as UTF-8 with
// the platform's line breaks, and ends the line.
void PrintError(std::u16string_view text);
void PrintError(std::string_view utf8);

}  // namespace kelmora::cli
