#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/CommandDisplay.h"
#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "commands/RunState.h"
#include "files/FileNames.h"
#include "notepad/NotepadWindow.h"
#include "platform/PathText.h"
#include "platform/WorkThread.h"
#include "qtsupport/Controls.h"
#include "qtsupport/FakeDialogs.h"
#include "qtsupport/ModalAnswer.h"
#include "qtsupport/NotepadControls.h"
#include "support/TempDir.h"

namespace kelmora::testing {

using namespace Qt::StringLiterals;

// The main window as the notepad sees it: the key box, the strength, the hourglass and the
// event pump. Its messages go to the same dialogs as the notepad's.
class FakeMainFrame : public ICommandFrame, public ICommandDisplay {
  public:
    explicit FakeMainFrame(FakeDialogs& dialogs) : dialogs_(dialogs) {}

    std::u16string keyText = u"ключ блокнота 42";
    bool keyModified = true;
    int strength = 5;
    bool busy = false;
    int pumps = 0;
    std::function<void(int pump)> onPump = [](int) {};

    std::u16string KeyText() override { return keyText; }
    void SetKeyText(std::u16string_view text) override { keyText = std::u16string(text); }
    bool KeyModified() override { return keyModified; }
    void SetKeyModified(bool modified) override { keyModified = modified; }
    void SetKeyReadOnly(bool) override {}
    CommandOptions Options() override {
        CommandOptions options;
        options.Strength = strength;
        return options;
    }
    const std::atomic<bool>& LiveFormat() override { return liveFormat_; }
    void SetStatusVisible(StatusLabel, bool) override {}
    void SetCounters(std::u16string_view, std::u16string_view) override {}
    void SetCounterPanelVisible(bool) override {}
    void SetBusyCursor(bool b) override { busy = b; }
    void SetStopHintVisible(bool) override {}
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override {}
    void LetEventsThrough() override { onPump(++pumps); }
    bool StopKeyHeld() override { return false; }
    bool StopRequested() override { return false; }
    void Message(std::u16string_view text) override {
        dialogs_.Message(nullptr, QStringFromUtf16(title_), QStringFromUtf16(text));
    }
    void SetMessageTitle(std::u16string_view title) override { title_ = title; }
    std::optional<std::filesystem::path> OpenFileDialog(
        FileDialog, std::u16string_view, std::optional<std::filesystem::path>) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> SaveFileDialog(
        FileDialog, std::u16string_view, std::optional<std::filesystem::path>) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> BrowseFolder(std::u16string_view,
                                                      const std::filesystem::path&) override {
        return std::nullopt;
    }
    WipeAnswer ConfirmWipe(const WipeQuestion& question) override {
        return {false, question.Passes};
    }

  private:
    FakeDialogs& dialogs_;
    std::atomic<bool> liveFormat_ = true;
    std::u16string_view title_;
};

// One run of the program as far as the notepad is concerned: a start folder of its own
// (so the settings files are the test's), the run state, the main window's side and the
// one-at-a-time runner. The notepad's run-wide memory starts afresh, as at program start.
class NotepadRun {
  public:
    NotepadRun() {
        state.StartDir = dir.path();
        NotepadMemory() = NotepadRunMemory{};
    }
    ~NotepadRun() {
        for (QPointer<NotepadWindow>& window : windows_) delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new notepad window, shown, as "блокнот" opens it.
    NotepadWindow* Open() {
        auto* window = new NotepadWindow(state, frame, frame, runner, work, dialogs, nullptr);
        windows_.emplace_back(window);
        window->show();
        return window;
    }

    // Asks the window to close as its close box does; true when it closed.
    static bool Close(NotepadWindow* window) {
        QPointer<NotepadWindow> guard(window);
        const bool closed = window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed && guard.isNull();
    }

    std::filesystem::path Path(std::u16string_view name) const {
        return dir.path() / Utf16ToPath(name);
    }
    QString QPath(std::u16string_view name) const { return QStringFromPath(Path(name)); }

    std::filesystem::path SettingsPath() const { return Path(u"Блокнот.ini"); }
    std::filesystem::path LastNotePath() const { return Path(u"Блокнот2.ini"); }
    // The settings file's [fon1] section as key = value.
    std::map<QString, QString> Settings() const {
        QSettings settings(QStringFromPath(SettingsPath()), QSettings::IniFormat);
        settings.beginGroup(u"fon1"_s);
        std::map<QString, QString> values;
        for (const QString& key : settings.childKeys())
            values[key] = settings.value(key).toString();
        return values;
    }
    void WriteSettings(const char* text) const { WriteFile(SettingsPath(), text); }

    TempDir dir;
    RunState state;
    FakeDialogs dialogs;
    FakeMainFrame frame{dialogs};
    CommandRunner runner{frame};
    // The note commands on the window thread, so that the fake frame sees every pause.
    SameThreadWork work;

  private:
    std::vector<QPointer<NotepadWindow>> windows_;
};

// A note of `chars` characters: Cyrillic and Latin words and CR LF line breaks.
inline std::u16string NoteText(std::size_t chars) {
    static const std::u16string words = u"Заметка про ключ: line 1\r\nвторая строка — ёЁ\r\n";
    std::u16string text;
    while (text.size() < chars) text += words;
    text.resize(chars);
    return text;
}

// The memo's text as the note file keeps it (CR LF line breaks).
inline std::u16string NoteOf(const NotepadWindow* window) {
    return CrLfFromMemoText(NoteEdit(window)->document()->toRawText());
}

// Types into the memo as the user does: the modified mark is set.
inline void Type(const NotepadWindow* window, std::u16string_view text) {
    NoteEdit(window)->moveCursor(QTextCursor::End);
    NoteEdit(window)->insertPlainText(MemoTextFromCrLf(text));
}

}  // namespace kelmora::testing
