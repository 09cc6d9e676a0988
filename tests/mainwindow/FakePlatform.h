/*
 * Stands in for dialogs, keyboard and keep-awake behind their interfaces, so code under test runs
 * without a user or real windows. A test sets answers, key states and callbacks in the public
 * fields, runs the code, then reads back what was recorded. Nothing here clears the records or
 * counters, so they add up over the life of each object.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/KeepAwake.h"
#include "platform/KeyState.h"

namespace kelmora::testing {

// Dialogs answered from queues; every call and message recorded with its exact text.
class FakeDialogs : public IDialogs {
public:
    struct FileCall {
        bool save;
        QString filter, fileName, defaultSuffix;
    };
    // Open and save dialogs draw on this one queue, so answers must stand in the order the dialogs
    // appear, whichever kind they are.
    std::deque<std::optional<QString>> files;
    std::deque<std::optional<QString>> folders;
    std::vector<FileCall> fileCalls;
    QStringList folderPrompts;
    QStringList messages;
    std::function<void(const QString&)> onMessage = [](const QString&) {};
    // Called at every file or folder dialog once it is recorded, before it is answered.
    std::function<void()> onDialog = [] {};

    std::optional<QString> OpenFile(QWidget*, const QString& filter, const QString& fileName) override {
        fileCalls.push_back({false, filter, fileName, {}});
        onDialog();
        return Next(files);
    }
    std::optional<QString> SaveFile(QWidget*, const QString& filter, const QString& fileName,
                                    const QString& suffix) override {
        fileCalls.push_back({true, filter, fileName, suffix});
        onDialog();
        return Next(files);
    }
    std::optional<QString> BrowseFolder(QWidget*, const QString& prompt, const QString&) override {
        folderPrompts << prompt;
        onDialog();
        return Next(folders);
    }
    // Font and colour choices always come back as cancelled and leave no record.
    std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    void Message(QWidget*, const QString& text) override {
        messages << text;
        onMessage(text);
    }

private:
    // An empty queue answers like a queued nullopt, as a cancel: with {"a", nullopt}, the first
    // call gives "a", the second and all later ones nullopt.
    static std::optional<QString> Next(std::deque<std::optional<QString>>& queue) {
        std::optional<QString> answer;
        if (!queue.empty()) {
            answer.swap(queue.front());
            queue.pop_front();
        }
        return answer;
    }
};

// Keys as the test holds them; F3 is asked through a callback that counts the polls.
class FakeKeyState : public IKeyState {
public:
    bool control = false;
    bool shift = false;
    // Mutable because StopKeyDown is const yet must count.
    mutable int polls = 0;
    std::function<bool(int poll)> stopKey = [](int) { return false; };

    bool ControlDown() const override { return control; }
    bool ShiftDown() const override { return shift; }
    // The count rises before the callback runs, so the first poll is number 1; a callback
    // returning poll >= 3 reports the key down from the third poll on.
    bool StopKeyDown() const override { return stopKey(++polls); }
};

class FakeKeepAwake : public IKeepAwake {
public:
    int ticks = 0;
    void Tick() override { ++ticks; }
};

}  // namespace kelmora::testing
