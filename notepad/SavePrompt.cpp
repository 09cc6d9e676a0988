/*
 * Shows a fixed-size question window and turns the way it is closed into a value in the shared run
 * state. Clicks on the three panels go to slots that store Yes, No or nothing and then call
 * close(), and closeEvent turns a value that is still None into Cancel. SavePromptAnswer has to be
 * None before the dialog opens: the constructor does not set it, and closeEvent keeps any other
 * value it finds.
 */
#include "SavePrompt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include "dialogs/AnswerPanel.h"
#include "platform/LegacyFont.h"
#include "platform/CentreOnScreen.h"

namespace kelmora {

namespace {

const QColor kBackground(79, 255, 167);
const QColor kYesColour(0, 255, 255);  // aqua
const QColor kNoColour(255, 174, 94);
const QColor kCancelColour(117, 255, 255);

// The caller's lefts of 32, 152 and 272 with the width of 89 leave 31 pixels between panels: the
// first covers 32 to 120, the second starts at 152.
AnswerPanel* MakeAnswer(QWidget* parent, const char* name, const char16_t* caption,
                         const QColor& colour, int left) {
    auto* panel = new AnswerPanel(QString::fromUtf16(caption), colour, parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(left, 104, 89, 25);
    panel->setFont(LegacyFont(16));
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    return panel;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char16_t* caption, int top, int width) {
    auto* label = new QLabel(QString::fromUtf16(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(32, top, width, 20);
    label->setFont(LegacyFont(16));
    return label;
}

}  // namespace

SaveChangesDialog::SaveChangesDialog(RunState& state, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Блокнот"));
    // Closing destroys the object, so it has to be created with new. The answer outlives it
    // because it is kept in the run state.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(389, 149);
    setFont(LegacyFont(11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    Label1 = MakeLabel(this, "Label1", u"Текст был изменён.", 24, 149);
    Label2 = MakeLabel(this, "Label2", u"Сохранить изменения ?", 56, 180);
    Panel1 = MakeAnswer(this, "Panel1", u"Да", kYesColour, 32);
    Panel2 = MakeAnswer(this, "Panel2", u"Нет", kNoColour, 152);
    Panel3 = MakeAnswer(this, "Panel3", u"Отмена", kCancelColour, 272);
    connect(Panel1, &AnswerPanel::clicked, this, &SaveChangesDialog::Panel1Click);
    connect(Panel2, &AnswerPanel::clicked, this, &SaveChangesDialog::Panel2Click);
    connect(Panel3, &AnswerPanel::clicked, this, &SaveChangesDialog::Panel3Click);

    // Centred on the screen rather than over the owner.
    CentreOnScreen(this, owner);
}

void SaveChangesDialog::Panel1Click() {
    // Stored before close(), which runs closeEvent: with None still there, the answer would become
    // Cancel.
    state_.SavePromptAnswer = SaveChangesAnswer::Yes;
    close();
}

void SaveChangesDialog::Panel2Click() {
    state_.SavePromptAnswer = SaveChangesAnswer::No;
    close();
}

// Stores nothing itself and leaves the answer to closeEvent, just as the close box does.
void SaveChangesDialog::Panel3Click() {
    close();
}

void SaveChangesDialog::closeEvent(QCloseEvent* event) {
    // The test for None keeps the Yes or No that a slot stored just before closing.
    if (state_.SavePromptAnswer == SaveChangesAnswer::None) state_.SavePromptAnswer = SaveChangesAnswer::Cancel;
    QDialog::closeEvent(event);
}

void SaveChangesDialog::keyPressEvent(QKeyEvent* event) {
    // No default and no cancel button: Esc would otherwise close the dialog past FormClose,
    // and Enter would press a default button.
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
