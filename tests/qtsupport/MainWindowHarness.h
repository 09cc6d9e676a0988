#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QUrl>

#include <memory>
#include <optional>

#include "mainwindow/MainWindow.h"
#include "notepad/NotepadWindow.h"
#include "platform/ClickableLabel.h"
#include "qtsupport/Controls.h"
#include "qtsupport/FakeDialogs.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/WorkingFolder.h"
#include "support/TempDir.h"

namespace kelmora::testing {

// `text` as the notepad of `form` leaves it for "Текст": a notepad opened, given the text
// unchanged since its last save, and closed. The window must have no notepad open.
inline void LeaveLastNote(MainWindow& form, const QString& text) {
    Q_EMIT Child<ClickableLabel>(&form, "notepadLabel")->clicked();
    QWidget* notepad = form.Notepad();
    auto* edit = Child<QPlainTextEdit>(notepad, "noteEdit");
    edit->setPlainText(text);
    edit->document()->setModified(false);
    notepad->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One main window of a window test and what it is made of: the fake dialogs, keys and
// keep-awake tick, and a scratch folder of its own as the working folder, so that the
// window's start folder, and with it the notepad's files, are the test's. Reset at a test's
// start, Show once the fakes are set as the test wants them, Close at its end.
class MainWindowHarness {
  public:
    FakeDialogs dialogs;
    FakeKeyState keys;
    FakeKeepAwake keepAwake;
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<MainWindow> form;

    // Fresh fakes, a fresh scratch folder as the working folder, the notepad's run memory
    // as at program start.
    void Reset() {
        dir = std::make_unique<TempDir>();
        workingFolder_.emplace(dir->path());
        NotepadMemory() = NotepadRunMemory{};
        dialogs = FakeDialogs();
        keys = FakeKeyState();
    }
    // The main window, shown; `treeJobs` as its services take it (0: one per core).
    MainWindow& Show(int treeJobs = 0) {
        form = std::make_unique<MainWindow>(
            MainWindow::Services{dialogs, keys, keepAwake, [](const QUrl&) {}, treeJobs});
        form->show();
        return *form;
    }
    // The window and its notepad gone, the working folder back, the scratch folder removed.
    void Close() {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        workingFolder_.reset();
        dir.reset();
    }

  private:
    std::optional<WorkingFolder> workingFolder_;
};

}  // namespace kelmora::testing
