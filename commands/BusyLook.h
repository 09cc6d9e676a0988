#pragma once

#include <string_view>

#include "CommandFrame.h"

namespace kelmora {

// The look of a command at work: the hourglass and the stop hint while it works. When it
// leaves, by return or by error, the progress bar is at 0, the cursor normal, the hint
// hidden and the key box editable again; what the window shows meanwhile stays.
class BusyLook {
  public:
    explicit BusyLook(ICommandFrame& frame) : frame_(frame) {
        frame_.SetBusyCursor(true);
        frame_.SetStopHintVisible(true);
    }
    ~BusyLook() {
        if (busy_) EndWork();
        frame_.SetKeyReadOnly(false);
    }
    BusyLook(const BusyLook&) = delete;
    BusyLook& operator=(const BusyLook&) = delete;

    // The work is over, the end of the run follows: the key box stays read-only until the
    // command returns.
    void EndWork() {
        busy_ = false;
        frame_.SetProgressPosition(0);
        frame_.SetBusyCursor(false);
        frame_.SetStopHintVisible(false);
    }

  private:
    ICommandFrame& frame_;
    bool busy_ = true;
};

// The end of a file command: "Всё! Готово", or the stop message when F3 ended it.
inline void ReportFileRun(ICommandFrame& frame, bool done) {
    if (done) {
        frame.SetStatusVisible(StatusLabel::Done, true);
    } else {
        frame.Message(u"Процесс прерван. Удалите файл");
    }
}

// Ends a command that gave up before the busy look: the key box editable again.
inline void GiveUp(ICommandFrame& frame, std::u16string_view message = {}) {
    if (!message.empty()) frame.Message(message);
    frame.SetKeyReadOnly(false);
}

}  // namespace kelmora
