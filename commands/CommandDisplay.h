#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "CommandFrame.h"

namespace kelmora {

// The window's controls as its command runner sets them up before a command and shows the
// command's report after it, on the window's own thread; a command never sees them.
class ICommandDisplay {
  public:
    virtual ~ICommandDisplay() = default;

    // The key box: its text with CR LF line breaks, its modified and read-only marks.
    virtual std::u16string KeyText() = 0;
    virtual void SetKeyText(std::u16string_view text) = 0;
    virtual bool KeyModified() = 0;
    virtual void SetKeyModified(bool modified) = 0;
    virtual void SetKeyReadOnly(bool readOnly) = 0;

    // The options and the strength as the controls show them now; "Формат" also as a value
    // the window keeps up to date while a command runs.
    virtual CommandOptions Options() = 0;
    virtual const std::atomic<bool>& LiveFormat() = 0;

    // Status display: the three status labels and the counter panel with its two lines.
    virtual void SetStatusVisible(StatusLabel label, bool visible) = 0;
    virtual void SetCounters(std::u16string_view line1, std::u16string_view line2) = 0;
    virtual void SetCounterPanelVisible(bool visible) = 0;

    // Busy look.
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void SetStopHintVisible(bool visible) = 0;
    virtual void SetProgressPosition(std::int32_t position) = 0;

    // A modal message box with one OK button.
    virtual void Message(std::u16string_view text) = 0;
    // What the message boxes of the command about to start are about (their title): the
    // command, the key file, the notepad. Left as it is while another command runs.
    virtual void SetMessageTitle(std::u16string_view title) = 0;
};

// Hides the three status labels.
inline void HideStatusLabels(ICommandDisplay& display) {
    display.SetStatusVisible(StatusLabel::Done, false);
    display.SetStatusVisible(StatusLabel::FileWiped, false);
    display.SetStatusVisible(StatusLabel::FolderWiped, false);
}

}  // namespace kelmora
