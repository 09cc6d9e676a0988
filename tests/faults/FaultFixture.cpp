/*
 * Runs file, folder and wipe commands against a fake frame and checks what they leave behind, with
 * helpers to hash trees, inject file errors and measure peak memory. A test resets the frame, sets
 * its hooks and form, then calls a run helper, which queues the dialog answers before starting the
 * command. The expectations read messages and window state from that same frame. The file fault is
 * set apart from the frame, so resetting the frame does not clear it.
 */
#include "FaultFixture.h"

#include <malloc.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "commands/FileCommands.h"
#include "commands/FolderCommands.h"
#include "commands/WipeCommands.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"
#include "support/Sha256.h"

namespace kelmora::testing {

std::string HashOf(const path& file) {
    return Sha256Hex(ReadFile(file));
}

std::string Utf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

std::map<std::string, std::string> TreeHashes(const path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).generic_string();
        // The entry's own type, not its target's, so a folder swapped for a link shows up as a
        // difference.
        const auto type = entry.symlink_status().type();
        if (type == std::filesystem::file_type::directory) {
            tree[name + "/"] = "";
        } else if (type == std::filesystem::file_type::symlink) {
            tree[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else {
            tree[name] = HashOf(entry.path());
        }
    }
    return tree;
}

void WithFault(FaultPoint point, std::function<bool(const path&)> which, std::size_t call,
               int error, const std::function<void()>& work) {
    SetFileFaultForTests([=](FaultPoint at, const path& file, std::size_t n) {
        // Zero means no fault. `which` is asked only once the point and call number match.
        return at == point && n == call && which(file) ? error : 0;
    });
    // The destructor clears the fault even when `work` throws, so it cannot leak into later file
    // calls.
    struct Clear {
        ~Clear() { SetFileFaultForTests({}); }
    } clear;
    work();
}

namespace {

std::int64_t StatusKilobytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            // Skips the name and its colon: for "VmHWM:   5120 kB" the rest is "   5120 kB", which
            // reads as 5120.
            std::istringstream in(line.substr(field.size() + 1));
            std::int64_t kb = 0;
            in >> kb;
            return kb;
        }
    }
    return -1;
}

}  // namespace

std::int64_t PeakMemory() {
    // Kilobytes to bytes, so 5120 gives 5242880; a missing field gives -1024.
    return StatusKilobytes("VmHWM") * 1024;
}

void ResetPeakMemory() {
    // Memory freed earlier is given back first, so that a command cannot hide what it takes
    // in pages that are resident but free; then "5" sets the peak back to the resident size
    // now (Linux 4.0 and later).
#if defined(__linux__)
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
#endif
}

FaultFixture::FaultFixture() {
    ResetFrame();
}

FaultFixture::~FaultFixture() {
    SetFileFaultForTests({});
}

void FaultFixture::ResetFrame() {
    // Drops hooks, options, queued answers and messages alike, so set these after the reset, not
    // before.
    frame = FakeFrame();
    frame.onConfirmWipe = [](const WipeQuestion&) { return WipeAnswer{true, 2}; };
}

void FaultFixture::EncryptByDialog(const path& source, const path& typed) {
    frame.fileAnswers = {source, typed};
    Run(EncryptFile);
}

void FaultFixture::DecryptByDialog(const path& input, const path& typed) {
    frame.fileAnswers = {input, typed};
    Run(DecryptFile);
}

void FaultFixture::ByBrowser(Command command, const path& source, const path& outputParent) {
    // The order matters: the source answers first, then the parent in which the run makes its top
    // folder.
    frame.folderAnswers = {source, outputParent};
    Run(command);
}

void FaultFixture::WipeFileAt(const path& file) {
    frame.fileAnswers = {file};
    Run(WipeFile);
}

void FaultFixture::WipeFolderAt(const path& folder) {
    frame.folderAnswers = {folder};
    Run(WipeFolder);
}

std::string FaultFixture::Encrypted(std::u16string_view extension, std::string_view content,
                                    FileForm form) {
    // Uses the frame's strength at the time of the call, so set options first.
    return CommandFixture::Encrypted(extension, content, form, frame.options.Strength);
}

void FaultFixture::SetForm(FileForm form) {
    // Binary leaves both flags off.
    frame.options.Text = form == FileForm::Text;
    frame.options.Digits = form == FileForm::Digits;
}

void FaultFixture::ExpectPutBackAfterError() {
    EXPECT_FALSE(frame.busy);
    EXPECT_FALSE(frame.stopHint);
    EXPECT_FALSE(frame.keyReadOnly);
    EXPECT_EQ(frame.progressPosition, 0);
    for (bool shown : frame.status) EXPECT_FALSE(shown) << "a status after an error";
    EXPECT_FALSE(frame.counterPanel);
}

void FaultFixture::ExpectOnlyMessage(std::u16string_view expected) {
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(frame.messages.size(), 1u)
        << (frame.messages.empty() ? "" : Utf8(frame.messages.front()));
    EXPECT_EQ(Utf8(frame.messages[0]), Utf8(expected));
}

}  // namespace kelmora::testing
