#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogs/HelpWindow.h"
#include "mainwindow/FakePlatform.h"
#include "mainwindow/MainWindow.h"

using namespace kelmora;
using namespace kelmora::testing;

namespace {

std::string ReadAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const QString& path, const std::string& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << bytes;
}

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

}  // namespace

// Drives the real main window headless: clicks, typed keys, drops with modifiers, and the
// dialogs and key state answered by fakes.
class MainWindowTest : public QObject {
    Q_OBJECT

    FakeDialogs dialogs;
    FakeKeyState keys;
    FakeKeepAwake keepAwake;
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<QTemporaryDir> dir;

    QString Path(const QString& name) const { return dir->filePath(name); }

    void TypeKey(const QString& key) {
        form->Memo1->clear();
        form->Memo1->setFocus();
        // Typing as an input method does: the edit sets the key box's modified mark.
        form->Memo1->insertPlainText(key);
    }

    void Drop(const QList<QUrl>& urls) {
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        // As the desktop delivers a drop: the drag enters, then it is dropped.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        delete mime;
        // The command runs once the drop event has returned.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void Drop(const QString& path) { Drop({QUrl::fromLocalFile(path)}); }

private slots:
    void init() {
        dialogs = FakeDialogs();
        keys = FakeKeyState();
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<MainWindow>(MainWindow::Services{dialogs, keys, keepAwake, [](const QUrl&) {}});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void startState() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Шифрование файлов 011"));
        QVERIFY(form->RadioButton5->isChecked());
        QVERIFY(form->CheckBox3->isChecked());
        QVERIFY(!form->CheckBox1->isChecked() && !form->CheckBox2->isChecked() && !form->CheckBox4->isChecked());
        for (QWidget* shown : {static_cast<QWidget*>(form->Label4), static_cast<QWidget*>(form->Label5),
                               static_cast<QWidget*>(form->Label12), static_cast<QWidget*>(form->Memo1)})
            QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
        for (QWidget* hidden :
             {static_cast<QWidget*>(form->Label15), static_cast<QWidget*>(form->Label16),
              static_cast<QWidget*>(form->Label14), static_cast<QWidget*>(form->Label2),
              static_cast<QWidget*>(form->Label13), static_cast<QWidget*>(form->Label17),
              static_cast<QWidget*>(form->Label21), static_cast<QWidget*>(form->Panel1),
              static_cast<QWidget*>(form->Label8)})
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        QVERIFY(form->Memo1->document()->isModified());
        QCOMPARE(form->Label4->toolTip(), QStringLiteral("Перетаскивание файла Левая кн. "));
        QCOMPARE(form->Label21->text(), QStringLiteral("Чтобы остановить процесс, жмите клавишу  F3"));
        QCOMPARE(form->Timer1->interval(), 50000);
        const RunState& s = form->State();
        QCOMPARE(int(s.WipePasses), 2);
        QCOMPARE(int(s.DropAction), int(DropAction::None));
        QVERIFY(!s.FromDrop && !s.NotepadOpen && !s.KeyFailed && !s.LastTextHasFile);
        QCOMPARE(s.StartDir, std::filesystem::current_path());
        QCOMPARE(form->size(), QSize(520, 314));
        QCOMPARE(form->minimumSize(), QSize(520, 314));
    }

    void optionInterplay() {
        form->CheckBox1->click();
        QVERIFY(form->CheckBox1->isChecked());
        form->CheckBox4->click();
        QVERIFY(form->CheckBox4->isChecked() && !form->CheckBox1->isChecked());
        form->CheckBox1->click();
        QVERIFY(form->CheckBox1->isChecked() && !form->CheckBox4->isChecked());
        form->CheckBox1->click();
        QVERIFY(!form->CheckBox1->isChecked() && !form->CheckBox4->isChecked());

        form->CheckBox1->click();
        form->Label2->show();
        form->CheckBox2->click();  // Folder on
        QVERIFY(!form->CheckBox1->isChecked() && !form->CheckBox1->isEnabled() && !form->CheckBox4->isEnabled());
        QVERIFY(form->Label15->isVisible() && form->Label16->isVisible() && form->Label14->isVisible());
        QVERIFY(!form->Label4->isVisible() && !form->Label5->isVisible() && !form->Label12->isVisible());
        QVERIFY(form->Panel1->isVisible());
        QVERIFY(!form->Label2->isVisible());
        form->CheckBox2->click();  // Folder off
        QVERIFY(form->CheckBox1->isEnabled() && !form->CheckBox1->isChecked() && !form->CheckBox4->isChecked());
        QVERIFY(form->Label4->isVisible() && !form->Label15->isVisible() && !form->Panel1->isVisible());
    }

    void resizingKeepsEachControlsEdges() {
        const QRect open = form->Label6->geometry(), memo = form->Memo1->geometry(), bar = form->ProgressBar1->geometry();
        const QRect encrypt = form->Label4->geometry(), wipe = form->Label12->geometry(), text = form->CheckBox1->geometry();
        QCOMPARE(memo, QRect(10, 128, 425, 161));
        form->resize(720, 414);
        QCoreApplication::processEvents();
        QCOMPARE(form->Label6->geometry(), open.translated(200, 100));
        QCOMPARE(form->Memo1->geometry(), QRect(10, 128, 625, 261));
        QCOMPARE(form->ProgressBar1->geometry(), QRect(bar.topLeft(), QSize(bar.width() + 200, bar.height())));
        QCOMPARE(form->Label4->geometry(), encrypt.translated(200, 0));
        QCOMPARE(form->Label12->geometry(), wipe);
        QCOMPARE(form->CheckBox1->geometry(), text.translated(0, 100));
    }

    void roundTripInEveryFormByDialog_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("encryptedName");
        QTest::newRow("binary") << QString() << QStringLiteral("out.zor5");
        QTest::newRow("text") << QStringLiteral("CheckBox1") << QStringLiteral("out.txt");
        QTest::newRow("digits") << QStringLiteral("CheckBox4") << QStringLiteral("out.txt");
    }
    void roundTripInEveryFormByDialog() {
        QFETCH(QString, option);
        QFETCH(QString, encryptedName);
        if (!option.isEmpty()) form->findChild<QCheckBox*>(option)->click();
        TypeKey(QStringLiteral("Мой ключ 2026"));
        const std::string content = Pattern(50000);
        WriteAll(Path(QStringLiteral("photo.jpg")), content);
        dialogs.files = {Path(QStringLiteral("photo.jpg")), Path(QStringLiteral("out"))};
        QTest::mouseClick(form->Label4, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'|')));
        QVERIFY(form->Label2->isVisible());
        QVERIFY(!form->Memo1->isReadOnly());
        QVERIFY(!form->Memo1->document()->isModified());
        QVERIFY(QFileInfo::exists(Path(encryptedName)));

        dialogs.files = {Path(encryptedName), Path(QStringLiteral("back"))};
        QTest::mouseClick(form->Label5, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'|')));
        QVERIFY(ReadAll(Path(QStringLiteral("back.jpg"))) == content);
        QCOMPARE(form->ProgressBar1->value(), 0);
    }

    void dropsChooseTheCommandByTheKeysHeld() {
        TypeKey(QStringLiteral("k"));
        WriteAll(Path(QStringLiteral("a.doc")), "drop me");
        Drop({QUrl::fromLocalFile(Path(QStringLiteral("a.doc"))), QUrl::fromLocalFile(Path(QStringLiteral("other")))});
        QVERIFY(dialogs.fileCalls.empty());
        QVERIFY(QFileInfo::exists(Path(QStringLiteral("Ш Файлы/a.zor5"))));

        keys.control = keys.shift = true;  // Ctrl wins over Shift
        Drop(Path(QStringLiteral("Ш Файлы/a.zor5")));
        QCOMPARE(ReadAll(Path(QStringLiteral("Ш Файлы/Д Файлы/a.doc"))), std::string("drop me"));
        QVERIFY(dialogs.fileCalls.empty());
        QCOMPARE(int(form->State().DropAction), int(DropAction::None));
    }

    // The program only reads what is dropped: a drop the desktop proposes as a move (Shift
    // held, which here asks for the wipe) is answered as a copy, so the file manager never
    // removes the original on its own.
    void dropIsAnsweredAsACopy() {
        WriteAll(Path(QStringLiteral("keep.doc")), "my only copy");
        keys.shift = true;
        bool asked = false;
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, &answer, [&asked] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                asked = true;
                modal->close();  // "Нет"
            }
        });
        answer.start();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Path(QStringLiteral("keep.doc")))});
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(200, 200), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        if (enter.proposedAction() != Qt::MoveAction)
            QSKIP("this platform proposes no move for Shift");
        QCoreApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(200, 200), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QTRY_VERIFY(asked);  // the wipe asked, and was told no
        QCOMPARE(ReadAll(Path(QStringLiteral("keep.doc"))), std::string("my only copy"));
    }

    void dropOfTheWrongKindNamesTheOption() {
        Drop(dir->path());  // a folder while "Папка" is off
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Включите флажок \"Папка\".")});
        form->CheckBox2->click();
        WriteAll(Path(QStringLiteral("f.bin")), "x");
        Drop(Path(QStringLiteral("f.bin")));
        QCOMPARE(dialogs.messages.last(), QStringLiteral("Выключите флажок \"Папка\"."));
        Drop(Path(QStringLiteral("missing")));
        QCOMPARE(dialogs.messages.size(), 3);
        QVERIFY(!form->State().FromDrop);
    }

    void dropLeftPendingIsTakenByTheNextClick() {
        form->Memo1->clear();
        WriteAll(Path(QStringLiteral("p.doc")), "pending");
        Drop(Path(QStringLiteral("p.doc")));
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Нет кода")});
        QVERIFY(form->State().DropPendingFor(DropAction::Encrypt));
        TypeKey(QStringLiteral("теперь есть"));
        QTest::mouseClick(form->Label4, Qt::LeftButton);
        QVERIFY(dialogs.fileCalls.empty());
        QVERIFY(QFileInfo::exists(Path(QStringLiteral("Ш Файлы/p.zor5"))));
    }

    void stopKeyAtAPollLeavesThePartialOutput() {
        TypeKey(QStringLiteral("k"));
        WriteAll(Path(QStringLiteral("big.bin")), Pattern(30 * 12288));
        keys.stopKey = [](int) { return true; };
        dialogs.files = {Path(QStringLiteral("big.bin")), Path(QStringLiteral("big"))};
        QTest::mouseClick(form->Label4, Qt::LeftButton);
        QCOMPARE(keys.polls, 1);
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Процесс прерван. Удалите файл")});
        QCOMPARE(QFileInfo(Path(QStringLiteral("big.zor5"))).size(), 33 + 10 * 12288);
        QVERIFY(!form->Label2->isVisible() && !form->Label21->isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A click during a run is refused and leaves the run's output as an undisturbed run's.
    void oneCommandAtATime() {
        TypeKey(QStringLiteral("k"));
        WriteAll(Path(QStringLiteral("big.bin")), Pattern(40 * 12288));
        dialogs.files = {Path(QStringLiteral("big.bin")), Path(QStringLiteral("calm"))};
        QTest::mouseClick(form->Label4, Qt::LeftButton);
        keys.stopKey = [this](int) {
            dialogs.files = {Path(QStringLiteral("big.bin")), Path(QStringLiteral("intruder"))};
            form->Label4Click();
            form->Label5Click();
            form->Label10Click();
            return false;
        };
        dialogs.files = {Path(QStringLiteral("big.bin")), Path(QStringLiteral("busy"))};
        QTest::mouseClick(form->Label4, Qt::LeftButton);
        QVERIFY(keys.polls > 0);
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("intruder.zor5"))));
        QVERIFY(ReadAll(Path(QStringLiteral("busy.zor5"))) == ReadAll(Path(QStringLiteral("calm.zor5"))));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("k"));
    }

    void closingDuringARunStopsAtTheNextBlockThenCloses() {
        TypeKey(QStringLiteral("k"));
        WriteAll(Path(QStringLiteral("big.bin")), Pattern(40 * 12288));
        keys.stopKey = [this](int) {
            form->close();
            return false;
        };
        dialogs.files = {Path(QStringLiteral("big.bin")), Path(QStringLiteral("closing"))};
        QTest::mouseClick(form->Label4, Qt::LeftButton);
        // Asked at the poll before the 11th block: that block is still written, the 12th is not.
        QCOMPARE(QFileInfo(Path(QStringLiteral("closing.zor5"))).size(), 33 + 11 * 12288);
        QTRY_VERIFY(!form->isVisible());
    }

    void keyFileSavedClearedAndOpenedAgain() {
        const QString key = QStringLiteral("первая строка ключа\nвторая\tстрока");
        form->Memo1->setPlainText(key);
        dialogs.files = {Path(QStringLiteral("key"))};
        QTest::mouseClick(form->Label7, Qt::LeftButton);
        QCOMPARE(dialogs.fileCalls.back().defaultSuffix, QStringLiteral("txt"));
        QVERIFY(QFileInfo::exists(Path(QStringLiteral("key.txt"))));
        QTest::mouseClick(form->Label10, Qt::LeftButton);
        QVERIFY(form->Memo1->toPlainText().isEmpty() && form->Memo1->document()->isModified());
        form->Memo1->document()->setModified(false);
        dialogs.files = {Path(QStringLiteral("key.txt"))};
        QTest::mouseClick(form->Label6, Qt::LeftButton);
        QCOMPARE(form->Memo1->toPlainText(), key);
        QVERIFY(form->Memo1->document()->isModified());

        QTest::mouseClick(form->Label9, Qt::LeftButton);
        QVERIFY(!form->Memo1->isVisible() && form->Label8->isVisible() && !form->Label9->isVisible());
        QTest::mouseClick(form->Label8, Qt::LeftButton);
        QVERIFY(form->Memo1->isVisible() && !form->Label8->isVisible());
    }

    void statusLabelHidesWhenClicked() {
        form->Label2->show();
        QTest::mouseClick(form->Label2, Qt::LeftButton);
        QVERIFY(!form->Label2->isVisible());
    }

    void helpOpensAFreshModalWindowEachTime() {
        for (int i = 0; i < 2; ++i) {
            QPointer<QWidget> seen;
            QTimer::singleShot(0, [&seen] {
                seen = QApplication::activeModalWidget();
                if (seen) seen->close();
            });
            QTest::mouseClick(form->Label11, Qt::LeftButton);
            QVERIFY(qobject_cast<HelpWindow*>(seen.data()) || seen.isNull());
        }
    }

    void keepAwakeTicks() {
        QVERIFY(form->Timer1->isActive());
        const int before = keepAwake.ticks;
        form->Timer1->setInterval(1);
        QTRY_VERIFY(keepAwake.ticks > before);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
