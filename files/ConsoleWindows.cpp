// The console on Windows: the wide command line, console modes for the echo, a console
// control handler for the requests to stop, and console lines read as UTF-16.

#if defined(_WIN32)

#include "WindowsSystem.h"  // windows.h, which shellapi.h needs first

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "Console.h"
#include "TextEncoding.h"

namespace kelmora {

namespace {

// The first request's signal number (as POSIX numbers it: SIGINT 2, SIGHUP 1); 0 before one
// came. Set by the control handler, which runs on a thread of its own.
std::atomic<int> stopSignal{0};
// Set with the first request, for the waits that must end then.
HANDLE StopEvent() {
    static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// The console input whose echo is off, and its mode from before.
std::atomic<HANDLE> quietConsole{nullptr};
std::atomic<DWORD> quietConsoleMode{0};

constexpr int kHangUp = 1;  // SIGHUP's number on POSIX

BOOL WINAPI OnControl(DWORD type) {
    int signal = 0;
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            signal = SIGINT;
            break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            signal = kHangUp;
            break;
        default:
            return FALSE;
    }
    // A second request is the first one again: ending the process here would leave the
    // outputs being written under their names.
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    ::SetEvent(StopEvent());
    // A closing console ends the process as soon as this returns: the run is given the
    // time the system allows to stop at its next block and say what it leaves.
    if (signal == kHangUp) ::Sleep(INFINITE);
    return TRUE;
}

HANDLE HandleOfDescriptor(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// What console lines gave and the caller has not taken yet, as UTF-8 (scrubbed when taken,
// for it may be a key), and the decoder that keeps a character whole when ReadConsoleW's
// buffer ends between the two halves of it.
struct ConsoleInput {
    std::string pending;
    Utf16PieceDecoder decoder;
};
ConsoleInput& PendingConsoleInput() {
    static ConsoleInput input;
    return input;
}

void Scrub(void* data, std::size_t n) {
    ::SecureZeroMemory(data, n);
}

}  // namespace

void PrepareConsole() {
    for (FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
}

ArgumentsRead ProgramArguments(int, char*[]) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    ArgumentsRead read;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        const std::u16string_view argument(reinterpret_cast<const char16_t*>(wide[i]));
        if (!IsValidUtf16(argument)) {
            read = {{}, i};
            break;
        }
        read.Values.push_back(Utf16ToUtf8(argument));
    }
    if (wide != nullptr) ::LocalFree(wide);
    return read;
}

bool IsTerminal(int fd) {
    return IsConsole(HandleOfDescriptor(fd));
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    const HANDLE handle = HandleOfDescriptor(fd);
    if (handle == INVALID_HANDLE_VALUE) return false;
    if (IsConsole(handle)) {
        // The console takes the text as UTF-16, whatever its code page.
        const std::u16string text = Utf8ToUtf16(bytes);
        std::size_t done = 0;
        while (done < text.size()) {
            DWORD put = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
            if (!::WriteConsoleW(handle, text.data() + done, want, &put, nullptr) || put == 0)
                return false;
            done += put;
        }
        return true;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(handle, bytes.data() + done, want, &put, nullptr) || put == 0)
            return false;
        done += put;
    }
    return true;
}

std::ptrdiff_t WriteBytes(int fd, const char* data, std::size_t n) {
    const HANDLE handle = HandleOfDescriptor(fd);
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (handle != INVALID_HANDLE_VALUE && ::WriteFile(handle, data, want, &put, nullptr))
        return static_cast<std::ptrdiff_t>(put);
    errno = handle == INVALID_HANDLE_VALUE ? EBADF : windows::ErrnoOf(::GetLastError());
    return -1;
}

int SyncIfFile(int fd) {
    const HANDLE handle = HandleOfDescriptor(fd);
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK) return 0;
    return ::FlushFileBuffers(handle) ? 0 : windows::ErrnoOf(::GetLastError());
}

void InstallStopRequests() {
    StopEvent();
    ::SetConsoleCtrlHandler(OnControl, TRUE);
}

bool StopRequested() {
    return stopSignal.load() != 0;
}

int StopExitStatus() {
    const int signal = stopSignal.load();
    return 128 + (signal != 0 ? signal : SIGINT);
}

bool WaitReadableUnlessStopped(int fd) {
    const HANDLE handle = HandleOfDescriptor(fd);
    if (handle == INVALID_HANDLE_VALUE) return !StopRequested();  // the read reports it
    switch (::GetFileType(handle)) {
        case FILE_TYPE_PIPE:
            // A pipe is asked how much it holds, between short waits for a request to stop.
            for (;;) {
                if (StopRequested()) return false;
                DWORD available = 0;
                if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) ||
                    available > 0)
                    return true;  // at its end, or something to read
                ::WaitForSingleObject(StopEvent(), 20);
            }
        default:
            // A console line is read whole, and Ctrl-C ends that read itself; a file is
            // always readable.
            return !StopRequested();
    }
}

std::ptrdiff_t ReadBytes(int fd, char* buffer, std::size_t n) {
    const HANDLE handle = HandleOfDescriptor(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    if (!IsConsole(handle)) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
        if (::ReadFile(handle, buffer, want, &got, nullptr)) return got;
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
        errno = windows::ErrnoOf(error);
        return -1;
    }
    ConsoleInput& input = PendingConsoleInput();
    std::string& pending = input.pending;
    // A read that gave only the first half of a character is followed by one for the rest.
    while (pending.empty()) {
        wchar_t line[1024];
        DWORD got = 0;
        const BOOL read = ::ReadConsoleW(handle, line, 1024, &got, nullptr);
        if (!read || got == 0) {
            // Ctrl-C ends the read with nothing; the control handler, on its own thread, may
            // note the request a moment later.
            if (::WaitForSingleObject(StopEvent(), 500) == WAIT_OBJECT_0) {
                errno = EINTR;
                return -1;
            }
            if (!read) {
                errno = windows::ErrnoOf(::GetLastError());
                return -1;
            }
            return 0;
        }
        // Ctrl-Z at the start of a line: the end of input.
        if (!input.decoder.Holding() && line[0] == L'\x1A') {
            Scrub(line, sizeof line);
            return 0;
        }
        pending =
            input.decoder.Decode(std::u16string_view(reinterpret_cast<const char16_t*>(line), got));
        Scrub(line, sizeof line);
        // Without echo the Enter shows no line break; give it, as ECHONL does.
        if (quietConsole.load() == handle && !pending.empty() && pending.back() == '\n') {
            WriteAllBytes(kStandardError, "\r\n");
        }
    }
    const std::size_t taken = std::min(n, pending.size());
    std::copy_n(pending.data(), taken, buffer);
    Scrub(pending.data(), taken);
    pending.erase(0, taken);
    return static_cast<std::ptrdiff_t>(taken);
}

EchoOff::EchoOff(int fd) : fd_(fd) {
    const HANDLE handle = HandleOfDescriptor(fd);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return;
    quietConsoleMode = mode;
    quietConsole = handle;
    const DWORD quiet = (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT;
    if (!::SetConsoleMode(handle, quiet)) {
        quietConsole = nullptr;
        failed_ = true;
        return;
    }
    changed_ = true;
}

EchoOff::~EchoOff() {
    if (!changed_) return;
    ::SetConsoleMode(HandleOfDescriptor(fd_), quietConsoleMode.load());
    quietConsole = nullptr;
}

QuestionTerminal::QuestionTerminal() {
    const HANDLE console =
        ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        fd_ = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(console), _O_RDONLY);
        owned_ = fd_ >= 0;
        if (!owned_) ::CloseHandle(console);
    }
    if (!owned_) fd_ = IsTerminal(kStandardInput) ? kStandardInput : -1;
}

QuestionTerminal::~QuestionTerminal() {
    if (owned_) ::_close(fd_);  // closes the console handle with it
}

}  // namespace kelmora

#endif
