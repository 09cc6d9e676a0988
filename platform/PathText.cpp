/*
 * Converts text between Qt's strings and the standard library's, for paths, plain UTF-16 and memo
 * text with its line breaks. The conversions return copies, so a result does not depend on its
 * source staying alive.
 */
#include "PathText.h"

#include <QFile>

namespace kelmora {

std::filesystem::path PathFromQString(const QString& text) {
#if defined(Q_OS_WIN)
    return std::filesystem::path(text.toStdWString());
#else
    // Here a path is bytes, so the name goes through Qt's file name encoding, and QStringFromPath
    // decodes it the same way.
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

QString QStringFromPath(const std::filesystem::path& path) {
#if defined(Q_OS_WIN)
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

QString QStringFromUtf16(std::u16string_view text) {
    // The length is passed along, so the view needs no terminating null.
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::u16string Utf16FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

std::u16string CrLfFromMemoText(const QString& text) {
    const auto isBreak = [](QChar c) {
        return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n';
    };
    // Sized once: a string that grows leaves copies of the key or note in freed memory.
    std::size_t length = static_cast<std::size_t>(text.size());
    // Each break grows from one unit to two: "a", break, "b" is 3 units and needs 4.
    for (QChar c : text) length += isBreak(c) ? 1 : 0;
    std::u16string out;
    out.reserve(length);
    for (QChar c : text) {
        if (isBreak(c)) {
            out += u"\r\n";
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

QString MemoTextFromCrLf(std::u16string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a full pair shrinks to one break; a lone CR, even as the last character, is copied
        // as it is.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out.append(u'\n');
            ++i;
        } else {
            out.append(QChar(text[i]));
        }
    }
    return out;
}

}  // namespace kelmora
