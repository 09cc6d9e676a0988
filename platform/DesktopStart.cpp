#include "DesktopStart.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include "platform/QtTextGaps.h"

using namespace Qt::StringLiterals;

namespace kelmora {

void PrepareTracelessDesktop() {
    // Qt keeps its dialogs' state in the user's native settings ("QtProject"); the program
    // keeps its own only in files it names. A folder below a device can never be made, not
    // even by root: whatever Qt stores there is dropped without a file being written.
    // (Windows keeps native settings in the registry, which this does not reach.)
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, u"/dev/null"_s);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

bool InstallRussianQtTexts(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const bool loaded =
        translator->load(QLocale(QLocale::Russian, QLocale::Russia), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new QtTextGaps(&app));
    return true;
}

void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(u"Kelmora"_s);
    QCoreApplication::setOrganizationName(u"Kelmora"_s);
    QGuiApplication::setDesktopFileName(u"kelmora"_s);
    QGuiApplication::setWindowIcon(ApplicationIcon());
}

QIcon ApplicationIcon() {
    return QIcon::fromTheme(u"kelmora"_s, QIcon(u":/kelmora/kelmora.svg"_s));
}

}  // namespace kelmora
