#include "WorkThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>
#include <utility>

namespace kelmora {

void BackgroundWork::Run(RunState& state, const std::function<void(RunState&)>& work) {
    std::u16string lastText;
    lastText.swap(state.LastText);
    RunState own = state;
    lastText.swap(state.LastText);

    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(own);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    loop.exec();
    // The loop also ends when the application quits. The work may still be waiting for the
    // window thread to answer a call: it is answered until the work has ended.
    while (!thread->wait(10)) QCoreApplication::processEvents();

    // The window's note text goes back with everything the work changed.
    own.LastText.swap(state.LastText);
    state = std::move(own);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kelmora
