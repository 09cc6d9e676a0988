#pragma once

#include <QStringList>

#include "dialogs/HelpSites.h"

namespace kelmora {

// The user guide of the help window, one entry per memo line (92 lines); the credits name
// the two web addresses given.
QStringList HelpText(const HelpSites& sites);

}  // namespace kelmora
