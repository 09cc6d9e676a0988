#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "files/FileNames.h"

namespace kelmora {

// The pieces the sentences are made of.

// A count in decimal digits.
inline std::u16string Decimal(std::int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// A path in double quotes, as every message shows one.
inline std::u16string Quoted(const std::filesystem::path& path) {
    return u"\"" + PathToUtf16(path) + u"\"";
}

// Appends `line` to `text`, CR LF between them.
inline void AddLine(std::u16string& text, const std::u16string& line) {
    if (!text.empty()) text += u"\r\n";
    text += line;
}

}  // namespace kelmora
