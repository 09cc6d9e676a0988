/*
 * Plays a modal confirmation dialog as a user would and checks what it shows and what it writes
 * into the caller's answer. A question with title kind, text and pass count goes in; whether Yes
 * was clicked and which pass button is checked come out. Most behaviour tests go through one
 * helper that opens the dialog, runs a scripted play inside the modal loop and reports whether the
 * dialog destroyed itself. Tests of layout, keys and the pressed look show the dialog without a
 * modal loop, so they close it and deliver its deletion themselves.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "dialogs/AnswerPanel.h"
#include "dialogs/WipeConfirmDialog.h"
#include "qtsupport/Controls.h"
#include "qtsupport/ModalAnswer.h"

using namespace Qt::StringLiterals;
using namespace kelmora::testing;
using kelmora::AnswerPanel;
using kelmora::WipeConfirmDialog;

namespace {

// The id of a button in this group is its pass count, so the helpers below turn counts into
// buttons and back without a table of their own.
QButtonGroup* PassButtons(QWidget* form) {
    return Child<QButtonGroup>(form, "passButtons");
}

// The pass count of the checked pass button; -1 for none.
int CheckedPasses(QWidget* form) {
    return PassButtons(form)->checkedId();
}

// The count must be one the dialog offers, 2, 4, 6, 8 or 10: button() returns null for an unknown
// id, and there would be nothing to click.
void ClickPasses(QWidget* form, int passes) {
    QTest::mouseClick(PassButtons(form)->button(passes), Qt::LeftButton);
}

using Play = std::function<void(WipeConfirmDialog*)>;

// One question and the answer the dialog writes while it is played.
struct Exchange {
    kelmora::WipeQuestion question;
    // The dialog keeps writing here while it is open, so an Exchange has to outlive the dialog it
    // was passed to.
    kelmora::WipeAnswer answer;

    // The next question, as a wipe command asks it: with the passes of the last answer.
    void AskAgain() { question.Passes = answer.Passes; }
};

// Asks as a wipe command does: a new dialog owned by the window, shown modally, played by
// `play` once it is up. True when the dialog was gone when the modal loop returned.
bool Ask(Exchange& state, QWidget* owner, const Play& play) {
    // A heap object, since the dialog destroys itself on closing; the QPointer shows afterwards
    // whether it did.
    QPointer<WipeConfirmDialog> form = new WipeConfirmDialog(state.question, state.answer, owner);
    // Has to exist before exec(), which blocks until the dialog is closed, normally by the play
    // itself.
    const ModalAnswer<WipeConfirmDialog> answer(play);
    // Should the play fail to close it, the test must still end.
    QTimer::singleShot(5000, form, [form] { form->done(QDialog::Rejected); });
    form->exec();
    // The modal loop may leave the deletion pending; delivering it here lets the result below tell
    // a destroyed dialog from a hidden one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Also false when the play did not run exactly once, so a play that was never called cannot
    // pass as success.
    return answer.Count() == 1 && form.isNull();
}

}  // namespace

// Tests with a _data slot run once for each of its rows. There is no shared state: each test makes
// its own Exchange and its own dialog.
class WipeConfirmDialogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void showsTheQuestionWithItsTitle_data();
    void showsTheQuestionWithItsTitle();
    void passChoiceIsPartOfTheAnswer();
    void onlyYesConfirms_data();
    void onlyYesConfirms();
    void enterAndEscGiveNoAnswer();
    void panelLooksPressedWhileHeld();
};

void WipeConfirmDialogTest::controlsSitWhereTheyBelong_data() {
    QTest::addColumn<QString>("name");  // empty for a pass button
    QTest::addColumn<int>("passes");    // the pass button's count
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");
    // The caption is left empty because the label's text comes from the question, which another
    // test checks.
    QTest::newRow("question") << u"question"_s << 0 << QRect(24, 24, 465, 57) << QString() << 16;
    QTest::newRow("2 passes") << QString() << 2 << QRect(112, 96, 41, 17) << u"2"_s << 13;
    QTest::newRow("4 passes") << QString() << 4 << QRect(176, 96, 41, 17) << u"4"_s << 13;
    QTest::newRow("6 passes") << QString() << 6 << QRect(240, 96, 41, 17) << u"6"_s << 13;
    QTest::newRow("8 passes") << QString() << 8 << QRect(312, 96, 41, 17) << u"8"_s << 13;
    QTest::newRow("10 passes") << QString() << 10 << QRect(376, 96, 41, 17) << u"10"_s << 13;
    QTest::newRow("yesPanel") << u"yesPanel"_s << 0 << QRect(208, 128, 100, 30) << u"Да"_s << 16;
    QTest::newRow("noPanel") << u"noPanel"_s << 0 << QRect(376, 128, 100, 30) << u"Нет"_s << 16;
}

void WipeConfirmDialogTest::controlsSitWhereTheyBelong() {
    QFETCH(QString, name);
    QFETCH(int, passes);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);

    Exchange state;
    QPointer<WipeConfirmDialog> form = new WipeConfirmDialog(state.question, state.answer, nullptr);
    form->show();
    QCOMPARE(form->size(), QSize(515, 180));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->palette().color(QPalette::Window), QColor(94, 253, 182));

    // Pass buttons are found by their count, everything else by its object name; the unused one of
    // the two columns is a placeholder.
    QWidget* control =
        name.isEmpty() ? PassButtons(form)->button(passes) : form->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pixelSize(), pixelSize);
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        QCOMPARE(radio->text(), caption);
    } else if (auto* panel = qobject_cast<AnswerPanel*>(control)) {
        QCOMPARE(panel->text(), caption);
        // The two panels differ in colour, and the name column tells which colour to expect.
        QCOMPARE(panel->Colour(),
                 name == u"yesPanel"_s ? QColor(255, 175, 55) : QColor(0, 255, 255));
        QCOMPARE(panel->BevelWidth(), 2);
        QCOMPARE(panel->cursor().shape(), Qt::PointingHandCursor);
    } else {
        // Whatever is neither radio button nor panel has to be the question label; any other type
        // gives null and fails on the next line.
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY(label != nullptr);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form.isNull());
}

void WipeConfirmDialogTest::showsTheQuestionWithItsTitle_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // The question arrives with \r\n and is shown with \n alone. The file name contains tags so
    // that the test notices if the label ever treats it as markup.
    QTest::newRow("file") << false
                          << u"Вы действительно хотите удалить файл\r\n\"<b>a</b>.txt\" ?"_s
                          << u"Подтверждение удаления файла"_s
                          << u"Вы действительно хотите удалить файл\n\"<b>a</b>.txt\" ?"_s;
    QTest::newRow("folder") << true << u"Вы действительно хотите удалить папку\r\n\"Архив\" ?"_s
                            << u"Подтверждение удаления папки"_s
                            << u"Вы действительно хотите удалить папку\n\"Архив\" ?"_s;
}

void WipeConfirmDialogTest::showsTheQuestionWithItsTitle() {
    QFETCH(bool, folder);
    QFETCH(QString, question);
    QFETCH(QString, title);
    QFETCH(QString, shown);

    Exchange state;
    state.question.Folder = folder;
    state.question.Text = question.toStdU16String();
    state.answer.Confirmed = true;  // a leftover of an earlier dialog
    // The dialog no longer exists when Ask returns, so the play copies what it saw into these
    // variables. Several start with a value the checks reject, 0 for the pass count and AutoText
    // for the format, so they must really have been filled.
    QString seenTitle, seenText;
    int checked = 0;
    Qt::TextFormat format = Qt::AutoText;
    bool confirmedWhileShown = true;
    QVERIFY(Ask(state, nullptr, [&](WipeConfirmDialog* form) {
        seenTitle = form->windowTitle();
        auto* label = Child<QLabel>(form, "question");
        seenText = label->text();
        format = label->textFormat();
        checked = CheckedPasses(form);
        // Read before any panel is clicked: the leftover true must already be cleared while the
        // dialog is open, or closing it without an answer could count as a yes.
        confirmedWhileShown = state.answer.Confirmed;
        Click(form, "noPanel");
    }));
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenText, shown);
    QCOMPARE(format, Qt::PlainText);  // a name is shown as written, never as markup
    // The question's pass count was left at its initial value, and the dialog then starts with 2
    // checked.
    QCOMPARE(checked, 2);
    QVERIFY(!confirmedWhileShown);
    QVERIFY(!state.answer.Confirmed);
}

void WipeConfirmDialogTest::passChoiceIsPartOfTheAnswer() {
    QWidget owner;
    owner.show();
    Exchange state;
    bool wasModal = false;
    QVERIFY(Ask(state, &owner, [&](WipeConfirmDialog* form) {
        wasModal = QApplication::activeModalWidget() == form;
        // The choice must reach the answer although No follows: Confirmed stays false while Passes
        // becomes 8.
        ClickPasses(form, 8);
        Click(form, "noPanel");
    }));
    QVERIFY(wasModal);
    QVERIFY(!state.answer.Confirmed);
    QCOMPARE(state.answer.Passes, 8);

    int checked = 0;
    // Carries the 8 into the next question; the new dialog must open with that button checked, and
    // a plain Yes must keep it.
    state.AskAgain();
    QVERIFY(Ask(state, &owner, [&](WipeConfirmDialog* form) {
        checked = CheckedPasses(form);
        Click(form, "yesPanel");
    }));
    QCOMPARE(checked, 8);
    QVERIFY(state.answer.Confirmed);
    QCOMPARE(state.answer.Passes, 8);

    // Every button gives its own count, and the buttons are one group.
    for (const int passes : {10, 8, 6, 4, 2}) {
        // The order 10, 8, 6, 4, 2 starts from 8 checked by the question before, so each click
        // goes to a button that is not yet checked and has to change the choice.
        int checkedNow = 0;
        int checkedButtons = 0;
        state.AskAgain();
        QVERIFY(Ask(state, &owner, [&](WipeConfirmDialog* form) {
            ClickPasses(form, passes);
            checkedNow = CheckedPasses(form);
            // Counts the checked radio buttons directly instead of asking the group, so two
            // checked at once would show up as 2.
            for (QAbstractButton* button : form->findChildren<QRadioButton*>())
                checkedButtons += button->isChecked() ? 1 : 0;
            // Closed without either panel: the pass count must be in the answer even then.
            form->close();
        }));
        QCOMPARE(checkedNow, passes);
        QCOMPARE(checkedButtons, 1);
        QCOMPARE(state.answer.Passes, passes);
    }
}

void WipeConfirmDialogTest::onlyYesConfirms_data() {
    QTest::addColumn<Play>("answer");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Да") << Play([](WipeConfirmDialog* form) { Click(form, "yesPanel"); }) << true;
    QTest::newRow("Нет") << Play([](WipeConfirmDialog* form) { Click(form, "noPanel"); }) << false;
    QTest::newRow("close box") << Play([](WipeConfirmDialog* form) { form->close(); }) << false;
    // A right click is expected to leave the dialog open, so the play has to close it itself;
    // otherwise the modal loop would run until the timer in Ask ends it.
    QTest::newRow("right click on Да") << Play([](WipeConfirmDialog* form) {
        QTest::mouseClick(Child(form, "yesPanel"), Qt::RightButton);
        form->close();
    }) << false;
}

void WipeConfirmDialogTest::onlyYesConfirms() {
    QFETCH(Play, answer);
    QFETCH(bool, confirmed);

    // Confirmed is not set beforehand, so a true at the end can only come from the dialog.
    Exchange state;
    QVERIFY(Ask(state, nullptr, answer));  // every way of closing destroys the dialog
    QCOMPARE(state.answer.Confirmed, confirmed);
}

void WipeConfirmDialogTest::enterAndEscGiveNoAnswer() {
    Exchange state;
    QPointer<WipeConfirmDialog> form = new WipeConfirmDialog(state.question, state.answer, nullptr);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // Keys go to the dialog itself and to a pass button, since a focused child sees a key first
    // and could handle it differently. Two targets with three keys make six presses, and the
    // dialog must survive each one.
    for (QWidget* target : {static_cast<QWidget*>(form.data()),
                            static_cast<QWidget*>(PassButtons(form)->button(6))}) {
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
            // Checked ahead of isVisible(), because a key that destroyed the dialog would leave a
            // null pointer to look through.
            QVERIFY(!form.isNull());
            QVERIFY(form->isVisible());
        }
    }
    QVERIFY(!state.answer.Confirmed);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WipeConfirmDialogTest::panelLooksPressedWhileHeld() {
    Exchange state;
    QPointer<WipeConfirmDialog> form = new WipeConfirmDialog(state.question, state.answer, nullptr);
    form->show();
    // The pointer belongs to the dialog and is valid only until close() below.
    auto* yes = Child<AnswerPanel>(form, "yesPanel");
    // The outermost pixel belongs to the outer bevel, the third to the inner one; a lowered
    // bevel is dark above and left, a raised one light.
    const QColor light(255, 255, 255), dark(128, 128, 128);
    // Grabs the panel anew on every call, so each pair shows the look at that moment: first the
    // outer bevel at (0, 0), then the inner one at (2, 2).
    const auto bevels = [yes] {
        const QImage image = yes->grab().toImage();
        return std::pair(image.pixelColor(0, 0), image.pixelColor(2, 2));
    };
    // At rest the outer bevel is lowered, dark at the top left, and the inner one raised, light
    // there.
    QCOMPARE(bevels(), std::pair(dark, light));
    // The panel is 100 pixels wide, so x = 50 is the middle of the top edge: the inner bevel has
    // to run along it and not just mark the corner.
    QCOMPARE(yes->grab().toImage().pixelColor(50, 2), light);
    // The right button changes the look as well, although onlyYesConfirms shows that it gives no
    // answer.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mousePress(yes, button);
        QVERIFY(yes->IsPressed());
        // Pressing swaps the pair: the outer bevel is now raised and the inner one lowered.
        QCOMPARE(bevels(), std::pair(light, dark));
        // Released away from the panel: the look comes back and nothing is answered.
        QTest::mouseRelease(yes, button, {}, QPoint(-5, -5));
        QVERIFY(!yes->IsPressed());
        QCOMPARE(bevels(), std::pair(dark, light));
    }
    QVERIFY(form->isVisible());
    QVERIFY(!state.answer.Confirmed);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Provides main() with a QApplication, which widgets need; the .moc include that follows belongs
// to the Q_OBJECT class defined above.
QTEST_MAIN(WipeConfirmDialogTest)
#include "WipeConfirmDialogTest.moc"
