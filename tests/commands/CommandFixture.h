#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/KeyPreparation.h"
#include "commands/CommandRunner.h"
#include "commands/FakeFrame.h"
#include "commands/RunState.h"
#include "support/EncryptedImage.h"
#include "support/TempDir.h"

namespace kelmora::testing {

// A run state, a fake window and a scratch folder; commands run through the general
// error handling as the window runs them.
class CommandFixture : public ::testing::Test {
  protected:
    void Run(CommandRunner::Command command) { RunCommandOn(runner, frame, state, command); }

    // Where the window runs a command's work, here: on this fixture's run state and frame.
    CommandRunner::WorkPlace Here() {
        return [this](const auto& work) { work(state, frame); };
    }

    // A pending drop of `path` for `action`, as the drop dispatch leaves it.
    void Drop(const std::filesystem::path& path, DropAction action) {
        runner.SetPendingDrop(PendingDrop{path, action});
    }
    // The drop still waits for the command of `action`.
    bool DropPendingFor(DropAction action) const {
        return runner.Pending() && runner.Pending()->Action == action;
    }

    std::filesystem::path Make(std::string_view name, std::string_view bytes) {
        const auto path = dir / name;
        WriteFile(path, bytes);
        return path;
    }

    // The file of `form` that the file forms make of `content` with the fake window's key.
    static std::string Encrypted(std::u16string_view extension, std::string_view content,
                                 FileForm form = FileForm::Binary, int strength = 5) {
        static const KeyMaterial key = *PrepareKeyMaterial(FakeFrame().keyText);
        std::int32_t keyIndex = 0;
        return EncryptImage(key, keyIndex, strength, form, extension, content);
    }

    TempDir dir;
    RunState state;
    FakeFrame frame;
    CommandRunner runner{frame};
};

}  // namespace kelmora::testing
