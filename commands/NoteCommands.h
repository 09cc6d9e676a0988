#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "CommandFrame.h"
#include "CommandReport.h"
#include "CommandRequest.h"
#include "RunState.h"

namespace kelmora {

// The notepad window as its storage commands see it. The main window's side (the hourglass,
// letting events through) is the command frame the commands are given beside it; the key
// box's text and the strength come in the request, and the key's "Нет кода" goes into the
// report, which is filled also when a file error is thrown.
class INoteWindow {
  public:
    virtual ~INoteWindow() = default;

    // The notepad's save and open dialogs for `filter`: the name chosen, nothing when
    // cancelled.
    virtual std::optional<std::filesystem::path> NoteSaveDialog(std::u16string_view filter) = 0;
    virtual std::optional<std::filesystem::path> NoteOpenDialog(std::u16string_view filter) = 0;
    // A message box over the notepad.
    virtual void NoteMessage(std::u16string_view text) = 0;
    // The note is in its file: "ТЕКСТ СОХРАНЁН", and the text as it was given to the save no
    // longer counts as changed. Told before the last-note file is written.
    virtual void NoteSaved() = 0;
    // An opened note: its text (CR LF line breaks) and its file, which "Сохранить" writes to
    // from now on.
    virtual void ShowNote(std::u16string_view text, const std::filesystem::path& file) = 0;
};

// "Сохранить" and "Сохранить как": `text` (CR LF line breaks), encrypted with the main
// window's key and strength, replaces `currentFile` as a whole; without a current file it
// goes into a new file, named in the save dialog with ".zor5" added, and a name already taken
// is refused. The last-note file then names the note. Nothing is done for an empty text or
// when the key cannot be prepared. A file error is thrown, for the general error handling.
void SaveNote(const CommandRequest& request, RunState& state, ICommandFrame& frame,
              INoteWindow& notepad, std::u16string_view text,
              const std::filesystem::path& currentFile, CommandReport& report);

// "Открыть": the note `given` (by "Файл") or chosen in the open dialog is read with the main
// window's key and strength and shown. A missing file stops silently; a file that is no note
// for this key and strength is refused, with a message where the file says what it is.
void OpenNote(const CommandRequest& request, RunState& state, ICommandFrame& frame,
              INoteWindow& notepad, const std::optional<std::filesystem::path>& given,
              CommandReport& report);

// "Файл": the note to open, the one the last-note file of the start folder names. Once one
// was found, a window keeps it in `found` for when the last-note file names none any more.
// Nothing when there is no such note.
std::optional<std::filesystem::path> LastNoteToOpen(const RunState& state,
                                                    std::optional<std::filesystem::path>& found);

}  // namespace kelmora
