/*
 * Finds Russian wordings for a handful of Qt's own texts by scanning a constant table. Whatever
 * the table lacks yields a null QString, which Qt takes as no translation.
 */
#include "QtTextGaps.h"

#include <cstring>

namespace kelmora {

namespace {

struct Gap {
    const char* context;
    const char* source;
    const char16_t* russian;
};

// Russian windows write "ОК" in Cyrillic letters.
constexpr Gap kGaps[] = {
    {"QAbstractFileIconProvider", "Folder", u"Папка"},
    {"QAbstractFileIconProvider", "Drive", u"Диск"},
    {"QAbstractFileIconProvider", "Alias", u"Ссылка"},
    {"QAbstractFileIconProvider", "Unknown", u"Неизвестно"},
    {"QPlatformTheme", "OK", u"ОК"},
    {"QDialogButtonBox", "OK", u"ОК"},
    {"QColorDialog", "&HTML:", u"&Код цвета:"},
};

}  // namespace

QString QtTextGaps::translate(const char* context, const char* sourceText,
                              const char* /*disambiguation*/, int /*n*/) const {
    if (context == nullptr || sourceText == nullptr) return {};
    for (const Gap& gap : kGaps) {
        // Both strings must match exactly: "OK" is listed under two contexts, and the same text in
        // another context is left alone.
        if (std::strcmp(context, gap.context) == 0 && std::strcmp(sourceText, gap.source) == 0)
            return QString::fromUtf16(gap.russian);
    }
    return {};
}

}  // namespace kelmora
