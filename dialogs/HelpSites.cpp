#include "dialogs/HelpSites.h"

#include <QSettings>
#include <QString>

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

// The address is handed to the desktop's "open": only a web page may come from the settings
// file, never a local file or a scheme that starts another program.
QUrl WebAddressOr(const QSettings& settings, const QString& key, const QUrl& fallback) {
    const QUrl url(settings.value(key).toString().trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https"_s && scheme != u"http"_s)) {
        return fallback;
    }
    return url;
}

}  // namespace

HelpSites DefaultHelpSites() {
    return {QUrl(u"https://kelmora.example.org/"_s),
            QUrl(u"https://kelmora.example.org/download/"_s)};
}

HelpSites ReadHelpSites() {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Kelmora"_s,
                             u"Kelmora"_s);
    const HelpSites defaults = DefaultHelpSites();
    return {WebAddressOr(settings, u"help/site1"_s, defaults.Site1),
            WebAddressOr(settings, u"help/site2"_s, defaults.Site2)};
}

}  // namespace kelmora
