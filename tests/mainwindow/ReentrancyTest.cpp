// The window while a run is under way. A command, a note save or a note open runs alone:
// every other command click, a drop and the notepad's storage commands are refused without a
// trace, hiding and showing the key still work, and closing the main window stops the run at
// its next block and closes the window once the run has ended. The attempts are made from
// inside the run: at the stop-key polls, in the run's dialogs and messages, in the wipe
// confirmation, and between the blocks of a note.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/WipeConfirmDialog.h"
#include "mainwindow/MainWindow.h"
#include "notepad/NotepadWindow.h"
#include "notepad/SaveChangesDialog.h"
#include "notepad/StripPanel.h"
#include "platform/ClickableLabel.h"
#include "platform/PathText.h"
#include "qtsupport/Controls.h"
#include "qtsupport/FakeDialogs.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/MainWindowHarness.h"
#include "qtsupport/ModalAnswer.h"
#include "qtsupport/NotepadControls.h"
#include "support/TempDir.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlock = 12288;
const char16_t kKey[] = u"ключ на время работы 7";

std::string Pattern(std::size_t n, std::uint32_t seed) {
    std::string bytes(n, '\0');
    std::uint32_t x = 2463534242u ^ (seed * 0x9E3779B9u);
    for (char& c : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

QString Q(const fs::path& path) {
    return QStringFromPath(path);
}

// A note of `chars` characters: Cyrillic and Latin words, CR LF line breaks.
std::u16string LongNote(std::size_t chars) {
    static const std::u16string words = u"Заметка о работе: line 42, ёлка и Über\r\n";
    std::u16string text;
    text.reserve(chars + words.size());
    while (text.size() < chars) text += words;
    text.resize(chars);
    return text;
}

// Everything below `root`: each folder as "name/", each file with its content.
using Tree = std::map<std::string, std::string>;
Tree ReadTree(const fs::path& root) {
    Tree tree;
    if (!fs::exists(root)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (entry.is_directory()) {
            tree[name + '/'];
        } else {
            tree[name] = ReadFile(entry.path());
        }
    }
    return tree;
}

// The commands a run is made of.
enum Command {
    cmEncryptFile,    // "шифровать" of 40 blocks by dialog
    cmSmallFile,      // "шифровать" of less than a block: no event is let through
    cmStoppedByF3,    // "шифровать" that the stop key ends at its first poll
    cmEncryptDrop,    // a dropped file encrypted
    cmDecryptFile,    // "дешифровать" by dialog
    cmEncryptFolder,  // "шифровать" with "Папка"
    cmDecryptFolder,  // "дешифровать" with "Папка"
    cmWipeFile,       // "удалить файл" of 250 blocks
    cmWipeFolder,     // "удалить папку" with such a file among small ones
    cmSaveKey,        // "сохранить" of the key
    cmOpenKey,        // "открыть" of a key file
    cmNoKey,          // "шифровать" with an empty key box: "Нет кода"
};

bool FolderCommand(Command command) {
    return command == cmEncryptFolder || command == cmDecryptFolder || command == cmWipeFolder;
}

// Where a run is disturbed.
enum Hook {
    hkNone,
    hkPoll,     // at every stop-key poll
    hkDialog,   // in every file or folder dialog of the run
    hkMessage,  // in every message of the run
    hkConfirm,  // while the wipe confirmation is up
    hkBetween,  // between two blocks of a note being saved or opened
};

// The notepad's runs.
enum NoteRun { nrSaveAs, nrSave, nrOpen, nrSaveOnClosing };

// The run state, and the drop that waits, as far as a refused attempt must leave them.
struct RunStateView {
    RunStateView(const RunState& s, const std::optional<PendingDrop>& drop)
        : droppedPath(drop ? drop->Path : fs::path()),
          lastTextFile(s.LastTextFile),
          lastText(s.LastText),
          keyIndex(s.KeyIndex),
          key(s.Key.get()),
          wipePasses(s.WipePasses),
          dropAction(drop ? drop->Action : DropAction::None),
          fromDrop(drop.has_value()),
          notepadOpen(s.NotepadOpen),
          lastTextHasFile(s.LastTextHasFile),
          keyFailed(s.KeyFailed) {}
    bool operator==(const RunStateView&) const = default;

    fs::path droppedPath, lastTextFile;
    std::u16string lastText;
    std::int32_t keyIndex;
    const KeyMaterial* key;  // the same material, not only the same key
    std::uint8_t wipePasses;
    DropAction dropAction;
    bool fromDrop, notepadOpen, lastTextHasFile, keyFailed;
};

}  // namespace

class ReentrancyTest : public QObject {
    Q_OBJECT

    MainWindowHarness harness_;

    // What the hooks do in the run under test; nothing in an undisturbed run.
    Hook hook_ = hkNone;
    std::function<void()> action_;
    bool stopByF3_ = false;
    bool intruding_ = false;
    int intrusions_ = 0;
    QStringList faults_;
    bool closeByLabel_ = false;
    bool closed_ = false;

    fs::path Dir(const char* name) const { return harness_.dir->path() / name; }
    fs::path Intruder() const { return Dir("intruder"); }
    NotepadWindow* Notepad() const {
        return qobject_cast<NotepadWindow*>(harness_.form->Notepad());
    }

    template <typename T = QWidget>
    T* Control(const char* name) const {
        return Child<T>(harness_.form.get(), name);
    }
    QCheckBox* Option(const char* name) const { return Control<QCheckBox>(name); }
    QPlainTextEdit* KeyEdit() const { return Control<QPlainTextEdit>("keyEdit"); }

    void TypeKey(const QString& key) {
        KeyEdit()->clear();
        KeyEdit()->insertPlainText(key);
        KeyEdit()->document()->setModified(true);
    }

    void SetFolderMode(bool on) {
        if (Option("folderOption")->isChecked() != on) Option("folderOption")->click();
    }

    void OnHook(Hook hook) {
        if (hook == hook_ && action_ && !intruding_) action_();
    }

    // --- The attempts --------------------------------------------------------------------

    // What an attempt may not change.
    struct Trace {
        std::size_t fileCalls;
        qsizetype folderPrompts, messages;
        RunStateView state;
        QString key;
        bool keyModified;
        QPointer<NotepadWindow> notepad;
        QString noteText, noteName;
        fs::path noteFile;
        bool notepadShown;

        bool operator==(const Trace&) const = default;
        QString Difference(const Trace& o) const {
            QStringList what;
            if (fileCalls != o.fileCalls) what << u"a file dialog was asked"_s;
            if (folderPrompts != o.folderPrompts) what << u"a folder dialog was asked"_s;
            if (messages != o.messages) what << u"a message was shown"_s;
            if (!(state == o.state)) what << u"the run state changed"_s;
            if (key != o.key || keyModified != o.keyModified) what << u"the key box changed"_s;
            if (notepad != o.notepad) what << u"a notepad opened or closed"_s;
            if (noteText != o.noteText || noteName != o.noteName || noteFile != o.noteFile)
                what << u"the notepad's text or file changed"_s;
            if (notepadShown != o.notepadShown) what << u"the notepad closed"_s;
            return what.join(u", "_s);
        }
    };

    Trace TakeTrace() const {
        NotepadWindow* notepad = Notepad();
        return {harness_.dialogs.fileCalls.size(),
                harness_.dialogs.folderPrompts.size(),
                harness_.dialogs.messages.size(),
                RunStateView(harness_.form->State(), harness_.form->Pending()),
                KeyEdit()->toPlainText(),
                KeyEdit()->document()->isModified(),
                notepad,
                notepad ? NoteEdit(notepad)->toPlainText() : QString(),
                notepad ? FileNameLabel(notepad)->text() : QString(),
                notepad ? notepad->CurrentFile() : fs::path(),
                notepad && notepad->isVisible()};
    }

    // One attempt: refused, it leaves no trace and shows no window.
    void Attempt(const QString& what, const std::function<void()>& act) {
        const Trace before = TakeTrace();
        QStringList shown;
        {
            // Any window that comes up is closed and named: a refused attempt shows none.
            const ModalAnswer<> stray([&shown](QWidget* window) {
                shown << QString::fromLatin1(window->metaObject()->className());
                window->close();
            });
            act();
        }
        const Trace after = TakeTrace();
        for (const QString& window : shown) faults_ << what + u": showed "_s + window;
        if (!(after == before)) faults_ << what + u": "_s + after.Difference(before);
    }

    // Sends a drag and a drop of `path` as the desktop does; true when the drop was taken.
    bool SendDrop(const fs::path& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Q(path))});
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(harness_.form.get(), &enter);
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(harness_.form.get(), &drop);
        return drop.isAccepted();
    }

    // Everything a busy user may try now. A dialog that a wrongly taken attempt asks is
    // answered with the intruder's files, which no run touches: what it did shows there.
    void Intrude() {
        intruding_ = true;
        ++intrusions_;
        if (!harness_.form->CommandRunning()) faults_ << u"an attempt came while nothing ran"_s;
        auto files = std::exchange(harness_.dialogs.files,
                                   {Q(Intruder() / "in.bin"), Q(Intruder() / "out"),
                                    Q(Intruder() / "in.bin"), Q(Intruder() / "out2")});
        auto folders = std::exchange(
            harness_.dialogs.folders,
            {Q(Intruder() / "folder"), Q(Intruder()), Q(Intruder() / "folder"), Q(Intruder())});

        const std::pair<QString, const char*> labels[] = {
            {u"шифровать"_s, "encryptFileLabel"},
            {u"дешифровать"_s, "decryptFileLabel"},
            {u"открыть"_s, "openKeyLabel"},
            {u"сохранить"_s, "saveKeyLabel"},
            {u"очистить"_s, "clearKeyLabel"},
            {u"справка"_s, "helpLabel"},
            {u"удалить файл"_s, "wipeFileLabel"},
            {u"удалить папку"_s, "wipeFolderLabel"},
            {u"шифровать папку"_s, "encryptFolderLabel"},
            {u"дешифровать папку"_s, "decryptFolderLabel"},
        };
        for (const auto& [caption, label] : labels) {
            Attempt(caption, [&] { Q_EMIT Control<ClickableLabel>(label)->clicked(); });
        }
        Attempt(u"скрыть, показать"_s, [&] {
            Q_EMIT Control<ClickableLabel>("hideKeyLabel")->clicked();
            const bool hidden = !KeyEdit()->isVisible() && Control("showKeyLabel")->isVisible();
            Q_EMIT Control<ClickableLabel>("showKeyLabel")->clicked();
            if (!hidden || !KeyEdit()->isVisible())
                faults_ << u"скрыть, показать: the key box did not follow"_s;
        });
        Attempt(u"drop"_s, [&] {
            const fs::path target =
                Option("folderOption")->isChecked() ? Intruder() / "folder" : Intruder() / "in.bin";
            if (SendDrop(target)) faults_ << u"drop: taken during the run"_s;
        });
        if (QPointer<NotepadWindow> notepad = Notepad()) {
            TryNotepad(notepad);
        } else {
            Attempt(u"блокнот"_s,
                    [&] { Q_EMIT Control<ClickableLabel>("notepadLabel")->clicked(); });
        }
        harness_.dialogs.files = std::move(files);
        harness_.dialogs.folders = std::move(folders);
        intruding_ = false;
    }

    void TryNotepad(const QPointer<NotepadWindow>& notepad) {
        const std::pair<QString, const char*> panels[] = {
            {u"Открыть"_s, "openPanel"},
            {u"Сохранить"_s, "savePanel"},
            {u"Сохранить как"_s, "saveAsPanel"},
        };
        for (const auto& [caption, panel] : panels) {
            Attempt(caption, [&] {
                if (notepad) Q_EMIT Child<StripPanel>(notepad, panel)->clicked();
            });
        }
        // "Файл" and "Текст" act on an empty memo only: they are tried on one, unless the memo
        // holds a note too long to put back at every attempt.
        const QString text = NoteEdit(notepad)->toPlainText();
        const bool modified = NoteEdit(notepad)->document()->isModified();
        const bool empty = text.size() < 10000;
        if (empty) NoteEdit(notepad)->clear();
        Attempt(u"Файл"_s, [&] {
            if (notepad) Q_EMIT Child<StripPanel>(notepad, "lastFilePanel")->clicked();
        });
        Attempt(u"Текст"_s, [&] {
            if (notepad) Q_EMIT Child<StripPanel>(notepad, "lastTextPanel")->clicked();
        });
        if (empty && notepad) {
            NoteEdit(notepad)->setPlainText(text);
            NoteEdit(notepad)->document()->setModified(modified);
        }
        Attempt(u"closing the notepad"_s, [&] {
            if (notepad) notepad->close();
        });
    }

    void CloseOnce() {
        if (closed_) return;
        closed_ = true;
        if (!harness_.form->CommandRunning()) faults_ << u"the close came while nothing ran"_s;
        if (closeByLabel_) {
            Q_EMIT Control<ClickableLabel>("closeLabel")->clicked();
        } else {
            harness_.form->close();
        }
    }

    // --- The runs ------------------------------------------------------------------------

    // The source tree of the folder commands: two files of many blocks and a small one.
    void WriteSourceTree(const fs::path& src) {
        fs::create_directories(src / "sub");
        WriteFile(src / "a.bin", Pattern(30 * kBlock + 100, 11));
        WriteFile(src / "c.txt", Pattern(100, 12));
        WriteFile(src / "sub" / "b.bin", Pattern(25 * kBlock + 1, 13));
    }

    // The inputs of `command` in `root`, the options it needs and the answers of its dialogs.
    void Prepare(Command command, const fs::path& root) {
        fs::create_directories(root);
        SetFolderMode(FolderCommand(command));
        switch (command) {
            case cmEncryptFile:
            case cmStoppedByF3:
                WriteFile(root / "photo.jpg", Pattern(40 * kBlock + 77, 1));
                harness_.dialogs.files = {Q(root / "photo.jpg"), Q(root / "out")};
                break;
            case cmSmallFile:
                WriteFile(root / "small.txt", Pattern(5000, 2));
                harness_.dialogs.files = {Q(root / "small.txt"), Q(root / "out")};
                break;
            case cmEncryptDrop:
                WriteFile(root / "drop.doc", Pattern(40 * kBlock + 5, 3));
                break;
            case cmDecryptFile:
                WriteFile(root / "photo.jpg", Pattern(40 * kBlock + 77, 1));
                harness_.dialogs.files = {Q(root / "photo.jpg"), Q(root / "sealed")};
                Click(harness_.form.get(), "encryptFileLabel");
                harness_.dialogs.files = {Q(root / "sealed.zor5"), Q(root / "back")};
                break;
            case cmEncryptFolder:
                WriteSourceTree(root / "src");
                fs::create_directories(root / "out");
                harness_.dialogs.folders = {Q(root / "src"), Q(root / "out")};
                break;
            case cmDecryptFolder:
                WriteSourceTree(root / "src");
                fs::create_directories(root / "out");
                harness_.dialogs.folders = {Q(root / "src"), Q(root / "out")};
                Click(harness_.form.get(), "encryptFolderLabel");
                fs::create_directories(root / "back");
                harness_.dialogs.folders = {Q(root / "out" / "src"), Q(root / "back")};
                break;
            case cmWipeFile:
                WriteFile(root / "victim.bin", Pattern(250 * kBlock + 9, 4));
                WriteFile(root / "bystander.txt", "stays");
                harness_.dialogs.files = {Q(root / "victim.bin")};
                break;
            case cmWipeFolder:
                fs::create_directories(root / "doomed" / "sub");
                WriteFile(root / "doomed" / "a.txt", Pattern(100, 5));
                WriteFile(root / "doomed" / "b.bin", Pattern(250 * kBlock + 9, 4));
                WriteFile(root / "doomed" / "c.txt", Pattern(100, 6));
                WriteFile(root / "doomed" / "sub" / "d.txt", Pattern(100, 7));
                WriteFile(root / "bystander.txt", "stays");
                harness_.dialogs.folders = {Q(root / "doomed")};
                break;
            case cmSaveKey:
                harness_.dialogs.files = {Q(root / "key")};
                break;
            case cmOpenKey:
                harness_.dialogs.files = {Q(root / "k")};
                Click(harness_.form.get(), "saveKeyLabel");
                TypeKey(u"другой ключ"_s);
                harness_.dialogs.files = {Q(root / "k.txt")};
                break;
            case cmNoKey:
                TypeKey(QString());
                break;
        }
    }

    void Start(Command command, const fs::path& root) {
        stopByF3_ = command == cmStoppedByF3;
        switch (command) {
            case cmEncryptFile:
            case cmSmallFile:
            case cmStoppedByF3:
            case cmNoKey:
                return Click(harness_.form.get(), "encryptFileLabel");
            case cmEncryptDrop:
                QVERIFY(SendDrop(root / "drop.doc"));
                // The command runs once the drop event has returned.
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                return;
            case cmDecryptFile:
                return Click(harness_.form.get(), "decryptFileLabel");
            case cmEncryptFolder:
                return Click(harness_.form.get(), "encryptFolderLabel");
            case cmDecryptFolder:
                return Click(harness_.form.get(), "decryptFolderLabel");
            case cmWipeFile:
                return Click(harness_.form.get(), "wipeFileLabel");
            case cmWipeFolder:
                return Click(harness_.form.get(), "wipeFolderLabel");
            case cmSaveKey:
                return Click(harness_.form.get(), "saveKeyLabel");
            case cmOpenKey:
                return Click(harness_.form.get(), "openKeyLabel");
        }
    }

    // What a run left: its messages (`root` in them written "<root>", so that runs in two
    // folders compare), the status shown, the key and every file under `root`.
    struct Outcome {
        QStringList messages;
        bool done, fileWiped, folderWiped;
        QString key;
        Tree tree;
        bool fromDrop;
        DropAction dropAction;
    };

    Outcome Run(Command command, const fs::path& root) {
        const qsizetype before = harness_.dialogs.messages.size();
        {
            // "Да" to the wipe confirmation, once the hook has had its turn.
            ModalAnswer<WipeConfirmDialog> yes([this](WipeConfirmDialog* dialog) {
                OnHook(hkConfirm);
                dialog->YesClicked();
            });
            // A confirmation that comes up during an attempt is the attempt's stray window.
            yes.HoldWhile(intruding_);
            Start(command, root);
        }
        // Whatever a refused attempt may have left for later.
        QTest::qWait(20);
        QStringList messages = harness_.dialogs.messages.mid(before);
        messages.replaceInStrings(QString::fromStdString(root.string()), u"<root>"_s);
        return {messages,
                Control("doneStatus")->isVisible(),
                Control("fileWipedStatus")->isVisible(),
                Control("folderWipedStatus")->isVisible(),
                KeyEdit()->toPlainText(),
                ReadTree(root),
                harness_.form->Pending().has_value(),
                harness_.form->Pending() ? harness_.form->Pending()->Action : DropAction::None};
    }

    // A notepad beside the main window with a history: a note saved before (so "Файл" has
    // one to open), the text of an earlier notepad kept for "Текст", and changed text now.
    void OpenNotepadWithAHistory() {
        LeaveLastNote(*harness_.form, u"текст прошлого блокнота"_s);
        Click(harness_.form.get(), "notepadLabel");
        NotepadWindow* notepad = Notepad();
        QVERIFY(notepad);
        NoteEdit(notepad)->setPlainText(u"старая заметка"_s);
        harness_.dialogs.files = {Q(Dir("old"))};
        Q_EMIT Child<StripPanel>(notepad, "saveAsPanel")->clicked();
        QVERIFY(fs::exists(Dir("old.zor5")));
        NoteEdit(notepad)->setPlainText(u"заметка в работе"_s);
        NoteEdit(notepad)->document()->setModified(true);
        harness_.dialogs.messages.clear();
        harness_.dialogs.fileCalls.clear();
    }

    // One run of the notepad on `note`, named `name`: what it wrote (or, for an open, the text
    // it shows), with the hook armed while the note's blocks move.
    std::string RunNote(NoteRun run, const std::u16string& note, const char* name, Hook hook) {
        if (!Notepad() || !harness_.form->State().NotepadOpen) {
            Click(harness_.form.get(), "notepadLabel");
        }
        NotepadWindow* notepad = Notepad();
        if (!notepad) return {};
        const fs::path file = Dir(name).concat(".zor5");
        NoteEdit(notepad)->setPlainText(MemoTextFromCrLf(note));
        NoteEdit(notepad)->document()->setModified(true);
        harness_.dialogs.files = {Q(Dir(name))};
        if (run == nrSave || run == nrOpen) {
            // A note on disk; "Сохранить" replaces the file that an open made current.
            Q_EMIT Child<StripPanel>(notepad, "saveAsPanel")->clicked();
            harness_.dialogs.files = {Q(file)};
            if (run == nrOpen) {
                NoteEdit(notepad)->clear();
            } else {
                Q_EMIT Child<StripPanel>(notepad, "openPanel")->clicked();
            }
        }
        // A timer of no interval fires wherever the run lets events through.
        QTimer between;
        between.setInterval(0);
        connect(&between, &QTimer::timeout, this, [this] {
            if (harness_.form->CommandRunning()) OnHook(hkBetween);
        });
        hook_ = hook;
        // The window lets events through at most every few milliseconds: after a pause, at
        // the first block of the run already.
        QTest::qWait(30);
        between.start();
        switch (run) {
            case nrSaveAs:
                Q_EMIT Child<StripPanel>(notepad, "saveAsPanel")->clicked();
                break;
            case nrSave:
                Q_EMIT Child<StripPanel>(notepad, "savePanel")->clicked();
                break;
            case nrOpen:
                Q_EMIT Child<StripPanel>(notepad, "openPanel")->clicked();
                break;
            case nrSaveOnClosing: {
                const ModalAnswer<SaveChangesDialog> yes(
                    [](SaveChangesDialog* prompt) { prompt->YesClicked(); });
                notepad->close();
                break;
            }
        }
        between.stop();
        hook_ = hkNone;
        if (run != nrOpen) return fs::exists(file) ? ReadFile(file) : std::string();
        const QString shown = NoteEdit(notepad)->toPlainText();
        return QStringFromPath(notepad->CurrentFile()).toStdString() + '|' + shown.toStdString();
    }

  private Q_SLOTS:
    void init() {
        harness_.Reset();
        harness_.keys.stopKey = [this](int) {
            OnHook(hkPoll);
            return stopByF3_;
        };
        harness_.dialogs.onDialog = [this] { OnHook(hkDialog); };
        harness_.dialogs.onMessage = [this](const QString&) { OnHook(hkMessage); };
        hook_ = hkNone;
        action_ = nullptr;
        stopByF3_ = intruding_ = closeByLabel_ = closed_ = false;
        intrusions_ = 0;
        faults_.clear();
        fs::create_directories(Intruder() / "folder");
        WriteFile(Intruder() / "in.bin", Pattern(3 * kBlock, 9));
        WriteFile(Intruder() / "folder" / "f.bin", Pattern(3 * kBlock, 10));

        // One file after the other, so that a stop at a given poll leaves a known prefix.
        QVERIFY(QTest::qWaitForWindowExposed(&harness_.Show(1)));
        TypeKey(QString::fromUtf16(kKey));
    }

    void cleanup() { harness_.Close(); }

    void refusedDuringARun_data();
    void refusedDuringARun();
    void closingStopsTheRunAtItsNextBlock_data();
    void closingStopsTheRunAtItsNextBlock();
    void noteRunRefusesTheWindow_data();
    void noteRunRefusesTheWindow();
    void closingWaitsForTheNoteRun_data();
    void closingWaitsForTheNoteRun();
    void typingDuringASaveKeepsTheNoteChanged();
};

void ReentrancyTest::refusedDuringARun_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("hook");
    QTest::addColumn<bool>("notepad");
    const struct {
        const char* name;
        Command command;
        Hook hook;
        bool notepad;
    } rows[] = {
        {"encrypt file, at a poll", cmEncryptFile, hkPoll, true},
        {"encrypt file, at a poll, no notepad", cmEncryptFile, hkPoll, false},
        {"encrypt file, in its dialogs", cmEncryptFile, hkDialog, true},
        {"encrypt small file, in its dialogs", cmSmallFile, hkDialog, true},
        {"encrypt small file, in its dialogs, no notepad", cmSmallFile, hkDialog, false},
        {"stopped by F3, in its message", cmStoppedByF3, hkMessage, true},
        {"encrypt dropped file, at a poll", cmEncryptDrop, hkPoll, true},
        {"decrypt file, at a poll", cmDecryptFile, hkPoll, true},
        {"decrypt file, in its dialogs", cmDecryptFile, hkDialog, false},
        {"encrypt folder, at a poll", cmEncryptFolder, hkPoll, true},
        {"encrypt folder, in its dialogs", cmEncryptFolder, hkDialog, true},
        {"decrypt folder, at a poll", cmDecryptFolder, hkPoll, false},
        {"wipe file, at a poll", cmWipeFile, hkPoll, true},
        {"wipe file, in its dialog", cmWipeFile, hkDialog, true},
        {"wipe file, at its confirmation", cmWipeFile, hkConfirm, true},
        {"wipe file, at its confirmation, no notepad", cmWipeFile, hkConfirm, false},
        {"wipe folder, at a poll", cmWipeFolder, hkPoll, true},
        {"wipe folder, at its confirmation", cmWipeFolder, hkConfirm, false},
        {"save key, in its dialog", cmSaveKey, hkDialog, true},
        {"open key, in its dialog", cmOpenKey, hkDialog, true},
        {"no key, in its message", cmNoKey, hkMessage, true},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << int(row.command) << int(row.hook) << row.notepad;
    }
}

// Every attempt during the run is refused without a trace; the run's result is that of an
// undisturbed run, byte for byte.
void ReentrancyTest::refusedDuringARun() {
    QFETCH(int, command);
    QFETCH(int, hook);
    QFETCH(bool, notepad);
    const auto cmd = Command(command);
    if (notepad) OpenNotepadWithAHistory();
    const Tree intruderBefore = ReadTree(Intruder());

    Prepare(cmd, Dir("calm"));
    const Outcome calm = Run(cmd, Dir("calm"));

    Prepare(cmd, Dir("busy"));
    hook_ = Hook(hook);
    action_ = [this] { Intrude(); };
    const Outcome busy = Run(cmd, Dir("busy"));
    hook_ = hkNone;

    QVERIFY(intrusions_ > 0);
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u"\n"_s)));
    QCOMPARE(busy.messages, calm.messages);
    QCOMPARE(busy.done, calm.done);
    QCOMPARE(busy.fileWiped, calm.fileWiped);
    QCOMPARE(busy.folderWiped, calm.folderWiped);
    QCOMPARE(busy.key, calm.key);
    QVERIFY(busy.tree == calm.tree);
    QVERIFY(!calm.tree.empty() || cmd == cmNoKey);
    // Nothing was done afterwards either: the intruder's files stay as they were.
    QVERIFY(ReadTree(Intruder()) == intruderBefore);
    QCOMPARE(busy.fromDrop, calm.fromDrop);
    QCOMPARE(int(busy.dropAction), int(calm.dropAction));
    QCOMPARE(bool(Notepad()), notepad);
    QVERIFY(!QApplication::activeModalWidget());
}

void ReentrancyTest::closingStopsTheRunAtItsNextBlock_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("hook");
    QTest::addColumn<bool>("byLabel");
    QTest::addColumn<bool>("changedNote");
    const struct {
        const char* name;
        Command command;
        Hook hook;
        bool byLabel, changedNote;
    } rows[] = {
        {"encrypt file, by «закрыть» at a poll", cmEncryptFile, hkPoll, true, false},
        {"stopped by F3, in its message", cmStoppedByF3, hkMessage, false, false},
        {"decrypt file, at a poll", cmDecryptFile, hkPoll, false, false},
        {"encrypt folder, at a poll", cmEncryptFolder, hkPoll, false, false},
        {"encrypt folder, at a poll, with a changed note", cmEncryptFolder, hkPoll, false, true},
        {"decrypt folder, at a poll", cmDecryptFolder, hkPoll, false, false},
        {"wipe file, at a poll", cmWipeFile, hkPoll, false, false},
        {"wipe file, at its confirmation", cmWipeFile, hkConfirm, false, false},
        {"wipe folder, by «закрыть» at a poll", cmWipeFolder, hkPoll, true, false},
        {"wipe folder, at its confirmation", cmWipeFolder, hkConfirm, false, false},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << int(row.command) << int(row.hook) << row.byLabel
                                << row.changedNote;
    }
}

// A close during the run stops it at its next full block, as the stop key would, leaves what
// was written, and closes the window once the run has ended.
void ReentrancyTest::closingStopsTheRunAtItsNextBlock() {
    QFETCH(int, command);
    QFETCH(int, hook);
    QFETCH(bool, byLabel);
    QFETCH(bool, changedNote);
    const auto cmd = Command(command);
    const fs::path calm = Dir("calm"), busy = Dir("busy");
    // The undisturbed result, of which a stopped cipher run leaves a prefix.
    Prepare(cmd, calm);
    const Outcome whole = Run(cmd, calm);

    std::optional<ModalAnswer<SaveChangesDialog>> no;
    if (changedNote) {
        Click(harness_.form.get(), "notepadLabel");
        NoteEdit(Notepad())->insertPlainText(u"несохранённая мысль"_s);
        no.emplace([](SaveChangesDialog* prompt) { prompt->NoClicked(); });
    }
    Prepare(cmd, busy);
    hook_ = Hook(hook);
    action_ = [this] { CloseOnce(); };
    closeByLabel_ = byLabel;
    const Outcome stopped = Run(cmd, busy);
    hook_ = hkNone;
    QVERIFY(closed_);
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u"\n"_s)));
    QTRY_VERIFY(!harness_.form->isVisible());
    QVERIFY(!stopped.done && !stopped.fileWiped && !stopped.folderWiped);

    const std::string wiped =
        std::string(201 * kBlock, '\xFF') + Pattern(250 * kBlock + 9, 4).substr(201 * kBlock);
    const QString fileStopped = u"Процесс прерван. Удалите файл"_s;
    const QString treeStopped = u"Процесс прерван. Удалите папки, файлы"_s;
    // A stopped cipher run removes its output cut short and names it.
    const auto removed = [](const char16_t* name) {
        return u"Незавершённый файл удалён: \"<root>"_s +
               QDir::toNativeSeparators(u"/"_s + QString::fromUtf16(name)) + u"\""_s;
    };
    switch (cmd) {
        case cmEncryptFile:
            QCOMPARE(stopped.messages, QStringList{u"Процесс прерван. "_s + removed(u"out.zor5")});
            QVERIFY(!stopped.tree.contains("out.zor5"));
            break;
        case cmStoppedByF3:
            // The stop key had already ended it: the close only closes.
            QVERIFY(stopped.tree == whole.tree);
            QVERIFY(!stopped.tree.contains("out.zor5"));
            QCOMPARE(stopped.messages, QStringList{u"Процесс прерван. "_s + removed(u"out.zor5")});
            break;
        case cmDecryptFile:
            QCOMPARE(stopped.messages, QStringList{u"Процесс прерван. "_s + removed(u"back.jpg")});
            QVERIFY(!stopped.tree.contains("back.jpg"));
            break;
        case cmEncryptFolder:
            // The first file stops at its 12th block and goes; the others are not begun.
            QCOMPARE(stopped.messages,
                     QStringList{treeStopped + u"\r\n"_s + removed(u"out/src/a.zor5")});
            QVERIFY(stopped.tree.contains("out/src/"));
            QVERIFY(!stopped.tree.contains("out/src/a.zor5"));
            QVERIFY(!stopped.tree.contains("out/src/c.zor5"));
            QVERIFY(!stopped.tree.contains("out/src/sub/"));
            break;
        case cmDecryptFolder:
            QCOMPARE(stopped.messages,
                     QStringList{treeStopped + u"\r\n"_s + removed(u"back/src/a.bin")});
            QVERIFY(stopped.tree.contains("back/src/"));
            QVERIFY(!stopped.tree.contains("back/src/a.bin"));
            QVERIFY(!stopped.tree.contains("back/src/c.txt"));
            QVERIFY(!stopped.tree.contains("back/src/sub/"));
            break;
        case cmWipeFile:
            // A close at the confirmation answers it: nothing is touched and nothing said.
            QCOMPARE(stopped.messages,
                     hook == hkConfirm ? QStringList{} : QStringList{fileStopped});
            // At the confirmation nothing is overwritten; at the poll the 201st block still is.
            QVERIFY(stopped.tree.at("victim.bin") ==
                    (hook == hkConfirm ? Pattern(250 * kBlock + 9, 4) : wiped));
            QVERIFY(stopped.tree.at("bystander.txt") == "stays");
            break;
        case cmWipeFolder:
            QCOMPARE(stopped.messages,
                     hook == hkConfirm ? QStringList{} : QStringList{treeStopped});
            QVERIFY(stopped.tree.contains("doomed/"));
            QCOMPARE(stopped.tree.contains("doomed/a.txt"), hook == hkConfirm);
            QVERIFY(stopped.tree.at("doomed/b.bin") ==
                    (hook == hkConfirm ? Pattern(250 * kBlock + 9, 4) : wiped));
            QVERIFY(stopped.tree.at("doomed/c.txt") == Pattern(100, 6));
            QVERIFY(stopped.tree.at("doomed/sub/d.txt") == Pattern(100, 7));
            break;
        default:
            QFAIL("no expectation for this command");
    }
    if (changedNote) {
        QCOMPARE(no->Count(), 1);
        QVERIFY(harness_.form->State().LastText == u"несохранённая мысль");
        QVERIFY(!harness_.form->State().NotepadOpen);
    }
}

void ReentrancyTest::noteRunRefusesTheWindow_data() {
    QTest::addColumn<int>("run");
    QTest::newRow("Сохранить как") << int(nrSaveAs);
    QTest::newRow("Сохранить") << int(nrSave);
    QTest::newRow("Открыть") << int(nrOpen);
    QTest::newRow("Да on closing") << int(nrSaveOnClosing);
}

// While a long note is saved or opened, the main window's commands, a drop and the notepad's
// own storage commands are refused; the note comes out as from an undisturbed run.
void ReentrancyTest::noteRunRefusesTheWindow() {
    QFETCH(int, run);
    const std::u16string note = LongNote(2'000'000);
    const Tree intruderBefore = ReadTree(Intruder());
    LeaveLastNote(*harness_.form, u"текст прошлого блокнота"_s);  // for "Текст" to put back
    const std::string calm = RunNote(NoteRun(run), note, "calm", hkNone);
    QVERIFY(!calm.empty());

    action_ = [this] { Intrude(); };
    const std::string busy = RunNote(NoteRun(run), note, "busy", hkBetween);
    QTest::qWait(20);
    QVERIFY(intrusions_ > 0);
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u"\n"_s)));
    if (run == nrOpen) {
        QCOMPARE(QString::fromStdString(busy.substr(busy.find('|'))),
                 QString::fromStdString(calm.substr(calm.find('|'))));
    } else {
        QVERIFY(busy == calm);
    }
    QVERIFY(harness_.dialogs.messages.isEmpty());
    QVERIFY(ReadTree(Intruder()) == intruderBefore);
    QCOMPARE(KeyEdit()->toPlainText(), QString::fromUtf16(kKey));
    QCOMPARE(harness_.form->State().NotepadOpen, run != nrSaveOnClosing);
}

void ReentrancyTest::closingWaitsForTheNoteRun_data() {
    QTest::addColumn<int>("run");
    QTest::newRow("Сохранить как") << int(nrSaveAs);
    QTest::newRow("Открыть") << int(nrOpen);
    QTest::newRow("Да on closing") << int(nrSaveOnClosing);
}

// A note is never cut short: a close of the main window during its save or open waits for
// it, then closes the notepad and the main window.
void ReentrancyTest::closingWaitsForTheNoteRun() {
    QFETCH(int, run);
    const std::u16string note = LongNote(2'000'000);
    const std::string calm = RunNote(NoteRun(run), note, "calm", hkNone);
    action_ = [this] { CloseOnce(); };
    const std::string busy = RunNote(NoteRun(run), note, "busy", hkBetween);
    QVERIFY(closed_);
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(u"\n"_s)));
    if (run != nrOpen) QVERIFY(busy == calm);
    QTRY_VERIFY(!harness_.form->isVisible());
    QVERIFY(!harness_.form->State().NotepadOpen);
    QVERIFY(harness_.form->State().LastText == note);
}

// Text typed while a long save runs is not in the file; the notepad still counts it as
// changed, so closing asks about it.
void ReentrancyTest::typingDuringASaveKeepsTheNoteChanged() {
    const std::u16string note = LongNote(2'000'000);
    const std::string calm = RunNote(nrSaveAs, note, "calm", hkNone);
    NotepadWindow* notepad = Notepad();
    int typed = 0;
    action_ = [&] {
        if (typed++ > 0) return;
        NoteEdit(notepad)->moveCursor(QTextCursor::End);
        NoteEdit(notepad)->insertPlainText(u" дописано"_s);
    };
    QVERIFY(RunNote(nrSaveAs, note, "busy", hkBetween) == calm);
    QVERIFY(typed > 0);
    QVERIFY(NoteEdit(notepad)->toPlainText().endsWith(u" дописано"_s));
    QVERIFY(NoteEdit(notepad)->document()->isModified());

    const ModalAnswer<SaveChangesDialog> cancel(
        [](SaveChangesDialog* prompt) { prompt->CancelClicked(); });
    QVERIFY(!notepad->close());
    QCOMPARE(cancel.Count(), 1);
}

QTEST_MAIN(ReentrancyTest)
#include "ReentrancyTest.moc"
