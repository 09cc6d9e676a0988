/*
 * Relays a command's calls to a window's frame by whichever path suits the call. Those that need
 * the window go through Forward, which holds the caller until they are done. Progress values are
 * only stored in atomics, which ShowKept empties from the timer, from each forwarded call and from
 * the destructor.
 */
#include "WindowThreadFrame.h"

#include <QThread>

#include "platform/WindowThread.h"

namespace kelmora {

namespace {
// How often the window thread shows the kept progress: faster than the eye, slower than the
// blocks come.
constexpr int kShowIntervalMs = 15;
}  // namespace

WindowThreadFrame::WindowThreadFrame(ICommandFrame& target, QObject* window, IKeyState* keys)
    : target_(target), window_(window), keys_(keys) {
    showTimer_.setInterval(kShowIntervalMs);
    QObject::connect(&showTimer_, &QTimer::timeout, &showTimer_, [this] { ShowKept(); });
    showTimer_.start();
}

WindowThreadFrame::~WindowThreadFrame() {
    // Values stored since the last tick would be lost with the timer, so they are shown here.
    showTimer_.stop();
    ShowKept();
}

bool WindowThreadFrame::OnWindowThread() const {
    return OnWindowThreadNow(window_);
}

// The return type is deduced, so this definition has to stand ahead of the methods that call it.
template <typename Call>
auto WindowThreadFrame::Forward(Call&& call) {
    // The qualified name is needed, as the member OnWindowThread hides the free function.
    // Capturing by reference works because the caller waits until the lambda has run.
    return kelmora::OnWindowThread(window_, [this, &call] {
        ShowKept();
        return call();
    });
}

void WindowThreadFrame::ShowKept() {
    // The flag is cleared before the value is read: a value stored in between sets the flag again
    // and is at worst shown twice, never lost. The maximum goes first, so the position lands on
    // its own bar.
    if (maximumKept_.exchange(false)) target_.SetProgressMaximum(keptMaximum_.load());
    if (positionKept_.exchange(false)) target_.SetProgressPosition(keptPosition_.load());
}

void WindowThreadFrame::WorkStarting() {
    Forward([&] { target_.WorkStarting(); });
}

void WindowThreadFrame::SetProgressMaximum(std::int32_t maximum) {
    if (OnWindowThread()) return target_.SetProgressMaximum(maximum);
    // A new bar starts at 0: a position kept from the bar before is not shown on it.
    positionKept_.store(false);
    // The value is stored before its flag, so whoever sees the flag finds this value or a newer
    // one.
    keptMaximum_.store(maximum);
    maximumKept_.store(true);
}

void WindowThreadFrame::SetProgressPosition(std::int32_t position) {
    if (OnWindowThread()) return target_.SetProgressPosition(position);
    keptPosition_.store(position);
    positionKept_.store(true);
}

void WindowThreadFrame::LetEventsThrough() {
    if (OnWindowThread()) target_.LetEventsThrough();
}

bool WindowThreadFrame::StopKeyHeld() {
    // Without a key state only the target can answer, and every query from the work then waits for
    // the window thread.
    if (OnWindowThread() || !keys_) return Forward([&] { return target_.StopKeyHeld(); });
    return keys_->StopKeyDown();
}

bool WindowThreadFrame::StopRequested() {
    return target_.StopRequested();
}

void WindowThreadFrame::AfterWipePass(const std::filesystem::path& file, int pass) {
    Forward([&] { target_.AfterWipePass(file, pass); });
}

void WindowThreadFrame::SetBusyCursor(bool busy) {
    Forward([&] { target_.SetBusyCursor(busy); });
}

void WindowThreadFrame::Message(std::u16string_view text) {
    Forward([&] { target_.Message(text); });
}

std::optional<std::filesystem::path> WindowThreadFrame::OpenFileDialog(
    FileDialog dialog, std::u16string_view filter, std::optional<std::filesystem::path> fileName) {
    return Forward([&] { return target_.OpenFileDialog(dialog, filter, fileName); });
}

std::optional<std::filesystem::path> WindowThreadFrame::SaveFileDialog(
    FileDialog dialog, std::u16string_view filter, std::optional<std::filesystem::path> fileName) {
    return Forward([&] { return target_.SaveFileDialog(dialog, filter, fileName); });
}

std::optional<std::filesystem::path> WindowThreadFrame::BrowseFolder(
    std::u16string_view prompt, const std::filesystem::path& preselect) {
    return Forward([&] { return target_.BrowseFolder(prompt, preselect); });
}

WipeAnswer WindowThreadFrame::ConfirmWipe(const WipeQuestion& question) {
    return Forward([&] { return target_.ConfirmWipe(question); });
}

}  // namespace kelmora
