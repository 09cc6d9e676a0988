#pragma once

#include <QObject>

namespace kelmora {

class MainWindowCommands;
class MainWindowControls;
struct RunState;

// The key box and its tools: "открыть" and "сохранить" run the key-file commands, "скрыть"
// and "показать" take the text off the screen and back, "очистить" empties it, and a click
// into a box a command has made read-only makes it editable again.
class KeyEditor final : public QObject {
  public:
    KeyEditor(const MainWindowControls& controls, MainWindowCommands& commands, RunState& state);

    void OpenKeyFileClicked();
    void SaveKeyFileClicked();
    void HideKeyClicked();
    void ShowKeyClicked();
    void ClearKeyClicked();
    void KeyEditClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const MainWindowControls& controls_;
    MainWindowCommands& commands_;
    RunState& state_;
};

}  // namespace kelmora
