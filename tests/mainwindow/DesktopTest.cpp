// The program as a desktop user meets it, with Qt's real standard dialogs: their texts and the
// key box's context menu are Russian, and a run that goes through every dialog leaves no file
// in the user's home folder but the outputs it asked for. The test starts the application as
// the program does, in a home folder of its own.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "dialogs/HelpWindow.h"
#include "dialogs/WipeConfirmDialog.h"
#include "mainwindow/MainWindow.h"
#include "notepad/NotepadWindow.h"
#include "notepad/SaveChangesDialog.h"
#include "notepad/StripPanel.h"
#include "platform/ClickableLabel.h"
#include "platform/DesktopStart.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogView.h"
#include "platform/PathText.h"
#include "qtsupport/Controls.h"
#include "qtsupport/FakePlatform.h"
#include "qtsupport/ModalAnswer.h"
#include "qtsupport/WorkingFolder.h"
#include "support/TempDir.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// What a dialog shows the user: its title, its labels, its buttons' and check boxes' texts.
QStringList TextsOf(const QWidget* dialog) {
    QStringList texts{dialog->windowTitle()};
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        texts << button->text();
    texts.removeAll(QString());
    // Without the shortcut marks: "Зачёр&кнутый" reads "Зачёркнутый".
    for (QString& text : texts) text.remove(u'&');
    return texts;
}

// The English words of Qt's own texts that a user of the program must not meet.
QStringList EnglishIn(const QStringList& texts) {
    static const QRegularExpression english(
        uR"(\b(Open|Save|Cancel|OK|Look in|File name|Files of type|Directory|Folder|Drive|Choose|Select|Font|Strikeout|Underline|Undo|Redo|Cut|Copy|Paste|Delete|All|Basic colors|Custom colors|HTML|bytes|KiB|MiB|GiB)\b)"_s);
    QStringList found;
    for (const QString& text : texts)
        if (english.match(text).hasMatch()) found << text;
    return found;
}

// Answers each file dialog in turn with the next path (a file or a folder), or cancels it
// when there is none left; records what each one showed.
class FileDialogAnswers {
  public:
    std::deque<fs::path> paths;
    std::vector<QStringList> shown;

    FileDialogAnswers()
        : answer_([this](QFileDialog* dialog) {
              shown.push_back(TextsOf(dialog));
              if (paths.empty()) return dialog->reject();
              const fs::path path = paths.front();
              paths.pop_front();
              dialog->setDirectory(QStringFromPath(path.parent_path()));
              dialog->selectFile(QStringFromPath(path.filename()));
              static_cast<QDialog*>(dialog)->accept();  // the file dialog's own checks
          }) {}

  private:
    ModalAnswer<QFileDialog> answer_;
};

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

  public:
    DesktopTest(fs::path home, bool russian) : home_(std::move(home)), russian_(russian) {}

  private:
    fs::path home_;
    bool russian_;
    DesktopDialogs dialogs_;
    FakeKeyState keys_;
    FakeKeepAwake keepAwake_;

    std::unique_ptr<MainWindow> OpenMainWindow() {
        auto form = std::make_unique<MainWindow>(
            MainWindow::Services{dialogs_, keys_, keepAwake_, [](const QUrl&) {}});
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
        return form;
    }

    NotepadWindow* OpenNotepad(MainWindow* form) {
        Q_EMIT Child<ClickableLabel>(form, "notepadLabel")->clicked();
        return qobject_cast<NotepadWindow*>(form->Notepad());
    }

  private Q_SLOTS:
    void qtTextsAreRussian();
    void messageBoxesAreRussian();
    void fileViewIsRussianAndItsColumnsShowWholeTexts();
    void fileSizesInRussian_data();
    void fileSizesInRussian();
    void everyDialogLeavesNoTraceAtHome();
    void windowsCarryTheDesktopEntrysClassAndIcon();
};

// The file dialogs, the folder browser, the font and colour dialogs and the key box's
// context menu speak Russian; none of them shows an English word of Qt's.
void DesktopTest::qtTextsAreRussian() {
    QVERIFY2(russian_, "Qt's Russian translations are not installed");
    const TempDir dir;
    const WorkingFolder working(dir.path());
    std::unique_ptr<MainWindow> form = OpenMainWindow();
    QVERIFY(form);
    Child<QPlainTextEdit>(form.get(), "keyEdit")->setPlainText(u"ключ"_s);
    const ModalAnswer<QMessageBox> unexpected([](QMessageBox* box) {
        QFAIL(qPrintable(u"unexpected message: "_s + box->text()));
        box->accept();
    });

    std::vector<QStringList> shown;
    {
        FileDialogAnswers cancel;
        Click(form.get(), "openKeyLabel");  // an open dialog
        Click(form.get(), "saveKeyLabel");  // a save dialog
        Child<QCheckBox>(form.get(), "folderOption")->click();
        Click(form.get(), "encryptFolderLabel");  // the folder browser
        shown = cancel.shown;
    }
    QCOMPARE(int(shown.size()), 3);
    QVERIFY(shown[0].contains(u"Открыть"_s) && shown[0].contains(u"Отмена"_s));
    QVERIFY(shown[0].contains(u"Имя файла:"_s));
    QVERIFY(shown[1].contains(u"Сохранить"_s) && shown[1].contains(u"Отмена"_s));
    QVERIFY(shown[2].contains(u"Выбрать"_s) && shown[2].contains(u"Каталог:"_s));

    NotepadWindow* notepad = OpenNotepad(form.get());
    QVERIFY(notepad);
    {
        const ModalAnswer<QFontDialog> font([&](QFontDialog* d) {
            shown.push_back(TextsOf(d));
            d->reject();
        });
        Click(notepad, "fontPanel");
        const ModalAnswer<QColorDialog> colour([&](QColorDialog* d) {
            shown.push_back(TextsOf(d));
            d->reject();
        });
        Click(notepad, "colourPanel");
    }
    QCOMPARE(int(shown.size()), 5);
    QVERIFY(shown[3].contains(u"Выбор шрифта"_s) && shown[3].contains(u"Зачёркнутый"_s));
    QVERIFY(shown[4].contains(u"Выбор цвета"_s) && shown[4].contains(u"Основные цвета"_s));
    QVERIFY(shown[4].contains(u"Код цвета:"_s));

    const std::unique_ptr<QMenu> menu(
        Child<QPlainTextEdit>(form.get(), "keyEdit")->createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text().section(u'\t', 0, 0).remove(u'&');
    QCOMPARE(items, (QStringList{u"Отменить действие"_s, u"Повторить действие"_s, u"Вырезать"_s,
                                 u"Копировать"_s, u"Вставить"_s, u"Удалить"_s, u"Выделить всё"_s}));

    for (const QStringList& texts : shown) shown[0] << texts;
    shown[0] << items;
    QCOMPARE(EnglishIn(shown[0]), QStringList{});
}

// Qt's message box, as the program shows it: its button in Russian ("ОК" in Cyrillic letters).
void DesktopTest::messageBoxesAreRussian() {
    std::unique_ptr<MainWindow> form = OpenMainWindow();
    QVERIFY(form);
    QStringList shown;
    const ModalAnswer<QMessageBox> look([&](QMessageBox* box) {
        shown = TextsOf(box);
        box->accept();
    });
    dialogs_.Message(form.get(), u"Шифрование файла"_s, u"Нет кода"_s);
    QVERIFY(shown.contains(u"Нет кода"_s));
    QVERIFY2(shown.contains(u"ОК"_s), qPrintable(shown.join(u'|')));
    QCOMPARE(EnglishIn(shown), QStringList{});
}

// The detail view of the file dialogs under a Russian locale: a folder's type, the sizes and
// the dates in Russian, and every column as wide as its header and the texts it shows.
void DesktopTest::fileViewIsRussianAndItsColumnsShowWholeTexts() {
    const TempDir dir;
    fs::create_directories(dir.path() / "Папка с длинным именем");
    WriteFile(dir.path() / "заметка.txt", "abc");
    WriteFile(dir.path() / "отчёт.bin", std::string(5000, 'r'));
    std::unique_ptr<MainWindow> form = OpenMainWindow();
    QVERIFY(form);

    QStringList problems;
    QList<QStringList> rows;
    const ModalAnswer<QFileDialog> look([&](QFileDialog* dialog) {
        auto* view = dialog->findChild<QTreeView*>(u"treeView"_s);
        QAbstractItemModel* model = view ? view->model() : nullptr;
        if (model == nullptr) return dialog->reject();
        // The folder is read in the background.
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(view->rootIndex()), 3, 5000);
        QTRY_VERIFY(!model->index(2, 3, view->rootIndex()).data().toString().isEmpty());
        const QHeaderView* header = view->header();
        for (int column = 1; column < 4; ++column) {
            const QString heading = model->headerData(column, Qt::Horizontal).toString();
            if (header->fontMetrics().horizontalAdvance(heading) > header->sectionSize(column))
                problems << u"header cut: "_s + heading;
        }
        for (int row = 0; row < 3; ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column) {
                const QString text = model->index(row, column, view->rootIndex()).data().toString();
                cells << text;
                if (column > 0 &&
                    view->fontMetrics().horizontalAdvance(text) + 4 > header->sectionSize(column))
                    problems << u"cell cut: "_s + text;
            }
            rows << cells;
        }
        dialog->reject();
    });
    dialogs_.OpenFile(form.get(), u"Все файлы"_s, QStringFromPath(dir.path() / "x"));
    QVERIFY(look.Shown());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    QCOMPARE(rows.size(), 3);
    std::sort(rows.begin(), rows.end());  // folders come first, then by name
    QCOMPARE(rows[0][0], u"Папка с длинным именем"_s);
    QCOMPARE(rows[0][2], u"Папка"_s);
    QCOMPARE(rows[1][0], u"заметка.txt"_s);
    QCOMPARE(rows[1][1], u"3 байта"_s);
    QCOMPARE(rows[2][1], u"4,88 кБ"_s);
    QCOMPARE(rows[2][3].left(6), QDate::currentDate().toString(u"dd.MM."_s));
    for (const QStringList& row : rows) QCOMPARE(EnglishIn(row), QStringList{});
}

void DesktopTest::fileSizesInRussian_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");
    const std::pair<qint64, const char16_t*> rows[] = {
        {0, u"0 байт"},     {1, u"1 байт"},     {2, u"2 байта"},       {4, u"4 байта"},
        {5, u"5 байт"},     {11, u"11 байт"},   {12, u"12 байт"},      {14, u"14 байт"},
        {21, u"21 байт"},   {22, u"22 байта"},  {112, u"112 байт"},    {1023, u"1\u00A0023 байта"},
        {1024, u"1,00 кБ"}, {5000, u"4,88 кБ"}, {3 << 20, u"3,00 МБ"}, {5LL << 30, u"5,00 ГБ"},
    };
    for (const auto& [bytes, shown] : rows)
        QTest::newRow(qPrintable(QString::number(bytes))) << bytes << QString::fromUtf16(shown);
}

void DesktopTest::fileSizesInRussian() {
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    QCOMPARE(RussianFileSize(bytes), shown);
}

// Encrypting and decrypting a file, saving and opening a key file, encrypting a folder,
// wiping a file, a message, the help, the notepad's font, colour, save and save-changes
// dialogs: afterwards the home folder holds the inputs and the outputs asked for, and nothing
// else: no dialog history, no recently used files, no settings of Qt's.
void DesktopTest::everyDialogLeavesNoTraceAtHome() {
    const fs::path work = home_ / "work";
    fs::create_directories(work / "album");
    fs::create_directories(work / "out");
    WriteFile(work / "photo.jpg", std::string(3 * 12288 + 5, 'p'));
    WriteFile(work / "album" / "a.txt", "альбом");
    WriteFile(work / "victim.bin", "to be wiped");
    const WorkingFolder working(work);  // the notepad's settings files go here
    NotepadMemory() = NotepadRunMemory{};
    std::unique_ptr<MainWindow> form = OpenMainWindow();
    QVERIFY(form);
    auto* keyEdit = Child<QPlainTextEdit>(form.get(), "keyEdit");
    keyEdit->setPlainText(u"ключ для дома"_s);
    keyEdit->document()->setModified(true);

    int messages = 0, wipes = 0, helps = 0, prompts = 0;
    const ModalAnswer<QMessageBox> ok([&](QMessageBox* box) {
        ++messages;
        box->accept();
    });
    const ModalAnswer<WipeConfirmDialog> yes([&](WipeConfirmDialog* d) {
        ++wipes;
        d->YesClicked();
    });
    const ModalAnswer<HelpWindow> closeHelp([&](HelpWindow* d) {
        ++helps;
        d->CloseClicked();
    });
    const ModalAnswer<SaveChangesDialog> no([&](SaveChangesDialog* d) {
        ++prompts;
        d->NoClicked();
    });
    const ModalAnswer<QFontDialog> font([](QFontDialog* d) { d->accept(); });
    const ModalAnswer<QColorDialog> colour([](QColorDialog* d) {
        d->setCurrentColor(QColor(255, 255, 200));
        d->accept();
    });
    FileDialogAnswers files;
    files.paths = {work / "photo.jpg",  work / "sealed",  work / "sealed.zor5", work / "back",
                   work / "key",        work / "key.txt", work / "album",       work / "out",
                   work / "victim.bin", work / "note"};

    Click(form.get(), "encryptFileLabel");
    Click(form.get(), "decryptFileLabel");
    Click(form.get(), "saveKeyLabel");
    Click(form.get(), "openKeyLabel");
    Child<QCheckBox>(form.get(), "folderOption")->click();
    Click(form.get(), "encryptFolderLabel");
    Child<QCheckBox>(form.get(), "folderOption")->click();
    Click(form.get(), "wipeFileLabel");
    {
        // A folder dropped while "Папка" is off: the message box.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringFromPath(work / "album"))});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        QTRY_COMPARE(messages, 1);
    }
    Click(form.get(), "helpLabel");

    QPointer<NotepadWindow> notepad = OpenNotepad(form.get());
    QVERIFY(notepad);
    Click(notepad, "fontPanel");
    Click(notepad, "colourPanel");
    auto* noteEdit = Child<QPlainTextEdit>(notepad, "noteEdit");
    noteEdit->setPlainText(u"заметка"_s);
    Click(notepad, "saveAsPanel");
    noteEdit->insertPlainText(u" и ещё"_s);
    notepad->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!notepad);
    form->close();
    form.reset();

    QVERIFY(files.paths.empty());
    QCOMPARE(wipes, 1);
    QCOMPARE(helps, 1);
    QCOMPARE(prompts, 1);
    QCOMPARE(messages, 1);
    QVERIFY(!fs::exists(work / "victim.bin"));

    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(home_)) {
        const std::string file = fs::relative(entry.path(), home_).generic_string();
        // Fontconfig's list of the system's fonts, which the font library writes for any
        // program when the system's own list is out of date: nothing of the user's.
        if (entry.is_directory() || file.starts_with(".cache/fontconfig/")) continue;
        found.insert(file);
    }
    const std::set<std::string> asked = {
        "work/photo.jpg",    "work/sealed.zor5",      "work/back.jpg",  "work/key.txt",
        "work/album/a.txt",  "work/out/album/a.zor5", "work/note.zor5",
        "work/Блокнот.ini",   // the notepad's look
        "work/Блокнот2.ini",  // the last note
    };
    QStringList unasked, missing;
    for (const std::string& file : found)
        if (!asked.contains(file)) unasked << QString::fromStdString(file);
    for (const std::string& file : asked)
        if (!found.contains(file)) missing << QString::fromStdString(file);
    QVERIFY2(unasked.isEmpty(), qPrintable(u"written unasked: "_s + unasked.join(u", "_s)));
    QVERIFY2(missing.isEmpty(), qPrintable(u"not written: "_s + missing.join(u", "_s)));
}

// The desktop matches a window to its entry by the X11 class (StartupWMClass) or, on
// Wayland, by the entry's name; each window shows the program's icon, from the icon theme
// when it is installed there and from the drawing built into the program when it is not
// (the test's home folder has no icon theme).
void DesktopTest::windowsCarryTheDesktopEntrysClassAndIcon() {
    QFile entry(QString::fromUtf8(KELMORA_DESKTOP_FILE));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QString startupClass;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(u"StartupWMClass="_s)) startupClass = line.section(u'=', 1);
    }
    // Qt's xcb platform names a window's WM_CLASS class after the application.
    QCOMPARE(QCoreApplication::applicationName(), startupClass);
    QCOMPARE(QGuiApplication::desktopFileName() + u".desktop"_s,
             QFileInfo(entry.fileName()).fileName());

    const TempDir dir;
    const WorkingFolder working(dir.path());
    std::unique_ptr<MainWindow> form = OpenMainWindow();
    QVERIFY(form);
    NotepadWindow* notepad = OpenNotepad(form.get());
    QVERIFY(notepad);
    for (const QWidget* window :
         {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(notepad)}) {
        const QImage icon = window->windowIcon().pixmap(QSize(48, 48)).toImage();
        QVERIFY2(!icon.isNull(), qPrintable(window->objectName()));
        // Drawn, not an empty square: the drawing's colours reach the middle of the icon.
        QVERIFY2(icon.pixelColor(24, 24).alpha() > 0, qPrintable(window->objectName()));
    }
    QVERIFY(QIcon::fromTheme(u"kelmora"_s).isNull());  // so it was the built-in drawing
}

// The application as the program starts it, in a home folder of the test's own that is made
// before Qt looks for any of the user's folders.
int main(int argc, char* argv[]) {
    const fs::path home = fs::temp_directory_path() /
                          ("kelmora-home-" + std::to_string(QCoreApplication::applicationPid()));
    fs::remove_all(home);
    fs::create_directories(home);
    qputenv("HOME", QByteArray::fromStdString(home.native()));
    // A Russian user's locale: the dates, the types of files.
    qputenv("LANG", "ru_RU.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    qunsetenv("LC_MESSAGES");
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(xdg);

    int result = 0;
    {
        PrepareTracelessDesktop();
        QApplication app(argc, argv);
        const bool russian = InstallRussianQtTexts(app);
        SetApplicationIdentity();
        DesktopTest test(home, russian);
        result = QTest::qExec(&test, argc, argv);
    }
    fs::remove_all(home);
    return result;
}

#include "DesktopTest.moc"
