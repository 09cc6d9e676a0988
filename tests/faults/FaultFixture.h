#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandFixture.h"
#include "commands/RunState.h"
#include "fileforms/FileForm.h"
#include "files/FileIo.h"
#include "support/FileErrorText.h"
#include "support/FileSeams.h"

namespace kelmora::testing {

using std::filesystem::path;
using Command = CommandRunner::Command;

inline constexpr std::size_t kBlock = 12288;
// Blocks that the file layer moves in one write call.
inline constexpr std::size_t kBlocksPerCall = 85;

std::string HashOf(const path& file);
std::string Utf8(std::u16string_view text);

// Every entry below `root`, links as themselves (never followed), folders ending in "/",
// with the SHA-256 of each regular file and the target of each link.
std::map<std::string, std::string> TreeHashes(const path& root);

// Runs `work` with the file layer's fault seam set to fail the `call`-th call at `point` on a
// file that `which` accepts, and clears the seam afterwards, also when `work` throws.
void WithFault(FaultPoint point, std::function<bool(const path&)> which, std::size_t call,
               int error, const std::function<void()>& work);

// The peak resident memory of this process, in bytes, from its start or from the last
// ResetPeakMemory(), which also gives freed memory back to the system.
std::int64_t PeakMemory();
void ResetPeakMemory();

// A window and a run state on a scratch folder, as in the command tests, whose wipe
// confirmation answers "Да" with two passes.
class FaultFixture : public CommandFixture {
  protected:
    FaultFixture();
    ~FaultFixture() override;

    // A fresh window that still answers the wipe confirmation.
    void ResetFrame();

    void EncryptByDialog(const path& source, const path& typed);
    void DecryptByDialog(const path& input, const path& typed);
    void ByBrowser(Command command, const path& source, const path& outputParent);
    void WipeFileAt(const path& file);
    void WipeFolderAt(const path& folder);

    // The file of `form` that the file forms make of `content` with the window's key.
    std::string Encrypted(std::u16string_view extension, std::string_view content,
                          FileForm form = FileForm::Binary);

    void SetForm(FileForm form);

    // The window as the general error handling leaves it: not busy, key editable, bar at 0,
    // and neither a status nor the counters.
    void ExpectPutBackAfterError();
    // Exactly one message, equal to `expected`.
    void ExpectOnlyMessage(std::u16string_view expected);
};

}  // namespace kelmora::testing
