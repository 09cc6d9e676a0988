#pragma once

#include <QObject>
#include <QString>

class QDragMoveEvent;
class QDropEvent;
class QWidget;

namespace kelmora {

class IKeyState;
class MainWindowCommands;
class MainWindowControls;
struct RunState;

// Files and folders dropped from the desktop on the window or its key box: the keys held
// choose the command, "Папка" whether a file or a folder is expected, and the dropped path
// goes to the command as its input.
class DropDispatch final : public QObject {
  public:
    DropDispatch(QWidget* window, const MainWindowControls& controls, MainWindowCommands& commands,
                 RunState& state, IKeyState& keys);

    // A drop of `path`, after the drop event has returned.
    void HandleDrop(const QString& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DragMove(QDragMoveEvent* event);
    void Drop(QDropEvent* event);

    QWidget* window_;
    const MainWindowControls& controls_;
    MainWindowCommands& commands_;
    RunState& state_;
    IKeyState& keys_;
};

}  // namespace kelmora
