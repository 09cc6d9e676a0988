#include "LegacyFont.h"

#include <QStringList>

namespace kelmora {

QFont LegacyFont(int pixelHeight, bool bold) {
    QFont font;
    // Liberation Sans keeps the narrow widths the layout was drawn for; DejaVu Sans is wider.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace kelmora
