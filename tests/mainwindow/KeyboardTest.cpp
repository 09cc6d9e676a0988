// The windows without a mouse: Tab goes through each as a reader scans it and never types into
// the key box, Enter and Space press the click target that has the focus, the focus shows as
// a frame on every ground, dialogs open with no answer under the focus, and accessibility
// tools see the click targets as buttons named by their captions.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/AnswerPanel.h"
#include "dialogs/WipeConfirmDialog.h"
#include "mainwindow/MainWindow.h"
#include "notepad/NotepadWindow.h"
#include "notepad/SaveChangesDialog.h"
#include "notepad/StripPanel.h"
#include "platform/ClickableLabel.h"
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

QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : u"(none)"_s;
}

// The object names the focus visits from `start` on, one key press each, until it is back.
// Makes `window` the active window, as a click on it would.
bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

QStringList FocusCycle(QWidget* start, Qt::Key key) {
    start->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        if (QApplication::focusWidget() == start) return visited;
        visited << FocusName();
    }
    return visited << u"(no way back)"_s;
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    MainWindowHarness harness_;

    template <typename T = QWidget>
    T* Control(const char* name) const {
        return Child<T>(harness_.form.get(), name);
    }
    QPlainTextEdit* KeyEdit() const { return Control<QPlainTextEdit>("keyEdit"); }

    NotepadWindow* OpenNotepad() {
        Q_EMIT Control<ClickableLabel>("notepadLabel")->clicked();
        auto* notepad = qobject_cast<NotepadWindow*>(harness_.form->Notepad());
        return notepad && Activate(notepad) ? notepad : nullptr;
    }

  private Q_SLOTS:
    void init() {
        harness_.Reset();
        QVERIFY(Activate(&harness_.Show()));
    }
    void cleanup() { harness_.Close(); }

    void tabReadsTheMainWindowAndLeavesTheKeyAlone();
    void tabReadsTheNotepad();
    void keysPressTheTargetInFocus_data();
    void keysPressTheTargetInFocus();
    void hideAndShowKeepTheFocusInPlace();
    void dialogsOpenWithNoAnswerInFocus();
    void focusFrameShowsOnEveryGround();
    void targetsAreNamedButtons();
};

// The key box has the focus at the start. Tab and Shift+Tab leave it for its neighbours in
// the reading order, go round the window and come back; the key keeps its text and its mark.
void KeyboardTest::tabReadsTheMainWindowAndLeavesTheKeyAlone() {
    QCOMPARE(FocusName(), u"keyEdit"_s);
    KeyEdit()->insertPlainText(u"ключ\tс табуляцией"_s);  // a pasted tab stays
    KeyEdit()->document()->setModified(false);

    // The strength buttons are one stop, at the strength chosen; the arrows move inside them.
    const QStringList forward = {u"openKeyLabel"_s,     u"saveKeyLabel"_s,  u"hideKeyLabel"_s,
                                 u"clearKeyLabel"_s,    u"notepadLabel"_s,  u"helpLabel"_s,
                                 u"closeLabel"_s,       u"textOption"_s,    u"folderOption"_s,
                                 u"formatOption"_s,     u"strength5"_s,     u"digitsOption"_s,
                                 u"encryptFileLabel"_s, u"wipeFileLabel"_s, u"decryptFileLabel"_s};
    QCOMPARE(FocusCycle(KeyEdit(), Qt::Key_Tab), forward);
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(FocusCycle(KeyEdit(), Qt::Key_Backtab), backward);

    QCOMPARE(KeyEdit()->toPlainText(), u"ключ\tс табуляцией"_s);
    QVERIFY(!KeyEdit()->document()->isModified());

    // An arrow chooses the next strength, and Tab then stops at that one.
    Control("strength5")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Control("strength5"), Qt::Key_Left);
    QCOMPARE(FocusName(), u"strength4"_s);
    QVERIFY(Control<QAbstractButton>("strength4")->isChecked());
    QTest::keyClick(Control("strength4"), Qt::Key_Tab);
    QCOMPARE(FocusName(), u"digitsOption"_s);
    QTest::keyClick(Control("digitsOption"), Qt::Key_Backtab);
    QCOMPARE(FocusName(), u"strength4"_s);
}

// The memo first, then the strip from left to right.
void KeyboardTest::tabReadsTheNotepad() {
    NotepadWindow* notepad = OpenNotepad();
    QVERIFY(notepad);
    auto* memo = Child<QPlainTextEdit>(notepad, "noteEdit");
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(FocusCycle(memo, Qt::Key_Tab),
             (QStringList{u"openPanel"_s, u"savePanel"_s, u"saveAsPanel"_s, u"fontPanel"_s,
                          u"colourPanel"_s, u"wrapPanel"_s, u"selectAllPanel"_s, u"lastFilePanel"_s,
                          u"lastTextPanel"_s}));
    QVERIFY(memo->document()->isEmpty());
}

// Enter on "скрыть" leaves the focus on "показать" in its place, so a second Enter shows the
// key again: the key is never cleared by Enter pressed twice, and Tab goes on as before.
void KeyboardTest::hideAndShowKeepTheFocusInPlace() {
    KeyEdit()->setPlainText(u"ключ"_s);
    Control("hideKeyLabel")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!KeyEdit()->isVisible());
    QCOMPARE(FocusName(), u"showKeyLabel"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(KeyEdit()->isVisible());
    QCOMPARE(FocusName(), u"hideKeyLabel"_s);
    QCOMPARE(KeyEdit()->toPlainText(), u"ключ"_s);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(FocusName(), u"showKeyLabel"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusName(), u"clearKeyLabel"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(FocusName(), u"showKeyLabel"_s);
}

void KeyboardTest::keysPressTheTargetInFocus_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// The same key presses a label of the main window, a panel of the notepad's strip and an
// answer panel of each dialog.
void KeyboardTest::keysPressTheTargetInFocus() {
    QFETCH(int, key);
    const auto press = [key](QWidget* target) {
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key(key));
    };

    press(Control("hideKeyLabel"));
    QVERIFY(!KeyEdit()->isVisible() && Control("showKeyLabel")->isVisible());
    press(Control("showKeyLabel"));
    QVERIFY(KeyEdit()->isVisible());

    NotepadWindow* notepad = OpenNotepad();
    QVERIFY(notepad);
    const std::uint8_t wrap = notepad->WrapState();
    press(Child(notepad, "wrapPanel"));
    QCOMPARE(notepad->WrapState(), std::uint8_t(wrap == 0 ? 1 : 0));

    SaveChangesAnswer saveAnswer = SaveChangesAnswer::None;
    {
        const ModalAnswer<SaveChangesDialog> no(
            [&](SaveChangesDialog* d) { press(Child(d, "noPanel")); });
        (new SaveChangesDialog(saveAnswer, nullptr))->exec();
    }
    QCOMPARE(saveAnswer, SaveChangesAnswer::No);

    WipeAnswer wipeAnswer;
    {
        const ModalAnswer<WipeConfirmDialog> yes(
            [&](WipeConfirmDialog* d) { press(Child(d, "yesPanel")); });
        wipeAnswer =
            WipeConfirmDialog::Ask(WipeQuestion{u"Удалить файл\r\n\"a\" ?", false, 2}, nullptr);
    }
    QVERIFY(wipeAnswer.Confirmed);
}

// Opened, neither dialog has an answer panel in focus, so an Enter typed as it comes up
// answers nothing; Tab then reaches the answers.
void KeyboardTest::dialogsOpenWithNoAnswerInFocus() {
    SaveChangesAnswer saveAnswer = SaveChangesAnswer::None;
    QString focusAtOpen, focusAfterTab;
    bool openAfterEnter = false;
    {
        const ModalAnswer<SaveChangesDialog> play([&](SaveChangesDialog* d) {
            focusAtOpen = FocusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            openAfterEnter = d->isVisible();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focusAfterTab = FocusName();
            d->close();
        });
        (new SaveChangesDialog(saveAnswer, nullptr))->exec();
    }
    QCOMPARE(focusAtOpen, u"saveChangesDialog"_s);
    QVERIFY(openAfterEnter);
    QCOMPARE(focusAfterTab, u"yesPanel"_s);

    QStringList wipeCycle;
    bool wipeOpenAfterEnter = false;
    WipeAnswer wipeAnswer;
    {
        const ModalAnswer<WipeConfirmDialog> play([&](WipeConfirmDialog* d) {
            focusAtOpen = FocusName();
            QVERIFY(!qobject_cast<AnswerPanel*>(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
            wipeOpenAfterEnter = d->isVisible();
            wipeCycle = FocusCycle(QApplication::focusWidget(), Qt::Key_Tab);
            d->NoClicked();
        });
        wipeAnswer =
            WipeConfirmDialog::Ask(WipeQuestion{u"Удалить файл\r\n\"a\" ?", false, 4}, nullptr);
    }
    QVERIFY(wipeOpenAfterEnter);
    QVERIFY(!wipeAnswer.Confirmed);
    QCOMPARE(wipeCycle, (QStringList{u"yesPanel"_s, u"noPanel"_s}));
}

// A target in focus shows a dotted frame in its text colour, on the aqua of the main window
// and the strip and on the orange and aqua answer panels; without the focus it has none.
void KeyboardTest::focusFrameShowsOnEveryGround() {
    NotepadWindow* notepad = OpenNotepad();
    QVERIFY(notepad);
    WipeAnswer answer;
    QPointer<WipeConfirmDialog> wipe =
        new WipeConfirmDialog(WipeQuestion{u"Удалить?", false, 2}, answer, nullptr);
    wipe->show();

    struct Target {
        QWidget* window;
        const char* name;
    };
    for (const Target& target :
         {Target{harness_.form.get(), "encryptFileLabel"},
          Target{harness_.form.get(), "wipeFileLabel"}, Target{notepad, "fontPanel"},
          Target{wipe.data(), "yesPanel"}, Target{wipe.data(), "noPanel"}}) {
        QVERIFY(Activate(target.window));
        auto* widget = Child<QWidget>(target.window, target.name);
        widget->clearFocus();
        const QImage plain = widget->grab().toImage();
        widget->setFocus(Qt::TabFocusReason);
        QVERIFY2(widget->hasFocus(), target.name);
        const QImage framed = widget->grab().toImage();
        const QColor ink = widget->palette().color(QPalette::WindowText);
        int changed = 0, inked = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == framed.pixel(x, y)) continue;
                ++changed;
                if (QColor(framed.pixel(x, y)) == ink) ++inked;
            }
        }
        // A dotted frame round the target: about half of its edge's pixels.
        const int edge = 2 * (widget->width() + widget->height());
        QVERIFY2(inked > edge / 4 && inked == changed, target.name);
    }
    wipe->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every click target is a button to accessibility tools, named by its caption, described by
// its hint, and pressed by their press action.
void KeyboardTest::targetsAreNamedButtons() {
    NotepadWindow* notepad = OpenNotepad();
    QVERIFY(notepad);
    QList<ClickableLabel*> targets = harness_.form->findChildren<ClickableLabel*>();
    for (StripPanel* panel : notepad->findChildren<StripPanel*>())
        if (panel->objectName() != u"strip"_s) targets << panel;
    QVERIFY(targets.size() > 20);
    for (ClickableLabel* target : targets) {
        const char* name = qPrintable(target->objectName());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
        QVERIFY2(accessible, name);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), target->text());
        QCOMPARE(accessible->text(QAccessible::Description), target->toolTip());
        QVERIFY2(accessible->actionInterface(), name);
    }
    ClickableLabel* help = Control<ClickableLabel>("hideKeyLabel");
    QSignalSpy clicked(help, &ClickableLabel::clicked);
    QAccessible::queryAccessibleInterface(help)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(clicked.count(), 1);
    QVERIFY(!KeyEdit()->isVisible());
}

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
