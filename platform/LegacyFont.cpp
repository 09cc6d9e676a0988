#include "LegacyFont.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kelmora {

QFont LegacyFont(int pixelHeight, bool bold) {
    QFont font;
    // Liberation Sans keeps the narrow widths the layout was drawn for; DejaVu Sans is wider.
    font.setFamilies({u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Liberation Sans"_s,
                      u"Arial"_s, u"DejaVu Sans"_s, u"Sans Serif"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace kelmora
