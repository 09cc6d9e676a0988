#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace kelmora {

// Runs `call` on the thread of `window` (the window thread) and returns its result: at once
// when called there, else the calling thread waits while the window thread runs it among its
// events. What the call throws is thrown here, on the calling thread. Widgets are only ever
// touched on the window thread; a command's work on a thread of its own reaches them so.
template <typename Call>
auto OnWindowThread(QObject* window, Call&& call) -> std::invoke_result_t<Call&> {
    using Result = std::invoke_result_t<Call&>;
    if (QThread::currentThread() == window->thread()) return call();
    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            window,
            [&] {
                try {
                    call();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure) std::rethrow_exception(failure);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            window,
            [&] {
                try {
                    result.emplace(call());
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure) std::rethrow_exception(failure);
        return std::move(*result);
    }
}

// True on the thread of `window`.
inline bool OnWindowThreadNow(const QObject* window) {
    return QThread::currentThread() == window->thread();
}

}  // namespace kelmora
