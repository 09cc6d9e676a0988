#pragma once

#include <gtest/gtest.h>

#include <string>

#include "commands/CommandRunner.h"
#include "commands/FakeFrame.h"
#include "commands/RunState.h"
#include "support/TempDir.h"

namespace kelmora::testing {

// A run state, a fake window and a scratch folder; commands run through the general
// error handling as the window runs them.
class CommandFixture : public ::testing::Test {
  protected:
    template <typename Command>
    void Run(Command command) {
        runner.Run([&] { command(state, frame); });
    }

    // A pending drop of `path` for `action`, as the drop dispatch leaves it.
    void Drop(const std::filesystem::path& path, DropAction action) {
        state.DroppedPath = path;
        state.FromDrop = true;
        state.DropAction = action;
    }

    std::filesystem::path Make(std::string_view name, std::string_view bytes) {
        const auto path = dir / name;
        WriteFile(path, bytes);
        return path;
    }

    TempDir dir;
    RunState state;
    FakeFrame frame;
    CommandRunner runner{frame};
};

}  // namespace kelmora::testing
