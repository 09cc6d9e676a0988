#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "files/FileNames.h"
#include "commands/RunState.h"
#include "notepad/NotepadWindow.h"
#include "platform/Dialogs.h"
#include "platform/PathText.h"
#include "support/TempDir.h"

namespace kelmora::testing {

// Dialogs answered from queues, with every request and message recorded as shown.
class FakeDialogs : public IDialogs {
  public:
    struct FileCall {
        bool save;
        QString filter, fileName;
    };
    std::deque<std::optional<QString>> files;
    std::deque<std::optional<QFont>> fonts;
    std::deque<std::optional<QColor>> colours;
    std::vector<FileCall> fileCalls;
    std::vector<QFont> fontsOffered;
    std::vector<QColor> coloursOffered;
    QStringList messages;

    std::optional<QString> OpenFile(QWidget*, const QString& filter,
                                    const QString& fileName) override {
        fileCalls.push_back({false, filter, fileName});
        return Next(files);
    }
    std::optional<QString> SaveFile(QWidget*, const QString& filter, const QString& fileName,
                                    const QString&) override {
        fileCalls.push_back({true, filter, fileName});
        return Next(files);
    }
    std::optional<QString> BrowseFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QFont> ChooseFont(QWidget*, const QFont& font) override {
        fontsOffered.push_back(font);
        return Next(fonts);
    }
    std::optional<QColor> ChooseColor(QWidget*, const QColor& colour) override {
        coloursOffered.push_back(colour);
        return Next(colours);
    }
    void Message(QWidget*, const QString& text) override { messages << text; }

  private:
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& queue) {
        std::optional<T> answer;
        if (!queue.empty() && queue.front()) answer.emplace(*queue.front());
        if (!queue.empty()) queue.pop_front();
        return answer;
    }
};

// The main window as the notepad sees it: the key box, the strength, the hourglass and the
// event pump. Its messages go to the same dialogs as the notepad's.
class FakeMainFrame : public ICommandFrame {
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
        dialogs_.Message(nullptr, QStringFromUtf16(text));
    }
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
    WipeAnswer ConfirmWipe(const WipeQuestion& question) override { return {false, question.Passes}; }

  private:
    FakeDialogs& dialogs_;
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
        auto* window = new NotepadWindow(state, frame, runner, dialogs, nullptr);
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
        settings.beginGroup(QStringLiteral("fon1"));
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
inline std::u16string NoteOf(NotepadWindow* window) {
    return CrLfFromMemoText(window->Memo1->document()->toRawText());
}

// Types into the memo as the user does: the modified mark is set.
inline void Type(NotepadWindow* window, std::u16string_view text) {
    window->Memo1->moveCursor(QTextCursor::End);
    window->Memo1->insertPlainText(MemoTextFromCrLf(text));
}

template <typename T>
T* Child(QWidget* form, const char* name) {
    T* child = form->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("control %s missing", name);
    return child;
}

inline void Click(QWidget* form, const char* name) {
    QTest::mouseClick(Child<QWidget>(form, name), Qt::LeftButton);
}

// Plays `act` on the next modal dialog once it is up (the close sequence's question).
// Records whether one showed at all.
class ModalPlayer {
  public:
    explicit ModalPlayer(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QTimer::singleShot(0, &context_, [this] { Poll(); });
    }
    bool Shown() const { return shown_; }

  private:
    void Poll() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown_ = true;
            act_(modal);
            return;
        }
        if (++polls_ < 50) QTimer::singleShot(10, &context_, [this] { Poll(); });
    }
    QObject context_;  // ends the polling with the player
    std::function<void(QWidget*)> act_;
    bool shown_ = false;
    int polls_ = 0;
};

}  // namespace kelmora::testing
