/*
 * Carries out the notepad's storage commands: saving a note, opening one, and finding the last one
 * saved. Saving and opening both pass the key step first, so state.Key is ready before a dialog
 * appears or a file is touched. A save records its target in the last-note file under the start
 * folder, and LastNoteToOpen reads that record back to name a note that OpenNote can be given.
 */
#include "NoteCommands.h"

#include <system_error>

#include "BusyCursor.h"
#include "KeyStep.h"
#include "engine/NoteStorage.h"
#include "engine/SecretText.h"
#include "texts/NoteTexts.h"
#include "texts/ProgramFileNames.h"
#include "texts/WindowTexts.h"

namespace kelmora {

void SaveNote(const CommandRequest& request, RunState& state, ICommandFrame& frame,
              INoteWindow& notepad, std::u16string_view text,
              const std::filesystem::path& currentFile, CommandReport& report) {
    if (!KeyReady(request, state, frame, report)) return;
    if (text.empty()) return;

    std::filesystem::path target = currentFile;
    NoteTarget how = NoteTarget::ReplaceFile;
    if (target.empty()) {
        const std::optional<std::filesystem::path> chosen = notepad.NoteSaveDialog(kNoteFilter);
        if (!chosen) return;
        target = *chosen;
        // Appended, not swapped for an extension already there: "a.txt" becomes "a.txt.zor5". The
        // name check has to come after this, on the final name.
        target += ".zor5";
        // Anything of that name counts, a link to nowhere too: a new note never replaces it.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
            notepad.NoteMessage(kNameTakenText);
            return;
        }
        how = NoteTarget::NewFile;
    }
    // A relative path in the last-note file would point elsewhere once the working folder differs.
    target = std::filesystem::absolute(target);

    const BusyCursor busy(frame);
    const int strength = request.Options.Strength;
    WriteNoteFile(target, how, text, *state.Key, state.KeyIndex, strength,
                  [&frame] { frame.LetEventsThrough(); });
    // Reached only if WriteNoteFile did not throw, so a failed save leaves the text counted as
    // changed.
    notepad.NoteSaved();
    WriteLastNoteFile(LastNoteFilePath(state.StartDir), target);
}

void OpenNote(const CommandRequest& request, RunState& state, ICommandFrame& frame,
              INoteWindow& notepad, const std::optional<std::filesystem::path>& given,
              CommandReport& report) {
    if (!KeyReady(request, state, frame, report)) return;
    std::filesystem::path file;
    if (given) {
        file = *given;
    } else {
        const std::optional<std::filesystem::path> chosen = notepad.NoteOpenDialog(kNoteFilter);
        if (!chosen) return;
        file = *chosen;
    }
    if (!NoteFileExists(file)) return;
    const int strength = request.Options.Strength;

    NoteReader reader(file);
    const NoteCheck check = reader.Check(*state.Key, strength);
    // Only a file that passes the check gets as far as ReadText; an empty message means a silent
    // refusal.
    if (check != NoteCheck::Note) {
        const std::u16string_view message = NoteCheckMessage(check);
        if (!message.empty()) notepad.NoteMessage(message);
        return;
    }

    const BusyCursor busy(frame);
    const SecretText text(reader.ReadText(*state.Key, state.KeyIndex, strength,
                                          [&frame] { frame.LetEventsThrough(); }));
    notepad.ShowNote(text.view(), std::filesystem::absolute(file));
}

std::optional<std::filesystem::path> LastNoteToOpen(const RunState& state,
                                                    std::optional<std::filesystem::path>& found) {
    if (std::optional<std::filesystem::path> last =
            ReadLastNoteFile(LastNoteFilePath(state.StartDir))) {
        found = std::move(last);
    }
    // A remembered note is checked again too, but `found` is not cleared when its file is missing,
    // so it can be offered once the file is back.
    if (!found || found->empty() || !NoteFileExists(*found)) return std::nullopt;
    return found;
}

}  // namespace kelmora
