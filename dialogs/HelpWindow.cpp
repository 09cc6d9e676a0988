#include "dialogs/HelpWindow.h"

#include <QDesktopServices>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <utility>

#include "dialogs/HelpText.h"
#include "platform/FixedDialog.h"
#include "platform/LegacyFont.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

const QColor kAqua(0, 255, 255);
constexpr QSize kDesignSize(575, 399);

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(LegacyFont(13));
    button->setCursor(Qt::PointingHandCursor);
    // Enter must not open a web site behind the user's back.
    button->setAutoDefault(false);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(palette);
    return button;
}

}  // namespace

UrlOpener DesktopUrlOpener() {
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

HelpWindow::HelpWindow(QWidget* owner, UrlOpener openUrl)
    : QDialog(owner, kFixedDialogFlags),
      openUrl_(openUrl ? std::move(openUrl) : DesktopUrlOpener()),
      sites_(ReadHelpSites()) {
    SetUpFixedDialog(this, {u"helpWindow"_s, u"Справка"_s, kDesignSize, kAqua}, owner);
    // On a screen too small for the design the window is cut to fit: the memo gives up the
    // room, and the buttons stay at the bottom, the close button at the right.
    const QSize cut = kDesignSize - size();

    // Created first, so first in the tab order and focused when the window opens.
    guideText_ = new QPlainTextEdit(this);
    guideText_->setObjectName(u"guideText"_s);
    guideText_->setGeometry(8, 8, 559 - cut.width(), 337 - cut.height());
    guideText_->setFont(LegacyFont(13));
    QPalette memoPalette = guideText_->palette();
    memoPalette.setColor(QPalette::Base, kAqua);
    memoPalette.setColor(QPalette::Text, Qt::black);
    guideText_->setPalette(memoPalette);
    guideText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    guideText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    guideText_->setReadOnly(true);
    guideText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    guideText_->setPlainText(HelpText(sites_).join(u'\n'));

    firstSiteButton_ = MakeButton(this, u"firstSiteButton"_s, u"Сайт программы"_s,
                                  QRect(96, 362 - cut.height(), 129, 25));
    secondSiteButton_ = MakeButton(this, u"secondSiteButton"_s, u"Сайт программы2"_s,
                                   QRect(272, 362 - cut.height(), 129, 25));
    closeButton_ = MakeButton(this, u"closeButton"_s, u"Закрыть"_s,
                              QRect(464 - cut.width(), 362 - cut.height(), 75, 25));
    connect(closeButton_, &QPushButton::clicked, this, &HelpWindow::CloseClicked);
    connect(firstSiteButton_, &QPushButton::clicked, this, &HelpWindow::FirstSiteClicked);
    connect(secondSiteButton_, &QPushButton::clicked, this, &HelpWindow::SecondSiteClicked);
}

void HelpWindow::CloseClicked() {
    close();
}

void HelpWindow::FirstSiteClicked() {
    openUrl_(sites_.Site1);
}

void HelpWindow::SecondSiteClicked() {
    openUrl_(sites_.Site2);
}

}  // namespace kelmora
