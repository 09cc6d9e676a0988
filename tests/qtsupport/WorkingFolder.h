#pragma once

#include <filesystem>

namespace kelmora::testing {

// Makes `folder` the working folder (the start folder of a main window made meanwhile) and
// puts the previous one back when it goes.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace kelmora::testing
