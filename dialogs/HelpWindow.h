#pragma once

#include <QDialog>
#include <functional>

#include "dialogs/HelpSites.h"

class QPlainTextEdit;
class QPushButton;
class QUrl;

namespace kelmora {

// Asks the desktop to open a web address; the result is not examined.
using UrlOpener = std::function<void(const QUrl&)>;

// The desktop's own "open" (QDesktopServices::openUrl).
UrlOpener DesktopUrlOpener();

// The help window "Справка": the user guide in a read-only memo, a button that closes the
// window and two that open the program's web sites. Every way of closing it destroys it, so
// each opening shows a fresh window.
class HelpWindow : public QDialog {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* owner = nullptr, UrlOpener openUrl = DesktopUrlOpener());

  public Q_SLOTS:
    void CloseClicked();
    void FirstSiteClicked();
    void SecondSiteClicked();

  private:
    UrlOpener openUrl_;
    HelpSites sites_;
    QPlainTextEdit* guideText_;
    QPushButton* closeButton_;
    QPushButton* firstSiteButton_;
    QPushButton* secondSiteButton_;
};

}  // namespace kelmora
