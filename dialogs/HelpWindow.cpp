#include "dialogs/HelpWindow.h"

#include <QDesktopServices>
#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <utility>

#include "dialogs/HelpText.h"
#include "platform/LegacyFont.h"
#include "platform/CentreOnScreen.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

const QColor kAqua(0, 255, 255);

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
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      OpenUrl(openUrl ? std::move(openUrl) : DesktopUrlOpener()),
      Sites(ReadHelpSites()) {
    setObjectName(u"Form2"_s);
    setWindowTitle(u"Справка"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(575, 399);
    setFont(LegacyFont(11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kAqua);
    setPalette(palette);
    setAutoFillBackground(true);

    // Created first, so first in the tab order and focused when the window opens.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setGeometry(8, 8, 559, 337);
    Memo1->setFont(LegacyFont(13));
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, kAqua);
    memoPalette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(memoPalette);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setPlainText(HelpText(Sites).join(u'\n'));

    But2 = MakeButton(this, u"But2"_s, u"Сайт программы"_s, QRect(96, 362, 129, 25));
    But3 = MakeButton(this, u"But3"_s, u"Сайт программы2"_s, QRect(272, 362, 129, 25));
    but1 = MakeButton(this, u"but1"_s, u"Закрыть"_s, QRect(464, 362, 75, 25));
    connect(but1, &QPushButton::clicked, this, &HelpWindow::but1Click);
    connect(But2, &QPushButton::clicked, this, &HelpWindow::But2Click);
    connect(But3, &QPushButton::clicked, this, &HelpWindow::But3Click);

    // Centred on the screen rather than over the owner.
    CentreOnScreen(this, owner);
}

void HelpWindow::but1Click() {
    close();
}

void HelpWindow::But2Click() {
    OpenUrl(Sites.Site1);
}

void HelpWindow::But3Click() {
    OpenUrl(Sites.Site2);
}

}  // namespace kelmora
