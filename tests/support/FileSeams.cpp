/*
 * Holds one fault function and one sync observer for the whole process, set by a test and asked
 * through the detail functions. What a test sets stays until it is replaced, so it must be cleared
 * before the next test.
 */
#include "support/FileSeams.h"

#include <utility>

namespace kelmora {

namespace {

FileFault& InjectedFault() {
    static FileFault fault;
    return fault;
}

std::function<void(const std::filesystem::path&)>& SyncObserver() {
    static std::function<void(const std::filesystem::path&)> observer;
    return observer;
}

}  // namespace

void SetFileFaultForTests(FileFault fault) {
    InjectedFault() = std::move(fault);
}

void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer) {
    SyncObserver() = std::move(observer);
}

int detail::FaultBefore(FaultPoint point, const std::filesystem::path& file, std::size_t call) {
    const FileFault& fault = InjectedFault();
    // With no fault set, 0 lets the call go on.
    return fault ? fault(point, file, call) : 0;
}

void detail::ObserveSync(const std::filesystem::path& path) {
    if (const auto& observer = SyncObserver()) observer(path);
}

}  // namespace kelmora
