// Runs one file command of the commands layer on a given file, without a window, so that a
// script can time it against the standard tools:
//   command_timing encrypt|decrypt binary|text|digits INPUT OUTPUT
// The output path is given without the extension the command appends.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "commands/CommandFrame.h"
#include "commands/CommandRunner.h"
#include "commands/FileCommands.h"
#include "commands/RunState.h"
#include "commands/TextEncoding.h"

namespace {

using namespace kelmora;

// A frame that answers the two dialogs with the given paths and prints any message.
class BenchFrame : public ICommandFrame {
public:
    // Taken from the front, one per dialog, whether it opens or saves; when none is left, a dialog
    // returns nullopt, as if cancelled.
    std::deque<std::filesystem::path> answers;
    TOptions options;
    // Set by any message, whatever its text, and never cleared; main turns it into the exit
    // status.
    bool failed = false;

    // The same key on every run, so a file encrypted by one run can be decrypted by the next.
    std::u16string KeyText() override { return u"Ключ для замера скорости 2026"; }
    void SetKeyText(std::u16string_view) override {}
    bool KeyModified() override { return modified_; }
    void SetKeyModified(bool modified) override { modified_ = modified; }
    void SetKeyReadOnly(bool) override {}
    TOptions Options() override { return options; }
    void SetStatusVisible(TStatusLabel, bool) override {}
    void SetCounters(std::u16string_view, std::u16string_view) override {}
    void SetCounterPanelVisible(bool) override {}
    void SetBusyCursor(bool) override {}
    void SetStopHintVisible(bool) override {}
    void SetProgressMaximum(std::int32_t) override {}
    void SetProgressPosition(std::int32_t) override {}
    void LetEventsThrough() override {}
    // Neither stop question is ever answered with yes, so a timed run is not cut short from here.
    bool StopKeyHeld() override { return false; }
    bool StopRequested() override { return false; }
    void Message(std::u16string_view text) override {
        std::fprintf(stderr, "%s\n", Utf16ToUtf8(text).c_str());
        failed = true;
    }
    std::optional<std::filesystem::path> OpenFileDialog(TFileDialog, std::u16string_view,
                                                        std::optional<std::filesystem::path>) override {
        return Next();
    }
    std::optional<std::filesystem::path> SaveFileDialog(TFileDialog, std::u16string_view,
                                                        std::optional<std::filesystem::path>) override {
        return Next();
    }
    std::optional<std::filesystem::path> BrowseFolder(std::u16string_view, const std::filesystem::path&) override {
        return std::nullopt;
    }
    void ConfirmWipe() override {}

private:
    std::optional<std::filesystem::path> Next() {
        if (answers.empty()) return std::nullopt;
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
    // Starts true, so the key counts as modified until SetKeyModified says otherwise.
    bool modified_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s encrypt|decrypt binary|text|digits INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    BenchFrame frame;
    // Binary has no flag of its own: it is both flags false. With "digits", Text is false and
    // Digits true.
    frame.options.Text = std::strcmp(argv[2], "text") == 0;
    frame.options.Digits = std::strcmp(argv[2], "digits") == 0;
    // The order matters, since Next() does not know which dialog asks: the input path answers the
    // first one and the output path the second.
    frame.answers = {argv[3], argv[4]};
    TRunState state;
    TCommandRunner runner(frame);
    const bool encrypt = std::strcmp(argv[1], "encrypt") == 0;
    runner.Run([&] { encrypt ? EncryptFile(state, frame) : DecryptFile(state, frame); });
    // A command reports its trouble through Message, so the flag is read only after the runner has
    // returned; 2 is kept for wrong usage.
    return frame.failed ? 1 : 0;
}
