#include "WindowThreadFrame.h"

#include <QThread>

#include <utility>

#include "platform/WindowThread.h"

namespace kelmora {

namespace {
// How often the window thread shows the kept progress: faster than the eye, slower than the
// blocks come.
constexpr int kShowIntervalMs = 15;
}  // namespace

WindowThreadFrame::WindowThreadFrame(ICommandFrame& target, QObject* window,
                                     MessageShower showMessage)
    : target_(target), window_(window), showMessage_(std::move(showMessage)) {
    showTimer_.setInterval(kShowIntervalMs);
    QObject::connect(&showTimer_, &QTimer::timeout, &showTimer_, [this] { ShowKept(); });
    showTimer_.start();
}

WindowThreadFrame::~WindowThreadFrame() {
    showTimer_.stop();
    ShowKept();
}

bool WindowThreadFrame::OnWindowThread() const {
    return OnWindowThreadNow(window_);
}

template <typename Call>
auto WindowThreadFrame::Forward(Call&& call) {
    return kelmora::OnWindowThread(window_, [this, &call] {
        ShowKept();
        return call();
    });
}

void WindowThreadFrame::ShowKept() {
    if (positionKept_.exchange(false)) target_.SetProgressPosition(keptPosition_.load());
    std::u16string line1, line2;
    {
        const std::lock_guard lock(countersMutex_);
        if (!countersKept_) return;
        countersKept_ = false;
        line1.swap(keptLine1_);
        line2.swap(keptLine2_);
    }
    target_.SetCounters(line1, line2);
}

void WindowThreadFrame::WorkStarting() {
    Forward([&] { target_.WorkStarting(); });
}

void WindowThreadFrame::SetProgressMaximum(std::int32_t maximum) {
    Forward([&] { target_.SetProgressMaximum(maximum); });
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
    return Forward([&] { return target_.StopKeyHeld(); });
}

bool WindowThreadFrame::StopRequested() {
    return target_.StopRequested();
}

void WindowThreadFrame::AfterWipePass(const std::filesystem::path& file, int pass) {
    Forward([&] { target_.AfterWipePass(file, pass); });
}

std::u16string WindowThreadFrame::KeyText() {
    return Forward([&] { return target_.KeyText(); });
}

void WindowThreadFrame::SetKeyText(std::u16string_view text) {
    Forward([&] { target_.SetKeyText(text); });
}

bool WindowThreadFrame::KeyModified() {
    return Forward([&] { return target_.KeyModified(); });
}

void WindowThreadFrame::SetKeyModified(bool modified) {
    Forward([&] { target_.SetKeyModified(modified); });
}

void WindowThreadFrame::SetKeyReadOnly(bool readOnly) {
    Forward([&] { target_.SetKeyReadOnly(readOnly); });
}

CommandOptions WindowThreadFrame::Options() {
    return Forward([&] { return target_.Options(); });
}

void WindowThreadFrame::SetStatusVisible(StatusLabel label, bool visible) {
    Forward([&] { target_.SetStatusVisible(label, visible); });
}

void WindowThreadFrame::SetCounters(std::u16string_view line1, std::u16string_view line2) {
    if (OnWindowThread()) return target_.SetCounters(line1, line2);
    const std::lock_guard lock(countersMutex_);
    keptLine1_.assign(line1);
    keptLine2_.assign(line2);
    countersKept_ = true;
}

void WindowThreadFrame::SetCounterPanelVisible(bool visible) {
    Forward([&] { target_.SetCounterPanelVisible(visible); });
}

void WindowThreadFrame::SetBusyCursor(bool busy) {
    Forward([&] { target_.SetBusyCursor(busy); });
}

void WindowThreadFrame::SetStopHintVisible(bool visible) {
    Forward([&] { target_.SetStopHintVisible(visible); });
}

void WindowThreadFrame::Message(std::u16string_view text) {
    Forward([&] { showMessage_ ? showMessage_(text) : target_.Message(text); });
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
