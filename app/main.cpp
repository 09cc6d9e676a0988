// Kelmora: the window program. It takes nothing on its command line.
#include <QApplication>

#include "mainwindow/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/KeepAwake.h"
#include "platform/KeyState.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmora"));
    QApplication::setOrganizationName(QStringLiteral("Kelmora"));

    kelmora::TDesktopDialogs dialogs;
    kelmora::TApplicationKeyState keys;
    kelmora::TDesktopKeepAwake keepAwake;
    kelmora::TForm1 window({dialogs, keys, keepAwake, {}});
    window.show();
    return app.exec();
}
