#pragma once

#include <QDialog>

#include "commands/RunState.h"

class QLabel;

namespace kelmora {

class AnswerPanel;

// The notepad's question on closing changed text: "Да" saves, "Нет" closes without saving;
// every other way of closing it ("Отмена", the close box, Alt+F4) answers Cancel. There is no
// default or cancel button: Enter and Esc give no answer. Every way of closing destroys the
// dialog: Ask makes one per question and shows it modally.
class SaveChangesDialog : public QDialog {
    Q_OBJECT

  public:
    // Shows the question modally over `owner` and returns its answer.
    static SaveChangesAnswer Ask(QWidget* owner);

    // The answer is written into `answer` as the user gives it.
    SaveChangesDialog(SaveChangesAnswer& answer, QWidget* owner);

  public Q_SLOTS:
    void YesClicked();
    void NoClicked();
    void CancelClicked();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    SaveChangesAnswer& answer_;
    QLabel* changedLine_;
    QLabel* questionLine_;
    AnswerPanel* yesPanel_;
    AnswerPanel* noPanel_;
    AnswerPanel* cancelPanel_;
};

}  // namespace kelmora
