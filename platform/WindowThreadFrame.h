#pragma once

#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "commands/CommandFrame.h"

class QObject;

namespace kelmora {

// A window's command frame as a command's work reaches it from a thread of its own. Every
// call is carried out on the window thread, the work waiting for it, so that only that thread
// ever touches a widget; on the window thread itself a call goes straight through.
//
// Three calls come at every block and do not wait. The progress position and the counters
// are kept and shown by the window thread within a few milliseconds, and before any call
// that follows them, so the window never shows them out of order. Letting events through is
// nothing to do: the window thread handles its events all the time. The stop request is
// asked of the window directly, which answers it from a flag of its own (StopRequested is
// the one call a window frame answers on any thread).
class WindowThreadFrame final : public ICommandFrame {
  public:
    // `window` lives on the window thread; `target` is its frame. Made on the window thread.
    // `showMessage`, when given, shows the messages in place of the target (the notepad's
    // commands run on the main window's frame, but their messages are about a note).
    using MessageShower = std::function<void(std::u16string_view text)>;
    WindowThreadFrame(ICommandFrame& target, QObject* window, MessageShower showMessage = {});
    // Shows what is still kept. On the window thread, once the work has ended.
    ~WindowThreadFrame() override;
    WindowThreadFrame(const WindowThreadFrame&) = delete;
    WindowThreadFrame& operator=(const WindowThreadFrame&) = delete;

    // IRunProgress
    void WorkStarting() override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void LetEventsThrough() override;
    bool StopKeyHeld() override;
    bool StopRequested() override;
    void AfterWipePass(const std::filesystem::path& file, int pass) override;

    // ICommandFrame
    std::u16string KeyText() override;
    void SetKeyText(std::u16string_view text) override;
    bool KeyModified() override;
    void SetKeyModified(bool modified) override;
    void SetKeyReadOnly(bool readOnly) override;
    CommandOptions Options() override;
    void SetStatusVisible(StatusLabel label, bool visible) override;
    void SetCounters(std::u16string_view line1, std::u16string_view line2) override;
    void SetCounterPanelVisible(bool visible) override;
    void SetBusyCursor(bool busy) override;
    void SetStopHintVisible(bool visible) override;
    void Message(std::u16string_view text) override;
    std::optional<std::filesystem::path> OpenFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> fileName) override;
    std::optional<std::filesystem::path> SaveFileDialog(
        FileDialog dialog, std::u16string_view filter,
        std::optional<std::filesystem::path> fileName) override;
    std::optional<std::filesystem::path> BrowseFolder(
        std::u16string_view prompt, const std::filesystem::path& preselect) override;
    WipeAnswer ConfirmWipe(const WipeQuestion& question) override;

  private:
    bool OnWindowThread() const;
    // Runs `call` on the window thread after what is kept has been shown.
    template <typename Call>
    auto Forward(Call&& call);
    // On the window thread: shows the kept position and counters that are not shown yet.
    void ShowKept();

    ICommandFrame& target_;
    QObject* window_;
    MessageShower showMessage_;
    QTimer showTimer_;

    std::atomic<std::int32_t> keptPosition_{0};
    std::atomic<bool> positionKept_{false};
    std::mutex countersMutex_;
    std::u16string keptLine1_, keptLine2_;
    bool countersKept_ = false;
};

}  // namespace kelmora
