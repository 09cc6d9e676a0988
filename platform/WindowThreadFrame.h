#pragma once

#include <QTimer>

#include <atomic>

#include "commands/CommandFrame.h"
#include "platform/KeyState.h"

class QObject;

namespace kelmora {

// A window's command frame as a command's work reaches it from a thread of its own. A dialog
// or a message is carried out on the window thread, the work waiting for it, so that only
// that thread ever touches a widget; on the window thread itself a call goes straight
// through.
//
// What comes at every block or every file does not wait. The progress bar's maximum and
// position are kept and shown by the window thread within a few milliseconds, and before any
// call that follows them, so the window never shows them out of order. Letting events
// through is nothing to do: the window thread handles its events all the time. The stop key
// is read from the key state, which the window thread keeps as the key events come; the
// stop request is asked of the window directly, which answers it from a flag of its own
// (StopRequested is the one call a window frame answers on any thread).
class WindowThreadFrame final : public ICommandFrame {
  public:
    // `window` lives on the window thread; `target` is its frame; `keys`, when given, tells
    // the stop key on any thread. Made on the window thread.
    WindowThreadFrame(ICommandFrame& target, QObject* window, IKeyState* keys = nullptr);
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
    void SetBusyCursor(bool busy) override;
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
    // On the window thread: shows the kept maximum and position that are not shown yet.
    void ShowKept();

    ICommandFrame& target_;
    QObject* window_;
    IKeyState* keys_;
    QTimer showTimer_;

    std::atomic<std::int32_t> keptMaximum_{0};
    std::atomic<bool> maximumKept_{false};
    std::atomic<std::int32_t> keptPosition_{0};
    std::atomic<bool> positionKept_{false};
};

}  // namespace kelmora
