#pragma once

#include <QDialog>

#include "commands/RunState.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace kelmora {

class AnswerPanel;

// The wipe confirmation "Подтверждение удаления файла" / "... папки": the question of the
// run state, the number of overwrite passes (2 to 10) and the answers "Да" and "Нет". It
// meets the commands only through the run state: WipeQuestion and WipeFolder in,
// WipeConfirmed and WipePasses out. A pass button takes effect at once and stays for later
// wipes, whatever the answer. Every way of closing other than "Да" is no, and every way of
// closing destroys the dialog: the caller makes one per question and shows it modally.
class WipeConfirmDialog : public QDialog {
    Q_OBJECT

  public:
    WipeConfirmDialog(RunState& state, QWidget* owner);

  public Q_SLOTS:
    void Panel1Click();  // "Да"
    void Panel2Click();  // "Нет"

  protected:
    // FormShow: title, question, no answer yet, the button of the current pass count.
    void showEvent(QShowEvent* event) override;
    // Neither Enter nor Esc answers: there is no default and no cancel button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    RunState& State;
    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    AnswerPanel* Panel1;
    AnswerPanel* Panel2;
    QButtonGroup* Passes;
};

}  // namespace kelmora
