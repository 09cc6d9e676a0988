/*
 * Drives a help window through its real widgets and checks its guide text, layout, read-only memo,
 * site buttons and ways of closing. Two site addresses go into an INI file in a temporary folder,
 * the window picks them up from there, and clicks on its site buttons end in a recorder that keeps
 * the URLs in a list. The settings path has to be redirected before the first address is stored,
 * and both the list and the addresses are reset before each test and data row. Tests that close a
 * window also deliver its pending deletion by hand, since no event loop does so between their
 * steps.
 */
#include <QApplication>
#include <QClipboard>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <functional>

#include "dialogs/HelpSites.h"
#include "dialogs/HelpWindow.h"
#include "qtsupport/Controls.h"
#include "qtsupport/ModalAnswer.h"

using namespace Qt::StringLiterals;
using kelmora::HelpWindow;
using namespace kelmora::testing;

namespace {

// Both addresses serve twice: as stored settings and as text the guide must contain, so changing
// one here changes the expectation too.
const QString kSite1 = u"https://mirror.example.net/kelmora/"_s;
const QString kSite2 = u"https://downloads.example.net/kelmora/"_s;

// Writes the two site settings; a null string removes the key.
void StoreSites(const QString& site1, const QString& site2) {
    // The file lands in the temporary folder only because initTestCase has redirected this format
    // and scope; setPath has no effect on QSettings objects that already exist.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Kelmora"_s, u"Kelmora"_s);
    const auto store = [&settings](const QString& key, const QString& value) {
        // Null and empty differ on purpose: QString() removes the key, while u""_s stores an empty
        // value. The rows "not set" and "empty" of siteSettings_data rely on this.
        if (value.isNull()) {
            settings.remove(key);
        } else {
            settings.setValue(key, value);
        }
    };
    store(u"help/site1"_s, site1);
    store(u"help/site2"_s, site2);
    // Writes the change out before returning, so that settings read afterwards see the new
    // addresses.
    settings.sync();
}

QStringList MemoLines(const QPlainTextEdit* memo) {
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        lines.append(block.text());
    }
    return lines;
}

// Carries out pending deleteLater() calls. A test function does not return to the event loop
// between its steps, so without this a closed window would still exist when the test checks that
// it is gone. The null receiver means objects of any kind are covered.
void DeleteDeferred() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Qt Test runs the private slots as tests: initTestCase once, then init before each test and each
// data row. A slot ending in _data supplies the rows of the test with the same name. One object
// serves the whole run, so state in its members survives from test to test unless init resets it.
class HelpWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();

    void guideHas92LinesInTheirPlaces();
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void memoIsReadOnlyButCopyable();
    void siteButtonsOpenTheConfiguredAddresses();
    void siteSettings_data();
    void siteSettings();
    void everyWayOfClosingDestroysTheWindow_data();
    void everyWayOfClosingDestroysTheWindow();
    void modalWindowOverItsOwner();
    void secondOpeningIsAFreshWindow();

  private:
    // Deletes the folder when destroyed, so it has to live as long as the test object whose
    // settings are kept there.
    QTemporaryDir settingsDir_;
    QList<QUrl> opened_;
    // Stands in for opening an address. It captures this, so a window holding it must not outlive
    // the test object.
    std::function<void(const QUrl&)> recorder_ = [this](const QUrl& url) { opened_.append(url); };
};

void HelpWindowTest::initTestCase() {
    QVERIFY(settingsDir_.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // Must run before any StoreSites call; Qt Test guarantees that by calling initTestCase ahead
    // of the first init.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
}

void HelpWindowTest::init() {
    // Without this, addresses clicked in an earlier test would still be in the list and break the
    // exact comparisons.
    opened_.clear();
    StoreSites(kSite1, kSite2);
}

void HelpWindowTest::guideHas92LinesInTheirPlaces() {
    HelpWindow form(nullptr, recorder_);
    const QStringList lines = MemoLines(Child<QPlainTextEdit>(&form, "guideText"));
    // Also guards the loop below: QCOMPARE leaves the test on a mismatch, so the index number - 1
    // stays within 0 to 91.
    QCOMPARE(lines.size(), 92);
    QCOMPARE(lines.first(), u"Поместите \"Kelmora \" в папку и выведите ярлык."_s);

    // Line numbers count from 1. The check works both ways: a blank line missing from this list
    // fails, and so does a listed line that has text.
    const QList<int> emptyLines = {2, 34, 39, 68, 77, 87, 92};
    for (int number = 1; number <= 92; ++number) {
        QVERIFY2(lines[number - 1].isEmpty() == emptyLines.contains(number),
                 qPrintable(u"line %1: \"%2\""_s.arg(number).arg(lines[number - 1])));
    }

    // Each topic's anchor text must lie within the topic's lines.
    struct Anchor {
        // First and Last count from 1 and are both inclusive; a topic of a single line has them
        // equal, as in {75, 75}.
        int First;
        int Last;
        QString Text;
    };
    // Ranges may repeat, one entry for each text looked for. The last two entries show that the
    // stored addresses are worked into the guide's closing lines.
    const Anchor anchors[] = {
        {3, 9, u"1200000"_s},
        {10, 14, u"\"Шифровать\""_s},
        {15, 19, u"\"Текст\""_s},
        {15, 19, u"\"Цифра\""_s},
        {20, 21, u"Ctrl"_s},
        {22, 23, u"\"Скрыть\""_s},
        {24, 33, u"\"Удалить файл\""_s},
        {24, 33, u"кратная запись, до 10 раз 1 и 0 на тоже самое место диска, где"_s},
        {24, 33, u"\"Подтверждение удаления файла\""_s},
        {24, 33, u"Shift"_s},
        {40, 62, u"1000^1200000"_s},
        {40, 62, u"1000^2400000"_s},
        {40, 62, u"A = X × T"_s},
        {65, 67, u"то шифровка будет очень сильной, 0 - самая слабая, но быстрая шифровка."_s},
        {69, 71, u"\"Папка\""_s},
        {72, 74, u"состояние клавишу \" F3\"."_s},
        {75, 75, u"Если убрать флажок \"Формат\" то все файлы после шифровки"_s},
        {76, 76, u"не меняют своё расширение."_s},
        {78, 86, u"\"БЛОКНОТ\""_s},
        {78, 86, u"Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V"_s},
        {88, 91, u"Kelmora"_s},
        {88, 91, kSite1},
        {88, 91, kSite2},
    };
    for (const Anchor& anchor : anchors) {
        const QStringList topic = lines.mid(anchor.First - 1, anchor.Last - anchor.First + 1);
        // filter() keeps the lines that contain the text, so an anchor has to stand whole within
        // one line; text broken across two lines is not found.
        QVERIFY2(
            !topic.filter(anchor.Text).isEmpty(),
            qPrintable(
                u"lines %1-%2 lack \"%3\""_s.arg(anchor.First).arg(anchor.Last).arg(anchor.Text)));
    }
}

void HelpWindowTest::controlsSitWhereTheyBelong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // The caption stays empty because the memo is no button, and the test compares captions for
    // buttons only.
    QTest::newRow("guideText") << u"guideText"_s << QRect(8, 8, 559, 337) << QString();
    QTest::newRow("closeButton") << u"closeButton"_s << QRect(464, 362, 75, 25) << u"Закрыть"_s;
    QTest::newRow("firstSiteButton")
        << u"firstSiteButton"_s << QRect(96, 362, 129, 25) << u"Сайт программы"_s;
    QTest::newRow("secondSiteButton")
        << u"secondSiteButton"_s << QRect(272, 362, 129, 25) << u"Сайт программы2"_s;
}

void HelpWindowTest::controlsSitWhereTheyBelong() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    HelpWindow form(nullptr, recorder_);
    form.show();
    // The focus check at the end is made only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), u"Справка"_s);
    QCOMPARE(form.size(), QSize(575, 399));
    // Equal minimum and maximum sizes mean the user cannot resize the window, which keeps the
    // fixed geometry below valid.
    QCOMPARE(form.minimumSize(), form.maximumSize());

    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pixelSize(), 13);
    // The cast gives null for the memo, which sends that row to the focus check instead.
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    } else {
        // The memo comes first in the tab order and so has the focus when the window opens.
        QCOMPARE(form.focusWidget(), control);
    }
}

void HelpWindowTest::memoIsReadOnlyButCopyable() {
    HelpWindow form(nullptr, recorder_);
    form.show();
    auto* memo = Child<QPlainTextEdit>(&form, "guideText");
    const QString text = memo->toPlainText();
    QVERIFY(memo->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

    // Gives Ctrl+V something to paste; with an empty clipboard an unchanged memo would prove
    // nothing.
    QGuiApplication::clipboard()->setText(u"von außen"_s);
    QTest::keyClicks(memo, u"abc"_s);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), text);

    // Ctrl+Home, then Shift+End selects from the start to the end of the first row on screen. The
    // comparison takes the text up to the first line break, so the first line must also fit into
    // one row.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(memo->textCursor().selectedText(), text.section(u'\n', 0, 0));

    // With everything selected, a cut that worked would empty the memo, so the unchanged text
    // shows that Ctrl+X has no effect on it.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), text);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    // The clipboard was given other text above, so this match shows that the guide was really
    // copied.
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(form.isVisible());
}

void HelpWindowTest::siteButtonsOpenTheConfiguredAddresses() {
    HelpWindow form(nullptr, recorder_);
    form.show();
    // First, second, first: the exact list proves which button opens which address, that the order
    // is kept and that a button still works after its first click.
    QTest::mouseClick(Child<QPushButton>(&form, "firstSiteButton"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(&form, "secondSiteButton"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(&form, "firstSiteButton"), Qt::LeftButton);
    QCOMPARE(opened_, (QList<QUrl>{QUrl(kSite1), QUrl(kSite2), QUrl(kSite1)}));
    QVERIFY(form.isVisible());
}

// The accepted rows have the scheme http or https and a host. A rejected value is expected to give
// the built-in default, not an empty address.
void HelpWindowTest::siteSettings_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("not set") << QString() << false;
    QTest::newRow("empty") << u""_s << false;
    // Has no slash at the end, and the test expects it back exactly as stored, so none may be
    // added.
    QTest::newRow("https") << u"https://mirror.example.net/kelmora"_s << true;
    QTest::newRow("http") << u"http://mirror.example.net/"_s << true;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("other scheme") << u"javascript:alert(1)"_s << false;
    QTest::newRow("no scheme") << u"mirror.example.net"_s << false;
    QTest::newRow("no host") << u"https:///path"_s << false;
}

void HelpWindowTest::siteSettings() {
    QFETCH(QString, stored);
    QFETCH(bool, accepted);

    StoreSites(stored, kSite2);
    const kelmora::HelpSites sites = kelmora::ReadHelpSites();
    QCOMPARE(sites.Site1, accepted ? QUrl(stored) : kelmora::DefaultHelpSites().Site1);
    // The second address is valid in every row: a bad first one must not disturb it.
    QCOMPARE(sites.Site2, QUrl(kSite2));
}

void HelpWindowTest::everyWayOfClosingDestroysTheWindow_data() {
    QTest::addColumn<std::function<void(HelpWindow*)>>("closeIt");
    QTest::newRow("Закрыть") << std::function<void(HelpWindow*)>([](HelpWindow* form) {
        QTest::mouseClick(Child<QPushButton>(form, "closeButton"), Qt::LeftButton);
    });
    QTest::newRow("close box") << std::function<void(HelpWindow*)>(
        [](HelpWindow* form) { form->close(); });
    QTest::newRow("Escape") << std::function<void(HelpWindow*)>([](HelpWindow* form) {
        // The key goes to the memo, not to the window, because the memo has the focus when the
        // window opens; Escape has to take effect from there.
        QTest::keyClick(Child<QPlainTextEdit>(form, "guideText"), Qt::Key_Escape);
    });
}

void HelpWindowTest::everyWayOfClosingDestroysTheWindow() {
    QFETCH(std::function<void(HelpWindow*)>, closeIt);

    // On the heap because closing destroys the window. The QPointer turns null at that moment,
    // which is how the test notices.
    QPointer<HelpWindow> form = new HelpWindow(nullptr, recorder_);
    form->show();
    closeIt(form);
    // Right after closing, the window may be gone already or merely hidden with its deletion
    // pending; both are accepted here, and the next two lines require the deletion itself.
    QVERIFY(form.isNull() || !form->isVisible());
    DeleteDeferred();
    QVERIFY(form.isNull());
    QVERIFY(opened_.isEmpty());
}

// The way the main window opens help: owned by it, shown modally, destroyed on return.
void HelpWindowTest::modalWindowOverItsOwner() {
    QWidget owner;
    owner.show();
    QPointer<HelpWindow> form = new HelpWindow(&owner, recorder_);
    bool stayedOpen = false;
    // Set up before exec(), which does not return until the window is closed, and it is this
    // callback that closes it.
    const ModalAnswer<HelpWindow> play([&](HelpWindow* shown) {
        QTest::mouseClick(Child<QPushButton>(shown, "secondSiteButton"), Qt::LeftButton);
        // Taken between the two clicks, so it tells whether a click on a site button leaves the
        // window open.
        stayedOpen = shown->isVisible();
        QTest::mouseClick(Child<QPushButton>(shown, "closeButton"), Qt::LeftButton);
    });
    form->exec();
    DeleteDeferred();
    QCOMPARE(play.Count(), 1);  // it was the modal window
    QVERIFY(stayedOpen);
    // The owner is still alive here, so the window was destroyed by its closing and not along with
    // its owner.
    QVERIFY(form.isNull());
    QCOMPARE(opened_, QList<QUrl>{QUrl(kSite2)});
}

void HelpWindowTest::secondOpeningIsAFreshWindow() {
    QPointer<HelpWindow> first = new HelpWindow(nullptr, recorder_);
    first->show();
    // Moves the cursor to the end, so that position 0 in the second window shows that nothing was
    // carried over.
    QTest::keyClick(Child<QPlainTextEdit>(first, "guideText"), Qt::Key_End, Qt::ControlModifier);
    first->close();
    DeleteDeferred();
    QVERIFY(first.isNull());

    // A fresh window reads the settings anew and starts at the top of the guide.
    const QString changed = u"https://changed.example.net/"_s;
    StoreSites(changed, kSite2);
    QPointer<HelpWindow> second = new HelpWindow(nullptr, recorder_);
    second->show();
    auto* memo = Child<QPlainTextEdit>(second, "guideText");
    QCOMPARE(memo->textCursor().position(), 0);
    // Exactly one line of the guide may hold the changed address.
    QCOMPARE(MemoLines(memo).filter(changed).size(), 1);
    QTest::mouseClick(Child<QPushButton>(second, "firstSiteButton"), Qt::LeftButton);
    QCOMPARE(opened_, QList<QUrl>{QUrl(changed)});
    second->close();
    DeleteDeferred();
    QVERIFY(second.isNull());
}

// Supplies main() with a QApplication. The .moc include after it is needed because a class with
// Q_OBJECT is defined in this source file itself.
QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
