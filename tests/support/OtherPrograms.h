#pragma once

// What another program may do with a file while a command has it open. On POSIX it may
// change, move or read it (the commands catch what it does). On Windows a file being read is
// shared for reading only and one being wiped with nobody: a test that plays that other
// program cannot do it there, and tests/windows/SharingTest.cpp shows the refusal instead.
namespace kelmora::testing {

#if defined(_WIN32)
inline constexpr bool kOthersReachOpenFiles = false;
#else
inline constexpr bool kOthersReachOpenFiles = true;
#endif

inline constexpr const char* kOthersKeptOut =
    "on Windows no other program may change or move a file being read, nor open one being "
    "wiped (tests/windows/SharingTest.cpp)";

}  // namespace kelmora::testing
