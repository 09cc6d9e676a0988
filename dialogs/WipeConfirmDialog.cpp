#include "dialogs/WipeConfirmDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QTextOption>

#include "dialogs/AnswerPanel.h"
#include "platform/LegacyFont.h"
#include "platform/CentreOnScreen.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

const QColor kBackground(94, 253, 182);
const QColor kYesColour(255, 175, 55);
const QColor kNoColour(0, 255, 255);  // aqua
const QColor kNavy(0, 0, 128);

// The question: wraps between words, and inside a name too long for one line, so that the
// end of a long file name (its extension) is not cut off at the right edge.
class QuestionLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption option(alignment());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(QRectF(contentsRect()), text(), option);
    }
};

QRadioButton* MakePassButton(QWidget* parent, const QString& name, int passes, int left) {
    auto* button = new QRadioButton(QString::number(passes), parent);
    button->setObjectName(name);
    button->setGeometry(left, 96, 41, 17);
    button->setFont(LegacyFont(13));
    return button;
}

AnswerPanel* MakeAnswer(QWidget* parent, const QString& name, const QString& caption,
                         const QColor& colour, int left) {
    auto* panel = new AnswerPanel(caption, colour, parent);
    panel->setObjectName(name);
    panel->setGeometry(left, 128, 100, 30);
    panel->setFont(LegacyFont(16));
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    return panel;
}

}  // namespace

WipeAnswer WipeConfirmDialog::Ask(const WipeQuestion& question, QWidget* owner) {
    WipeAnswer answer{false, question.Passes};
    // The dialog frees itself when it closes.
    (new WipeConfirmDialog(question, answer, owner))->exec();
    return answer;
}

WipeConfirmDialog::WipeConfirmDialog(const WipeQuestion& question, WipeAnswer& answer, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      question_(question),
      answer_(answer) {
    setObjectName(u"Form4"_s);
    setWindowTitle(u"Подтверждение удаления файла"_s);
    // FormClose: every way of closing frees the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(515, 180);
    setFont(LegacyFont(11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    Label1 = new QuestionLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(24, 24, 465, 57);
    Label1->setFont(LegacyFont(16));
    Label1->setTextFormat(Qt::PlainText);  // a name is never markup
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, kNavy);
    Label1->setPalette(labelPalette);

    RadioButton1 = MakePassButton(this, u"RadioButton1"_s, 2, 112);
    RadioButton2 = MakePassButton(this, u"RadioButton2"_s, 4, 176);
    RadioButton3 = MakePassButton(this, u"RadioButton3"_s, 6, 240);
    RadioButton4 = MakePassButton(this, u"RadioButton4"_s, 8, 312);
    RadioButton5 = MakePassButton(this, u"RadioButton5"_s, 10, 376);
    Passes = new QButtonGroup(this);
    Passes->setExclusive(true);
    int passes = 2;
    for (QRadioButton* button :
         {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5}) {
        Passes->addButton(button, passes);
        passes += 2;
    }
    // RadioButton1Click ... RadioButton5Click: the count takes effect at once.
    connect(Passes, &QButtonGroup::idClicked, this,
            [this](int id) { answer_.Passes = id; });

    Panel1 = MakeAnswer(this, u"Panel1"_s, u"Да"_s, kYesColour, 208);
    Panel2 = MakeAnswer(this, u"Panel2"_s, u"Нет"_s, kNoColour, 376);
    connect(Panel1, &AnswerPanel::clicked, this, &WipeConfirmDialog::Panel1Click);
    connect(Panel2, &AnswerPanel::clicked, this, &WipeConfirmDialog::Panel2Click);

    // Centred on the screen rather than over the owner.
    CentreOnScreen(this, owner);
}

void WipeConfirmDialog::showEvent(QShowEvent* event) {
    setWindowTitle(question_.Folder ? u"Подтверждение удаления папки"_s
                                    : u"Подтверждение удаления файла"_s);
    // The question comes with CR LF line breaks.
    Label1->setText(QString::fromStdU16String(question_.Text).replace(u"\r\n"_s, u"\n"_s));
    answer_ = WipeAnswer{false, question_.Passes};
    if (QAbstractButton* button = Passes->button(question_.Passes)) button->setChecked(true);
    QDialog::showEvent(event);
}

void WipeConfirmDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WipeConfirmDialog::Panel1Click() {
    answer_.Confirmed = true;
    close();
}

void WipeConfirmDialog::Panel2Click() {
    close();
}

}  // namespace kelmora
