// The windows on a high-density screen: at a scale factor of 2 a 1280 x 800 screen offers 640 x
// 400 pixels of layout, less than the notepad's smallest size and the help window's height.
// Every window opens inside the screen's available area, title bar included, with all its
// controls inside it; the windows that fit keep the sizes of their layout.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/HelpWindow.h"
#include "dialogs/WipeConfirmDialog.h"
#include "mainwindow/MainWindow.h"
#include "notepad/NotepadWindow.h"
#include "notepad/SaveChangesDialog.h"
#include "platform/CentreOnScreen.h"
#include "platform/ClickableLabel.h"
#include "platform/Dialogs.h"
#include "qtsupport/Controls.h"
#include "qtsupport/FakeDialogs.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/MainWindowHarness.h"
#include "qtsupport/ModalAnswer.h"
#include "support/TempDir.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;

namespace {

// The named controls of a window that reach past its edges (give or take the pixel by which
// the notepad's last panel passes the end of its strip in the design).
QStringList ControlsOutside(const QWidget* window) {
    const QRect inside = window->rect().adjusted(0, 0, 1, 0);
    QStringList outside;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window) || control->objectName().isEmpty()) continue;
        if (!inside.contains(QRect(control->mapTo(window, QPoint(0, 0)), control->size())))
            outside << control->objectName();
    }
    return outside;
}

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

    MainWindowHarness harness_;
    SaveChangesAnswer saveAnswer_ = SaveChangesAnswer::None;
    WipeAnswer wipeAnswer_;

    // The window of a row, made and shown beside the main window.
    QWidget* Open(const QString& which) {
        if (which == u"main window") return harness_.form.get();
        if (which.startsWith(u"notepad")) {
            Q_EMIT Child<ClickableLabel>(harness_.form.get(), "notepadLabel")->clicked();
            return harness_.form->Notepad();
        }
        QWidget* window = nullptr;
        if (which == u"help") window = new HelpWindow(harness_.form.get(), [](const QUrl&) {});
        if (which == u"wipe confirmation") {
            window = new WipeConfirmDialog(WipeQuestion{u"Удалить файл\r\n\"a\" ?", false, 2},
                                           wipeAnswer_, harness_.form.get());
        }
        if (which == u"save changes")
            window = new SaveChangesDialog(saveAnswer_, harness_.form.get());
        if (window) window->show();
        return window;
    }

  private Q_SLOTS:
    void initTestCase() {
        const QScreen* screen = QApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        QCOMPARE(screen->availableGeometry().size(), QSize(640, 400));
    }
    void init() {
        harness_.Reset();
        QVERIFY(QTest::qWaitForWindowExposed(&harness_.Show()));
    }
    void cleanup() { harness_.Close(); }

    void everyWindowOpensInsideTheScreen_data();
    void everyWindowOpensInsideTheScreen();
    void windowsMoveInsideATallerFrame_data();
    void windowsMoveInsideATallerFrame();
    void standardDialogsOpenInsideTheScreen_data();
    void standardDialogsOpenInsideTheScreen();
};

void ScreenFitTest::everyWindowOpensInsideTheScreen_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("settings");  // the notepad's settings file
    QTest::addColumn<QSize>("kept");        // the layout's size when it fits; empty: cut
    QTest::newRow("main window") << u"main window"_s << QString() << QSize(520, 314);
    QTest::newRow("notepad") << u"notepad"_s << QString() << QSize();
    QTest::newRow("notepad as large as its settings ask")
        << u"notepad"_s << u"[fon1]\nab7=1000\nab8=700\n"_s << QSize();
    QTest::newRow("help") << u"help"_s << QString() << QSize();
    QTest::newRow("wipe confirmation") << u"wipe confirmation"_s << QString() << QSize(515, 180);
    QTest::newRow("save changes") << u"save changes"_s << QString() << QSize(389, 149);
}

// The frame lies inside the available area, so the title bar can be grabbed; a window that
// fits keeps its layout's size, one cut to fit keeps every control inside it.
void ScreenFitTest::everyWindowOpensInsideTheScreen() {
    QFETCH(QString, which);
    QFETCH(QString, settings);
    QFETCH(QSize, kept);
    if (!settings.isEmpty())
        WriteFile(harness_.dir->path() / "Блокнот.ini", settings.toStdString());
    QWidget* window = Open(which);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const QRect area = window->screen()->availableGeometry();
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(u"frame %1,%2 %3x%4"_s.arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));
    QVERIFY(window->minimumWidth() <= area.width() && window->minimumHeight() <= area.height());
    if (kept.isValid()) {
        QCOMPARE(window->size(), kept);
    } else {
        // A window cut to the screen keeps every control inside it.
        const QStringList outside = ControlsOutside(window);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
    }
    if (window != harness_.form.get()) window->close();
}

void ScreenFitTest::windowsMoveInsideATallerFrame_data() {
    QTest::addColumn<QString>("which");
    for (const char* which : {"main window", "notepad", "help"})
        QTest::newRow(which) << QString::fromUtf8(which);
}

// A desktop whose title bar is taller than the one the windows were placed for (GNOME's at a
// scale factor of 2: 37 pixels): once its frame is known, each window is moved and cut so
// that the whole frame is on the screen again, its controls still inside it.
void ScreenFitTest::windowsMoveInsideATallerFrame() {
    QFETCH(QString, which);
    QWidget* window = Open(which);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect area = window->screen()->availableGeometry();
    const QMargins tall(2, 37, 2, 6);
    const QSize before = window->size();
    FitToFrame(window, area, tall);
    QCoreApplication::processEvents();
    const QRect outer(window->pos(), window->size().grownBy(tall));
    QVERIFY2(area.contains(outer), qPrintable(u"frame %1,%2 %3x%4"_s.arg(outer.x())
                                                  .arg(outer.y())
                                                  .arg(outer.width())
                                                  .arg(outer.height())));
    // A window cut to the frame keeps its controls inside it, as one cut to the screen does.
    if (window->size() != before) {
        const QStringList outside = ControlsOutside(window);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
    }
    if (window != harness_.form.get()) window->close();
}

void ScreenFitTest::standardDialogsOpenInsideTheScreen_data() {
    QTest::addColumn<int>("which");
    const char* names[] = {"open", "save", "folder", "font", "colour", "message"};
    for (int i = 0; i < 6; ++i) QTest::newRow(names[i]) << i;
}

// Qt's own dialogs, as the program shows them, open inside the screen too, with all their
// buttons and fields inside them.
void ScreenFitTest::standardDialogsOpenInsideTheScreen() {
    QFETCH(int, which);
    DesktopDialogs dialogs;
    QRect frame, area;
    int titleRoom = 0;  // beside the title: room for the title bar's icon and buttons
    QStringList cut;    // controls that reach past the dialog's edges
    {
        const ModalAnswer<QDialog> look([&](QDialog* dialog) {
            frame = dialog->frameGeometry();
            for (const QWidget* control : dialog->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(dialog) ||
                    !(qobject_cast<const QAbstractButton*>(control) ||
                      qobject_cast<const QLineEdit*>(control) ||
                      qobject_cast<const QAbstractSpinBox*>(control)))
                    continue;
                const QRect where(control->mapTo(dialog, QPoint(0, 0)), control->size());
                if (!dialog->rect().contains(where))
                    cut << QString::fromLatin1(control->metaObject()->className()) + u' ' +
                               control->objectName();
            }
            titleRoom =
                dialog->width() - dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
            area = dialog->screen()->availableGeometry();
            dialog->reject();
        });
        QWidget* owner = harness_.form.get();
        switch (which) {
            case 0:
                dialogs.OpenFile(owner, u"Все файлы"_s, QString());
                break;
            case 1:
                dialogs.SaveFile(owner, u"Все файлы"_s, QString(), QString());
                break;
            case 2:
                dialogs.BrowseFolder(owner, u"Выберите папку"_s, QString());
                break;
            case 3:
                dialogs.ChooseFont(owner, QFont());
                break;
            case 4:
                dialogs.ChooseColor(owner, Qt::white);
                break;
            default:
                dialogs.Message(owner, u"Шифрование файла"_s, u"Нет кода"_s);
        }
    }
    QVERIFY(frame.isValid());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", "_s)));
    // A window manager shows no title that leaves no room for its icon and three buttons.
    if (which == 5) QVERIFY2(titleRoom >= 100, qPrintable(QString::number(titleRoom)));
    QVERIFY2(area.contains(frame), qPrintable(u"frame %1,%2 %3x%4"_s.arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())));
}

// The application on one 1280 x 800 screen at a scale factor of 2, without a desktop frame.
int main(int argc, char* argv[]) {
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() /
        ("kelmora-screen-" + std::to_string(QCoreApplication::applicationPid()) + ".json");
    WriteFile(config,
              R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 800,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QFile::encodeName(QString::fromStdString(config)));
    qputenv("QT_SCALE_FACTOR", "2");
    int result = 0;
    {
        QApplication app(argc, argv);
        ScreenFitTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    std::filesystem::remove(config);
    return result;
}

#include "ScreenFitTest.moc"
