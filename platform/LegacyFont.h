#pragma once

#include <QFont>

namespace kelmora {

// The windows' base font, "MS Sans Serif", with a sans-serif fallback of the same pixel height.
QFont LegacyFont(int pixelHeight, bool bold = false);

}  // namespace kelmora
