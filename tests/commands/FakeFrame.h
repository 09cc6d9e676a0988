#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <atomic>

#include "commands/CommandDisplay.h"
#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "commands/RunState.h"
#include "texts/WipeQuestionText.h"

namespace kelmora::testing {

// The window as the commands see it and as its command runner shows them, with answers
// queued by the test and every message, status and dialog recorded.
class FakeFrame : public ICommandFrame, public ICommandDisplay {
  public:
    struct DialogCall {
        FileDialog dialog;
        std::u16string filter;
        std::optional<std::filesystem::path> fileName;
    };

    std::u16string keyText = u"тестовый ключ";
    bool keyModified = true;
    bool keyReadOnly = false;
    // One file after the other: the stop-key cadence the tests count is the one-by-one walk's.
    CommandOptions options = {.Jobs = 1};
    bool status[3] = {false, false, false};
    std::u16string counter1, counter2;
    bool counterPanel = false;
    bool busy = false;
    bool stopHint = false;
    std::int32_t progressMaximum = 0, progressPosition = 0;
    std::vector<std::u16string> messages;
    // The wipe's line about what the medium may keep, which depends on where the tests run
    // (an SSD, a tmpfs): kept apart from `messages`, counted here.
    int mediumLines = 0;
    std::vector<DialogCall> dialogCalls;
    std::deque<std::optional<std::filesystem::path>> fileAnswers;    // open and save dialogs
    std::deque<std::optional<std::filesystem::path>> folderAnswers;  // folder browser
    std::vector<std::u16string> browsePrompts;
    int polls = 0;
    int advances = 0;
    std::function<bool(int poll)> stopAtPoll = [](int) { return false; };
    std::function<void(int advance)> onAdvance = [](int) {};
    int files = 0;  // progress bars started: one per file that is worked
    std::function<void(int file)> onFileStart = [](int) {};
    bool stopRequested = false;
    // The wipe dialog's answer; by default "Нет" with the passes it showed.
    std::function<WipeAnswer(const WipeQuestion&)> onConfirmWipe = [](const WipeQuestion& q) {
        return WipeAnswer{false, q.Passes};
    };
    std::vector<WipeQuestion> wipeQuestions;

    bool StatusVisible(StatusLabel label) const { return status[static_cast<int>(label)]; }

    std::u16string KeyText() override { return keyText; }
    void SetKeyText(std::u16string_view text) override { keyText = std::u16string(text); }
    bool KeyModified() override { return keyModified; }
    void SetKeyModified(bool modified) override { keyModified = modified; }
    void SetKeyReadOnly(bool readOnly) override { keyReadOnly = readOnly; }
    CommandOptions Options() override {
        liveFormat.store(options.Format);
        return options;
    }
    // "Формат" as a run reads it for every file: the options' when the command starts; a
    // test changes it during the run here. Copied with the frame, as a fresh frame is.
    struct LiveOption : std::atomic<bool> {
        LiveOption() : std::atomic<bool>(true) {}
        LiveOption(const LiveOption& other) : std::atomic<bool>(other.load()) {}
        LiveOption& operator=(const LiveOption& other) {
            store(other.load());
            return *this;
        }
        using std::atomic<bool>::operator=;
    };
    LiveOption liveFormat;
    const std::atomic<bool>& LiveFormat() override { return liveFormat; }
    void WorkStarting() override {
        busy = true;
        stopHint = true;
    }
    void SetStatusVisible(StatusLabel label, bool visible) override {
        status[static_cast<int>(label)] = visible;
    }
    void SetCounters(std::u16string_view a, std::u16string_view b) override {
        counter1 = std::u16string(a);
        counter2 = std::u16string(b);
    }
    void SetCounterPanelVisible(bool visible) override { counterPanel = visible; }
    void SetBusyCursor(bool b) override { busy = b; }
    void SetStopHintVisible(bool visible) override { stopHint = visible; }
    void SetProgressMaximum(std::int32_t maximum) override {
        progressMaximum = maximum;
        onFileStart(++files);
    }
    void SetProgressPosition(std::int32_t position) override {
        if (position != 0 && position != progressPosition) onAdvance(++advances);
        progressPosition = position;
    }
    void LetEventsThrough() override {}
    bool StopKeyHeld() override { return stopAtPoll(++polls); }
    bool StopRequested() override { return stopRequested; }
    void Message(std::u16string_view text) override {
        if (text == kOldBytesMayRemainText) {
            ++mediumLines;
        } else {
            messages.emplace_back(text);
        }
    }
    void SetMessageTitle(std::u16string_view) override {}
    std::optional<std::filesystem::path> OpenFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> name) override {
        return Answer(dialog, filter, std::move(name));
    }
    std::optional<std::filesystem::path> SaveFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> name) override {
        return Answer(dialog, filter, std::move(name));
    }
    std::optional<std::filesystem::path> BrowseFolder(std::u16string_view prompt,
                                                      const std::filesystem::path&) override {
        browsePrompts.emplace_back(prompt);
        if (folderAnswers.empty()) return std::nullopt;
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }
    WipeAnswer ConfirmWipe(const WipeQuestion& question) override {
        wipeQuestions.push_back(question);
        return onConfirmWipe(question);
    }

  private:
    std::optional<std::filesystem::path> Answer(FileDialog dialog, std::u16string_view filter,
                                                std::optional<std::filesystem::path> name) {
        dialogCalls.push_back({dialog, std::u16string(filter), std::move(name)});
        if (fileAnswers.empty()) return std::nullopt;
        auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
};

// Runs a file, folder or wipe command as the window runs one, its work on this thread.
inline void RunCommandOn(CommandRunner& runner, FakeFrame& frame, RunState& state,
                         CommandRunner::Command command) {
    const std::optional<CommandRequest> request = runner.Begin(state);
    if (!request) return;
    try {
        runner.End(command(*request, state, frame));
    } catch (...) {
        runner.Fail(std::current_exception());
    }
}

// The same through a runner of its own.
inline void RunCommandOn(FakeFrame& frame, RunState& state, CommandRunner::Command command) {
    CommandRunner runner(frame);
    RunCommandOn(runner, frame, state, command);
}

}  // namespace kelmora::testing
