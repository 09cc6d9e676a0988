#include "SaveChangesDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include "dialogs/AnswerPanel.h"
#include "platform/FixedDialog.h"
#include "platform/LegacyFont.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

const QColor kBackground(79, 255, 167);
const QColor kYesColour(0, 255, 255);  // aqua
const QColor kNoColour(255, 174, 94);
const QColor kCancelColour(117, 255, 255);

AnswerPanel* MakeAnswer(QWidget* parent, const QString& name, const QString& caption,
                        const QColor& colour, int left) {
    auto* panel = new AnswerPanel(caption, colour, parent);
    panel->setObjectName(name);
    panel->setGeometry(left, 104, 89, 25);
    panel->setFont(LegacyFont(16));
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    return panel;
}

QLabel* MakeLine(QWidget* parent, const QString& name, const QString& caption, int top, int width) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(32, top, width, 20);
    label->setFont(LegacyFont(16));
    return label;
}

}  // namespace

SaveChangesAnswer SaveChangesDialog::Ask(QWidget* owner) {
    SaveChangesAnswer answer = SaveChangesAnswer::None;
    // The dialog frees itself when it closes.
    (new SaveChangesDialog(answer, owner))->exec();
    return answer;
}

// Without a system menu: the title and the close box only.
SaveChangesDialog::SaveChangesDialog(SaveChangesAnswer& answer, QWidget* owner)
    : QDialog(owner, kFixedDialogFlags | Qt::CustomizeWindowHint), answer_(answer) {
    SetUpFixedDialog(this, {u"saveChangesDialog"_s, u"Блокнот"_s, QSize(389, 149), kBackground},
                     owner);

    changedLine_ = MakeLine(this, u"changedLine"_s, u"Текст был изменён."_s, 24, 149);
    questionLine_ = MakeLine(this, u"questionLine"_s, u"Сохранить изменения ?"_s, 56, 180);
    yesPanel_ = MakeAnswer(this, u"yesPanel"_s, u"Да"_s, kYesColour, 32);
    noPanel_ = MakeAnswer(this, u"noPanel"_s, u"Нет"_s, kNoColour, 152);
    cancelPanel_ = MakeAnswer(this, u"cancelPanel"_s, u"Отмена"_s, kCancelColour, 272);
    connect(yesPanel_, &AnswerPanel::clicked, this, &SaveChangesDialog::YesClicked);
    connect(noPanel_, &AnswerPanel::clicked, this, &SaveChangesDialog::NoClicked);
    connect(cancelPanel_, &AnswerPanel::clicked, this, &SaveChangesDialog::CancelClicked);
    // The dialog opens with the focus on itself, where Enter answers nothing; Tab then goes
    // to "Да", "Нет" and "Отмена".
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

void SaveChangesDialog::YesClicked() {
    answer_ = SaveChangesAnswer::Yes;
    close();
}

void SaveChangesDialog::NoClicked() {
    answer_ = SaveChangesAnswer::No;
    close();
}

void SaveChangesDialog::CancelClicked() {
    close();
}

void SaveChangesDialog::closeEvent(QCloseEvent* event) {
    if (answer_ == SaveChangesAnswer::None) answer_ = SaveChangesAnswer::Cancel;
    QDialog::closeEvent(event);
}

void SaveChangesDialog::keyPressEvent(QKeyEvent* event) {
    // No default and no cancel button: Esc would otherwise close the dialog without an
    // answer, and Enter would press a default button.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Enter:
        case Qt::Key_Return:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace kelmora
