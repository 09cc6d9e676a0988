/*
 * Carries out the commands' window calls on a terminal, where nobody is there to click. Dialog
 * requests use up answers that were filled in beforehand, so the order and number of the calls
 * matter. Only the wipe question can still reach the user. What a command shows is also its
 * result: a success label or a stop message is recorded here for the caller to read after the run.
 * The key text is scrubbed whenever it is replaced and once more on destruction.
 */
#include "CliFrame.h"

#include <unistd.h>

#include <string_view>
#include <utility>

#include "ErrorText.h"
#include "SecretBytes.h"
#include "StopSignal.h"
#include "TerminalLine.h"
#include "engine/SecretText.h"
#include "files/TextEncoding.h"

namespace kelmora::cli {

namespace {

// Lower case for the answers that count: ASCII and the Russian alphabet.
char16_t LowerLetter(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= u'А' && c <= u'Я') return static_cast<char16_t>(c + 0x20);
    // Ё lies outside the А..Я range and 0x50 below its small letter, so the 0x20 step does not
    // reach it.
    if (c == u'Ё') return u'ё';
    return c;
}

// Trims blanks, folds case and then compares the whole word: "  ДА " becomes "да" and confirms,
// while "дау", an empty line or blanks alone mean no.
bool ConfirmsWipe(std::string_view answer) {
    std::u16string text = Utf8ToUtf16(answer);
    const auto first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos) return false;
    text = text.substr(first, text.find_last_not_of(u" \t") - first + 1);
    for (char16_t& c : text) c = LowerLetter(c);
    return text == u"д" || text == u"да" || text == u"y" || text == u"yes";
}

// One answer of a dialog, given once: a second call means the command asks again, and
// asking again on a command line would never end.
std::optional<std::filesystem::path> TakeOnce(std::optional<std::filesystem::path>& answer) {
    return std::exchange(answer, std::nullopt);
}

}  // namespace

std::u16string_view StatusLabelText(StatusLabel label) {
    switch (label) {
        case StatusLabel::Done:
            return u"Всё! Готово";
        case StatusLabel::FileWiped:
            return u"Файл удалён";
        case StatusLabel::FolderWiped:
            return u"Папка удалена";
    }
    return u"";
}

// The progress flag is read from answers_, not from the parameter, which has been moved from by
// then. This needs answers_ declared before progress_ in the class.
CliFrame::CliFrame(RunState& state, FrameAnswers answers, std::u16string keyText)
    : state_(state),
      answers_(std::move(answers)),
      key_(std::move(keyText)),
      progress_(answers_.Progress && !answers_.Quiet) {}

CliFrame::~CliFrame() {
    SecretText::Scrub(key_);
}

// The old key is scrubbed before the assignment can release its storage. The text must not be a
// view of key_ itself, as it would be scrubbed before it is copied.
void CliFrame::SetKeyText(std::u16string_view text) {
    SecretText::Scrub(key_);
    key_ = std::u16string(text);
}

// Hiding a label does not undo a success: the last label shown stays recorded.
void CliFrame::SetStatusVisible(StatusLabel label, bool visible) {
    if (visible) succeeded_ = label;
}

void CliFrame::SetCounters(std::u16string_view line1, std::u16string_view line2) {
    if (answers_.Quiet) return;
    progress_.Clear();
    PrintError(line1);
    PrintError(line2);
}

bool CliFrame::StopKeyHeld() {
    LetEventsThrough();
    return StopSignalled();
}

bool CliFrame::StopRequested() {
    return StopSignalled();
}

// A stop is recognised by how the message begins, so rewording that message in the commands also
// means changing it here, or ReportedStop stays false.
void CliFrame::Message(std::u16string_view text) {
    progress_.Clear();
    if (text.starts_with(u"Процесс прерван")) reportedStop_ = true;
    PrintError(text);
}

std::optional<std::filesystem::path> CliFrame::OpenFileDialog(
    FileDialog, std::u16string_view, std::optional<std::filesystem::path>) {
    return TakeOnce(answers_.OpenFile);
}

std::optional<std::filesystem::path> CliFrame::SaveFileDialog(
    FileDialog, std::u16string_view, std::optional<std::filesystem::path>) {
    return TakeOnce(answers_.SaveFile);
}

std::optional<std::filesystem::path> CliFrame::BrowseFolder(std::u16string_view,
                                                             const std::filesystem::path&) {
    // "Выберите папку" first, then "Сохраните папку".
    return TakeOnce(++folderBrowses_ == 1 ? answers_.SourceFolder : answers_.OutputParent);
}

WipeAnswer CliFrame::ConfirmWipe(const WipeQuestion& question) {
    return {answers_.ConfirmWithoutAsking || AskWipeQuestion(question), question.Passes};
}

bool CliFrame::AskWipeQuestion(const WipeQuestion& question) {
    bool owned = false;
    const int terminal = OpenQuestionTerminal(owned);
    if (terminal < 0) {
        PrintError(
            "Нет терминала для подтверждения: ничего не удалено (подтвердите заранее: --yes)");
        return false;
    }
    PrintError(question.Text);
    const std::string prompt =
        "Проходов затирания: " + std::to_string(question.Passes) + ". Удалить? [д/н] ";
    SecretBytes answer;
    const LineResult result = ReadTerminalLine(terminal, prompt, /*echo=*/true, answer);
    // Closed before the result is looked at, so that both ways out release a terminal opened for
    // this question; one that is not owned stays open.
    if (owned) ::close(terminal);
    // Anything but a complete line counts as a no.
    if (result != LineResult::Line) {
        PrintError("");
        return false;
    }
    return ConfirmsWipe(answer.view());
}

}  // namespace kelmora::cli
