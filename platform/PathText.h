#pragma once

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace kelmora {

// Paths and texts between Qt and the commands, which keep paths as std::filesystem::path
// (bytes on Linux) and texts as UTF-16 code units.
std::filesystem::path PathFromQString(const QString& text);
QString QStringFromPath(const std::filesystem::path& path);
QString QStringFromUtf16(std::u16string_view text);
std::u16string Utf16FromQString(const QString& text);

// The memo's paragraph breaks and the commands' CR LF, converted at the boundary (give the
// document's raw text: the plain-text view turns no-break spaces into blanks).
std::u16string CrLfFromMemoText(const QString& text);
QString MemoTextFromCrLf(std::u16string_view text);

}  // namespace kelmora
