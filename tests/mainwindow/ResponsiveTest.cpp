// The window during a long command: a sync to a slow disk holds up the command's work, never
// the window. It repaints, its timers run, a short press of F3 stops the run, and another
// command is still refused. The key state is the real one, fed by real key events.
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/WipeConfirmDialog.h"
#include "files/FileIo.h"
#include "mainwindow/MainWindow.h"
#include "platform/ClickableLabel.h"
#include "platform/KeyState.h"
#include "platform/PathText.h"
#include "qtsupport/Controls.h"
#include "qtsupport/FakeDialogs.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/ModalAnswer.h"
#include "support/FileSeams.h"
#include "support/TempDir.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kBlock = 12288;
constexpr auto kSlowSync = std::chrono::milliseconds(1000);

// Counts the paint events of a widget.
class PaintCounter : public QObject {
  public:
    std::atomic<int> paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class ResponsiveTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void slowSyncKeepsTheWindowAnswering();
    void pressFromBeforeTheCommandIsForgotten();
    void workGoesOnWhileTheWindowThreadIsHeld();
};

// A wipe of 250 blocks whose first sync takes a second: meanwhile the window thread handles
// a timer every few milliseconds and a repaint, refuses a second command, and latches a short
// F3 press that the next poll, in the second pass, stops the wipe with.
void ResponsiveTest::slowSyncKeepsTheWindowAnswering() {
    const TempDir dir;
    const std::filesystem::path victim = dir / "victim.bin";
    WriteFile(victim, std::string(250 * kBlock + 9, 'v'));

    FakeDialogs dialogs;
    dialogs.files = {QStringFromPath(victim)};
    ApplicationKeyState keys;
    FakeKeepAwake keepAwake;
    MainWindow form(MainWindow::Services{dialogs, keys, keepAwake, [](const QUrl&) {}, 1});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    std::atomic<bool> syncing = false;
    std::atomic<int> syncs = 0;
    SetFileFaultForTests([&](FaultPoint point, const std::filesystem::path& file, std::size_t) {
        if (point != FaultPoint::Sync || file != victim || syncs++ > 0) return 0;
        syncing = true;
        std::this_thread::sleep_for(kSlowSync);
        syncing = false;
        return 0;
    });

    // The window thread's hand while the sync sleeps: a tick every 5 ms, one repaint asked
    // for, one command click and one short F3 press, each once.
    PaintCounter counter;
    QWidget* background = Child(&form, "background");
    background->installEventFilter(&counter);
    std::vector<Clock::time_point> ticks;
    int paintsAsked = -1, paintsSeen = -1;
    bool clicked = false, pressed = false;
    Clock::time_point firstTick;
    QTimer hand;
    hand.setInterval(5);
    connect(&hand, &QTimer::timeout, &hand, [&] {
        if (!syncing) return;
        ticks.push_back(Clock::now());
        if (ticks.size() == 1) firstTick = ticks.front();
        const auto into = ticks.back() - firstTick;
        paintsSeen = counter.paints;
        if (paintsAsked < 0) {
            paintsAsked = counter.paints;
            background->update();
        } else if (!clicked && into > std::chrono::milliseconds(100)) {
            clicked = true;
            Q_EMIT Child<ClickableLabel>(&form, "encryptFileLabel")->clicked();
        } else if (!pressed && into > std::chrono::milliseconds(300)) {
            pressed = true;
            QTest::keyClick(&form, Qt::Key_F3);
        }
    });
    hand.start();

    {
        const ModalAnswer<WipeConfirmDialog> yes([](WipeConfirmDialog* d) { d->YesClicked(); });
        Click(&form, "wipeFileLabel");
    }
    hand.stop();
    SetFileFaultForTests(nullptr);

    QVERIFY2(ticks.size() >= 20, qPrintable(QString::number(ticks.size())));
    std::chrono::milliseconds longest{0};
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        ticks[i] - ticks[i - 1]));
    }
    QVERIFY2(longest < std::chrono::milliseconds(100),
             qPrintable(QString::number(longest.count())));
    QVERIFY(paintsAsked >= 0 && paintsSeen > paintsAsked);
    // The second command was refused: no second file dialog came.
    QVERIFY(clicked && pressed);
    QCOMPARE(dialogs.fileCalls.size(), std::size_t(1));
    // F3 stopped the second pass at its first poll: the file is still there, not wiped.
    QCOMPARE(dialogs.messages, QStringList{u"Процесс прерван. Удалите файл"_s});
    QVERIFY(std::filesystem::exists(victim));
    QVERIFY(!Child(&form, "fileWipedStatus")->isVisible());
    QVERIFY(!form.CommandRunning());
}

// F3 pressed and released while nothing runs does not stop the next command at its first
// poll: the latch keeps a press for the command it came during, not for a later one.
void ResponsiveTest::pressFromBeforeTheCommandIsForgotten() {
    const TempDir dir;
    WriteFile(dir / "photo.jpg", std::string(40 * kBlock + 7, 'p'));
    FakeDialogs dialogs;
    dialogs.files = {QStringFromPath(dir / "photo.jpg"), QStringFromPath(dir / "sealed")};
    ApplicationKeyState keys;
    FakeKeepAwake keepAwake;
    MainWindow form(MainWindow::Services{dialogs, keys, keepAwake, [](const QUrl&) {}});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Child<QPlainTextEdit>(&form, "keyEdit")->setPlainText(u"ключ"_s);

    QTest::keyClick(&form, Qt::Key_F3);
    Click(&form, "encryptFileLabel");
    QCOMPARE(dialogs.messages, QStringList{});
    QVERIFY(Child(&form, "doneStatus")->isVisible());
    QCOMPARE(std::filesystem::file_size(dir / "sealed.zor5"), 33 + 40 * kBlock + 7);
}

// The stop key, "Формат" and the progress reach a run without a call that waits for the window
// thread: with that thread held for a while, a long file goes on past many stop-key polls and
// a folder run past many files. A waiting call every 11 blocks or every file would let at most
// one write through meanwhile.
void ResponsiveTest::workGoesOnWhileTheWindowThreadIsHeld() {
    struct Case {
        const char* name;
        bool folder;
    };
    for (const Case c : {Case{"one long file", false}, Case{"a folder of small files", true}}) {
        const TempDir dir;
        if (c.folder) {
            std::filesystem::create_directory(dir / "tree");
            for (int i = 0; i < 200; ++i)
                WriteFile(dir / "tree" / ("f" + std::to_string(i) + ".dat"), "small");
        } else {
            WriteFile(dir / "long.dat", std::string(4000 * kBlock, 'l'));
        }
        std::filesystem::create_directory(dir / "out");
        FakeDialogs dialogs;
        dialogs.files = {QStringFromPath(dir / "long.dat"), QStringFromPath(dir / "sealed")};
        dialogs.folders = {QStringFromPath(dir / "tree"), QStringFromPath(dir / "out")};
        ApplicationKeyState keys;
        FakeKeepAwake keepAwake;
        MainWindow form(MainWindow::Services{dialogs, keys, keepAwake, [](const QUrl&) {}, 1});
        form.show();
        Child<QPlainTextEdit>(&form, "keyEdit")->setPlainText(u"ключ"_s);
        if (c.folder) Child<QCheckBox>(&form, "folderOption")->click();

        // The window thread is held for a while at the first write; the writes meanwhile count.
        std::atomic<bool> held = false, holding = false;
        std::atomic<int> writes = 0, writesWhileHeld = 0;
        SetFileFaultForTests([&](FaultPoint point, const std::filesystem::path&, std::size_t) {
            if (point == FaultPoint::Write) {
                ++writes;
                if (holding) ++writesWhileHeld;
            }
            return 0;
        });
        QTimer hand;
        hand.setInterval(1);
        connect(&hand, &QTimer::timeout, &hand, [&] {
            if (writes == 0 || held) return;
            held = holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holding = false;
            hand.stop();
        });
        hand.start();
        Click(&form, c.folder ? "encryptFolderLabel" : "encryptFileLabel");
        SetFileFaultForTests(nullptr);

        QVERIFY2(held, c.name);
        QVERIFY2(writesWhileHeld >= 5, qPrintable(QString::fromUtf8(c.name) + u": "_s +
                                                  QString::number(writesWhileHeld.load())));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'|')));
        QVERIFY(Child(&form, "doneStatus")->isVisible());
    }
}

QTEST_MAIN(ResponsiveTest)
#include "ResponsiveTest.moc"
