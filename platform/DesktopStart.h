#pragma once

class QCoreApplication;
class QIcon;

namespace kelmora {

// What the program sets up before its application object exists. Qt's own settings (the
// file dialogs' visited folders and history, the colour dialog's custom colours) are kept
// off the disk, and the standard dialogs are always Qt's own: a desktop's native dialogs
// keep lists of recently used files of their own. The program writes no file but those the
// user asked for and the notepad's settings.
void PrepareTracelessDesktop();

// Qt's own texts in Russian, as the program's are: the standard dialogs' buttons and
// labels, the edit boxes' context menus. They come from Qt's translations as the system
// installs them (Debian: qt6-translations-l10n); false when they are not there, and the
// texts stay English.
bool InstallRussianQtTexts(QCoreApplication& app);

// How the desktop knows the program's windows: the application name, which X11 gives every
// window as its WM_CLASS class (the desktop entry's StartupWMClass), the desktop entry's
// name (the Wayland application id), and the icon that every window shows.
void SetApplicationIdentity();

// The icon as installed in the icon theme ("kelmora"); where it is not installed (a build
// run from its folder), the drawing built into the program.
QIcon ApplicationIcon();

}  // namespace kelmora
