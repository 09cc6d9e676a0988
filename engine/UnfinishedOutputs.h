#pragma once

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "files/FileIo.h"

namespace kelmora {

// The outputs a stopped or failed run did not finish, gathered from every thread of the run:
// those removed, so that nothing cut short is ever taken for a whole file, and those that
// could not be removed, which the end names for the user to delete.
class UnfinishedOutputs {
  public:
    void Removed(const std::filesystem::path& path) { Note(removed_, path); }
    void Kept(const std::filesystem::path& path) { Note(kept_, path); }

    // In the order of their names, whichever worker came first.
    std::vector<std::filesystem::path> TakeRemoved() { return Take(removed_); }
    std::vector<std::filesystem::path> TakeKept() { return Take(kept_); }

  private:
    void Note(std::vector<std::filesystem::path>& list, const std::filesystem::path& path) {
        const std::lock_guard lock(mutex_);
        list.push_back(path);
    }
    std::vector<std::filesystem::path> Take(std::vector<std::filesystem::path>& list) {
        const std::lock_guard lock(mutex_);
        std::vector<std::filesystem::path> taken = std::exchange(list, {});
        std::sort(taken.begin(), taken.end());
        return taken;
    }

    std::mutex mutex_;
    std::vector<std::filesystem::path> removed_;
    std::vector<std::filesystem::path> kept_;
};

// An output being made: removed when it goes out of scope unfinished, by a stop, a failure
// or a job that never ran. Declared before the output's File, so that the file is closed
// before its name goes.
class UnfinishedOutput {
  public:
    UnfinishedOutput() = default;
    UnfinishedOutput(std::filesystem::path path, UnfinishedOutputs& sink)
        : path_(std::move(path)), sink_(&sink) {}
    UnfinishedOutput(UnfinishedOutput&& other) noexcept
        : path_(std::move(other.path_)), sink_(std::exchange(other.sink_, nullptr)) {}
    UnfinishedOutput& operator=(UnfinishedOutput&&) = delete;
    UnfinishedOutput(const UnfinishedOutput&) = delete;
    UnfinishedOutput& operator=(const UnfinishedOutput&) = delete;
    ~UnfinishedOutput() {
        if (sink_ == nullptr) return;
        try {
            RemoveFile(path_);
            sink_->Removed(path_);
        } catch (...) {
            sink_->Kept(path_);
        }
    }

    // The output is complete: it stays.
    void Finished() { sink_ = nullptr; }

  private:
    std::filesystem::path path_;
    UnfinishedOutputs* sink_ = nullptr;
};

}  // namespace kelmora
