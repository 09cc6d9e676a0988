#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Dialogs.h"
#include "texts/WipeQuestionText.h"

namespace kelmora::testing {

// The standard dialogs and the message box answered from queues (an empty queue answers
// "cancel"), with every request and message recorded as it was shown.
class FakeDialogs : public IDialogs {
  public:
    struct FileCall {
        bool save;
        QString filter, fileName, defaultSuffix;
    };
    std::deque<std::optional<QString>> files;  // open and save dialogs
    std::deque<std::optional<QString>> folders;
    std::deque<std::optional<QFont>> fonts;
    std::deque<std::optional<QColor>> colours;
    std::vector<FileCall> fileCalls;
    QStringList folderPrompts;
    std::vector<QFont> fontsOffered;
    std::vector<QColor> coloursOffered;
    QStringList messages;
    QStringList messageTitles;  // one for each message
    // The wipe's line about what the medium may keep, which depends on where the tests run
    // (an SSD, a tmpfs): kept apart from `messages`, counted here.
    int mediumLines = 0;
    std::function<void(const QString&)> onMessage = [](const QString&) {};
    // Called at every file or folder dialog once it is recorded, before it is answered.
    std::function<void()> onDialog = [] {};

    std::optional<QString> OpenFile(QWidget*, const QString& filter,
                                    const QString& fileName) override {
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
    std::optional<QFont> ChooseFont(QWidget*, const QFont& font) override {
        fontsOffered.push_back(font);
        return Next(fonts);
    }
    std::optional<QColor> ChooseColor(QWidget*, const QColor& colour) override {
        coloursOffered.push_back(colour);
        return Next(colours);
    }
    void Message(QWidget*, const QString& title, const QString& text) override {
        if (text == QString::fromStdU16String(std::u16string(kOldBytesMayRemainText))) {
            ++mediumLines;
            return;
        }
        messages << text;
        messageTitles << title;
        onMessage(text);
    }

  private:
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& queue) {
        std::optional<T> answer;
        if (!queue.empty()) {
            answer.swap(queue.front());
            queue.pop_front();
        }
        return answer;
    }
};

}  // namespace kelmora::testing
