#pragma once

#include <QDialog>

#include "commands/RunState.h"

class QLabel;

namespace kelmora {

class AnswerPanel;

// The notepad's question on closing changed text: "Да" saves, "Нет" closes without saving;
// every other way of closing it ("Отмена", the close box, Alt+F4) answers SaveChangesAnswer::Cancel. The
// answer goes to the run state's SavePromptAnswer. There is no default or cancel button:
// Enter and Esc give no answer. The dialog frees itself when it closes.
class SaveChangesDialog : public QDialog {
    Q_OBJECT
  public:
    SaveChangesDialog(RunState& state, QWidget* owner);

    QLabel* Label1;
    QLabel* Label2;
    AnswerPanel* Panel1;
    AnswerPanel* Panel2;
    AnswerPanel* Panel3;

  public slots:
    void Panel1Click();
    void Panel2Click();
    void Panel3Click();

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void keyPressEvent(QKeyEvent* event) override;

  private:
    RunState& state_;
};

}  // namespace kelmora
