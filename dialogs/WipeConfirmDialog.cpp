/*
 * Asks whether a file or folder is to be wiped and with how many overwrite passes. Ask keeps the
 * answer in a local variable and lends it to the dialog by reference; the click handlers write
 * into it while exec blocks, and Ask returns it afterwards. The answer starts as not confirmed and
 * only YesClicked changes that, so any other way out means no, though a pass count picked before
 * it still comes back.
 */
#include "dialogs/WipeConfirmDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QTextOption>

#include "dialogs/AnswerPanel.h"
#include "platform/FixedDialog.h"
#include "platform/LegacyFont.h"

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
    // QLabel's own drawing is bypassed: font, colour and alignment still count because they are
    // read here, while the wrapping comes from the option alone.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption option(alignment());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(QRectF(contentsRect()), text(), option);
    }
};

QRadioButton* MakePassButton(QWidget* parent, int passes, int left) {
    auto* button = new QRadioButton(QString::number(passes), parent);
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

WipeConfirmDialog::WipeConfirmDialog(const WipeQuestion& question, WipeAnswer& answer,
                                     QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), asked_(question), answer_(answer) {
    SetUpFixedDialog(
        this,
        {u"wipeConfirmDialog"_s, u"Подтверждение удаления файла"_s, QSize(515, 180), kBackground},
        owner);

    question_ = new QuestionLabel(this);
    question_->setObjectName(u"question"_s);
    question_->setGeometry(24, 24, 465, 57);
    question_->setFont(LegacyFont(16));
    question_->setTextFormat(Qt::PlainText);  // a name is never markup
    question_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    question_->setWordWrap(true);
    QPalette labelPalette = question_->palette();
    labelPalette.setColor(QPalette::WindowText, kNavy);
    question_->setPalette(labelPalette);

    passButtons_ = new QButtonGroup(this);
    passButtons_->setObjectName(u"passButtons"_s);
    passButtons_->setExclusive(true);
    // Pass count and left edge: {4, 176} makes the button "4" at x = 176.
    const std::pair<int, int> passes[] = {{2, 112}, {4, 176}, {6, 240}, {8, 312}, {10, 376}};
    for (const auto& [count, left] : passes) {
        // The count doubles as the button's id, so idClicked delivers the number of passes
        // directly and button(4) finds the button "4".
        passButtons_->addButton(MakePassButton(this, count, left), count);
    }
    // A pass button takes effect at once.
    connect(passButtons_, &QButtonGroup::idClicked, this, [this](int id) { answer_.Passes = id; });

    yesPanel_ = MakeAnswer(this, u"yesPanel"_s, u"Да"_s, kYesColour, 208);
    noPanel_ = MakeAnswer(this, u"noPanel"_s, u"Нет"_s, kNoColour, 376);
    connect(yesPanel_, &AnswerPanel::clicked, this, &WipeConfirmDialog::YesClicked);
    connect(noPanel_, &AnswerPanel::clicked, this, &WipeConfirmDialog::NoClicked);
}

void WipeConfirmDialog::showEvent(QShowEvent* event) {
    setWindowTitle(asked_.Folder ? u"Подтверждение удаления папки"_s
                                 : u"Подтверждение удаления файла"_s);
    // The question comes with CR LF line breaks.
    question_->setText(QString::fromStdU16String(asked_.Text).replace(u"\r\n"_s, u"\n"_s));
    // Assigns through the reference, so this resets the variable held by the caller, not a copy in
    // the dialog.
    answer_ = WipeAnswer{false, asked_.Passes};
    // For a count without a button, such as 3, button() gives null: none is checked and the answer
    // stays 3 until the user picks one. setChecked does not emit idClicked, so the answer is not
    // written again here.
    if (QAbstractButton* button = passButtons_->button(asked_.Passes)) button->setChecked(true);
    QDialog::showEvent(event);
}

void WipeConfirmDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject the dialog on Esc, so the key is swallowed here. Enter may go on to
    // QDialog, which clicks only a default push button, and this dialog has none.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WipeConfirmDialog::YesClicked() {
    // Set before close(), because closing ends the exec that Ask is waiting in.
    answer_.Confirmed = true;
    close();
}

void WipeConfirmDialog::NoClicked() {
    close();
}

}  // namespace kelmora
