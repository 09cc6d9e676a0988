/*
 * Converts names between std::filesystem::path and UTF-16, and cuts or tests them. Windows paths
 * already hold UTF-16 units, while elsewhere their bytes are taken as UTF-8, so the conversions
 * branch at compile time. FileNameOf and ExtensionOf cut the path first and pass the piece through
 * PathToUtf16. NameLessLastCharacters cuts the native name instead, so the part it keeps is never
 * converted.
 */
#include "FileNames.h"

#include <algorithm>

#include "TextEncoding.h"

namespace kelmora {

std::u16string PathToUtf16(const std::filesystem::path& path) {
#if defined(_WIN32)
    return path.u16string();
#else
    return Utf8ToUtf16(path.native());
#endif
}

std::filesystem::path Utf16ToPath(std::u16string_view text) {
#if defined(_WIN32)
    return std::filesystem::path(std::u16string(text));
#else
    return std::filesystem::path(Utf16ToUtf8(text));
#endif
}

std::filesystem::path PathFromUtf8(std::string_view text) {
#if defined(_WIN32)
    return Utf16ToPath(Utf8ToUtf16(text));
#else
    return std::filesystem::path(std::string(text));
#endif
}

std::u16string FileNameOf(const std::filesystem::path& path) {
    return PathToUtf16(path.filename());
}

std::u16string ExtensionOf(const std::filesystem::path& path) {
    const std::u16string ext = PathToUtf16(path.filename().extension());
    // A name such as "notes." yields the extension ".", whose size of 1 must give an empty result;
    // ".txt" gives "txt".
    return ext.size() > 1 ? ext.substr(1) : std::u16string();
}

std::filesystem::path BaseNameOf(const std::filesystem::path& path) {
    // Drops the last extension alone: "a.tar.gz" becomes "a.tar".
    return path.filename().stem();
}

std::filesystem::path NameLessLastCharacters(const std::filesystem::path& path, std::size_t count) {
    const auto name = path.filename().native();
    std::size_t end = name.size();
#if defined(_WIN32)
    // Without the min, a count beyond the name's length would wrap the unsigned end.
    end -= std::min(count, end);
    // The high half of a pair whose low half went.
    if (end > 0 && name[end - 1] >= 0xD800 && name[end - 1] <= 0xDBFF) --end;
#else
    // Step back over whole UTF-8 sequences; one of four bytes is two UTF-16 units.
    for (std::size_t units = 0; units < count && end > 0;) {
        // For "a" and a four-byte character with count 1, end goes from 5 to 1 and units becomes
        // 2, leaving "a".
        --end;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
        units += static_cast<unsigned char>(name[end]) >= 0xF0 ? 2 : 1;
    }
#endif
    return std::filesystem::path(name.substr(0, end));
}

std::u16string AsciiLower(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower;
}

bool NameWindowsHolds(std::u16string_view name) {
    // Turning away the empty name here also keeps name.back() below defined.
    if (name.empty() || name == u"." || name == u"..") return false;
    for (const char16_t c : name) {
        if (c < u' ' || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos)
            return false;
    }
    if (name.back() == u'.' || name.back() == u' ') return false;
    // The part before the first dot, blanks at its end ignored, as Windows reads a device name.
    std::u16string stem = AsciiLower(name.substr(0, name.find(u'.')));
    while (!stem.empty() && stem.back() == u' ') stem.pop_back();
    // The whole stem must match: "aux.tar.gz" is refused, "console.txt" is not.
    for (const std::u16string_view device :
         {u"con", u"prn", u"aux", u"nul", u"conin$", u"conout$"}) {
        if (stem == device) return false;
    }
    // The size test lets "com" and "com10" pass, and keeps stem[3] in range.
    if (stem.size() == 4 && (stem.starts_with(u"com") || stem.starts_with(u"lpt"))) {
        const char16_t digit = stem[3];
        // 1-9, and the superscripts ¹ ² ³ that Windows also takes for device numbers.
        if ((digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
            digit == u'\u00B3')
            return false;
    }
    return true;
}

}  // namespace kelmora
