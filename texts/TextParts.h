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

// A path in double quotes, as every message shows one. Built by appending: `u"\"" + text`
// inlines an insert at the front in which GCC 12 at -O3 sees an overlap that cannot happen
// (-Wrestrict).
inline std::u16string Quoted(const std::filesystem::path& path) {
    const std::u16string name = PathToUtf16(path);
    std::u16string quoted;
    quoted.reserve(name.size() + 2);
    quoted.append(1, u'"').append(name).append(1, u'"');
    return quoted;
}

// Appends `line` to `text`, CR LF between them.
inline void AddLine(std::u16string& text, const std::u16string& line) {
    if (!text.empty()) text += u"\r\n";
    text += line;
}

}  // namespace kelmora
