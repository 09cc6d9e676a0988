#pragma once

#include <QUrl>

namespace kelmora {

// The two web addresses behind "Сайт программы" and "Сайт программы2".
struct HelpSites {
    QUrl Site1;
    QUrl Site2;
};

// Overridable settings: keys "help/site1" and "help/site2" of the user's Kelmora INI settings
// (organisation and application "Kelmora"); a missing or unusable value gives the default.
HelpSites ReadHelpSites();

// The addresses used when the settings name none.
HelpSites DefaultHelpSites();

}  // namespace kelmora
