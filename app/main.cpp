// Kelmora: the window program. It takes nothing on its command line but --help and --version.
#include <QApplication>

#include <cstdio>

#include "app/InfoOptions.h"
#include "mainwindow/MainWindow.h"
#include "platform/DesktopStart.h"
#include "platform/Dialogs.h"
#include "platform/KeepAwake.h"
#include "platform/KeyState.h"

int main(int argc, char* argv[]) {
    if (const auto info = kelmora::InfoRequested(argc, argv)) {
        std::fputs(info->c_str(), stdout);
        // fputs may leave the text in the buffer, so the flush brings out a failed write, such as
        // to a full disk, and the exit status reports it.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    kelmora::PrepareTracelessDesktop();
    QApplication app(argc, argv);
    kelmora::InstallRussianQtTexts(app);
    kelmora::SetApplicationIdentity();

    // Declared before the window so that they outlive it: locals are destroyed in reverse order.
    kelmora::DesktopDialogs dialogs;
    kelmora::ApplicationKeyState keys;
    kelmora::DesktopKeepAwake keepAwake;
    kelmora::MainWindow window({dialogs, keys, keepAwake, {}});
    window.show();
    return app.exec();
}
