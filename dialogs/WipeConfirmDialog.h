#pragma once

#include <QDialog>

#include "commands/CommandFrame.h"

class QButtonGroup;
class QLabel;

namespace kelmora {

class AnswerPanel;

// The wipe confirmation "Подтверждение удаления файла" / "... папки": the question, the
// number of overwrite passes (2 to 10) and the answers "Да" and "Нет". A pass button takes
// effect at once and is part of the answer, whatever the answer. Every way of closing other
// than "Да" is no, and every way of closing destroys the dialog: Ask makes one per question
// and shows it modally.
class WipeConfirmDialog : public QDialog {
    Q_OBJECT

  public:
    // Shows the question modally over `owner` and returns its answer.
    static WipeAnswer Ask(const WipeQuestion& question, QWidget* owner);

    // The answer is written into `answer` as the user gives it.
    WipeConfirmDialog(const WipeQuestion& question, WipeAnswer& answer, QWidget* owner);

  public Q_SLOTS:
    void YesClicked();
    void NoClicked();

  protected:
    // As it shows: title, question, no answer yet, the button of the current pass count.
    void showEvent(QShowEvent* event) override;
    // Neither Enter nor Esc answers: there is no default and no cancel button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const WipeQuestion asked_;
    WipeAnswer& answer_;
    QLabel* question_;
    QButtonGroup* passButtons_;  // id: the pass count
    AnswerPanel* yesPanel_;
    AnswerPanel* noPanel_;
};

}  // namespace kelmora
