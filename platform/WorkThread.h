#pragma once

#include <functional>

#include "commands/RunState.h"

namespace kelmora {

// Where a command of the windows does its work: the part that reads, writes and syncs files,
// between the window's checks before it and its display after it. The work is given the run
// state it works on, and reaches the windows only through frames that bring every call to
// the window thread (WindowThreadFrame).
class IWorkThread {
  public:
    virtual ~IWorkThread() = default;
    // Runs `work` and returns once it has ended, throwing what it threw.
    virtual void Run(RunState& state, const std::function<void(RunState&)>& work) = 0;
};

// On the calling thread itself, on the window's own run state; the window handles no event
// meanwhile but those the work lets through.
class SameThreadWork final : public IWorkThread {
  public:
    void Run(RunState& state, const std::function<void(RunState&)>& work) override { work(state); }
};

// On a thread of its own, while the calling (window) thread goes on handling its events, as
// in a modal dialog's loop: it repaints, its timers run, the keys are seen, however long a
// sync to a slow disk takes. The work has a copy of the run state of its own, which replaces
// the window's when it ends, however it ends; the window changes nothing of it meanwhile, for
// while one command runs every other is refused, and what the window reads of it stays as it
// was until the end. The copy shares the key material with the window's (a SharedKey,
// never copied) and leaves out the note text kept for "Текст", which no command reads, so
// that no second copy of either secret is ever made.
class BackgroundWork final : public IWorkThread {
  public:
    void Run(RunState& state, const std::function<void(RunState&)>& work) override;
};

}  // namespace kelmora
