// kelmora-screenshots FOLDER: draws the pictures of the windows that the README shows, as the
// program draws them, into FOLDER: the main window after a file was encrypted, the notepad
// with a note just saved, and the wipe confirmation of a file. It runs the real windows and
// commands on a scratch folder, with the file dialogs answered from a script; start it under
// the offscreen platform (scripts/screenshots.sh does).
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <deque>
#include <filesystem>
#include <fstream>

#include "dialogs/WipeConfirmDialog.h"
#include "engine/WipeRun.h"
#include "mainwindow/MainWindow.h"
#include "notepad/NotepadWindow.h"
#include "notepad/StripPanel.h"
#include "platform/ClickableLabel.h"
#include "platform/DesktopStart.h"
#include "platform/Dialogs.h"
#include "platform/KeepAwake.h"
#include "platform/KeyState.h"
#include "platform/PathText.h"

using namespace Qt::StringLiterals;

namespace {

// The file dialogs answered with the names given, in turn; the other dialogs cancelled; a
// message printed, since a picture would not show it.
class ScriptedDialogs : public kelmora::IDialogs {
  public:
    std::deque<QString> files;

    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override {
        return Next();
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return Next();
    }
    std::optional<QString> BrowseFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    void Message(QWidget*, const QString&, const QString& text) override {
        QTextStream(stderr) << "message: " << text << '\n';
    }

  private:
    std::optional<QString> Next() {
        if (files.empty()) return std::nullopt;
        QString next = files.front();
        files.pop_front();
        return next;
    }
};

class NoKeepAwake : public kelmora::IKeepAwake {
  public:
    void Tick() override {}
};

template <typename T = QWidget>
T* Child(const QObject* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

bool Save(QWidget* window, const QString& file) {
    QCoreApplication::processEvents();
    const bool saved = window->grab().save(file, "PNG");
    QTextStream(saved ? stdout : stderr) << (saved ? "wrote " : "could not write ") << file << '\n';
    return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
    kelmora::PrepareTracelessDesktop();
    QApplication app(argc, argv);
    kelmora::InstallRussianQtTexts(app);
    if (argc != 2) {
        QTextStream(stderr) << "usage: kelmora-screenshots FOLDER\n";
        return 2;
    }
    const QDir out(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    QTemporaryDir scratch;
    if (!out.exists() || !scratch.isValid()) {
        QTextStream(stderr) << "no folder " << out.path() << '\n';
        return 2;
    }
    // The notepad's settings files go to the start folder: the scratch one.
    const std::filesystem::path work = kelmora::PathFromQString(scratch.path());
    std::filesystem::current_path(work);
    std::ofstream(work / "Отчёт за квартал.pdf", std::ios::binary) << std::string(40000, 'r');

    ScriptedDialogs dialogs;
    kelmora::ApplicationKeyState keys;
    NoKeepAwake keepAwake;
    kelmora::MainWindow form({dialogs, keys, keepAwake, [](const QUrl&) {}});
    form.show();
    auto* keyEdit = Child<QPlainTextEdit>(&form, "keyEdit");
    keyEdit->setPlainText(u"Зимний вечер у камина, 1987 — ключ для примера"_s);
    keyEdit->document()->setModified(true);

    dialogs.files = {scratch.filePath(u"Отчёт за квартал.pdf"_s),
                     scratch.filePath(u"Отчёт за квартал"_s)};
    form.EncryptFileClicked();
    bool written = Save(&form, out.filePath(u"main-window.png"_s));

    form.NotepadClicked();
    auto* notepad = qobject_cast<kelmora::NotepadWindow*>(form.Notepad());
    Child<QPlainTextEdit>(notepad, "noteEdit")
        ->setPlainText(
            u"Пароли и заметки хранятся только в зашифрованном виде.\n\n"
            "Код от домофона: 4711\nВстреча с нотариусом: четверг, 10:30\n"
            "Список дел на неделю:\n  — продлить страховку\n  — забрать посылку"_s);
    dialogs.files = {scratch.filePath(u"Заметки"_s)};
    notepad->SaveAsClicked();
    written &= Save(notepad, out.filePath(u"notepad.png"_s));
    notepad->close();

    kelmora::WipeAnswer answer;
    auto* wipe = new kelmora::WipeConfirmDialog(
        kelmora::WipeQuestion{kelmora::WipeQuestionText(false, work / "Отчёт за квартал.zor5"),
                              false, 2},
        answer, &form);
    wipe->show();
    written &= Save(wipe, out.filePath(u"wipe-confirmation.png"_s));
    wipe->close();
    return written ? 0 : 1;
}
