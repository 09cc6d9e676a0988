#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelmora::testing {

// The message a file error shows: what failed, the path in quotes with the platform's
// separators, and the reason, the common ones in the program's words; no reason for 0.
std::u16string FileErrorText(std::u16string_view what, const std::filesystem::path& file,
                             int error);

}  // namespace kelmora::testing
