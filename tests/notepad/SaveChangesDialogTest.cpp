// The save-changes prompt and the notepad's close sequence.
#include <QLabel>
#include <QTest>
#include <cerrno>

#include "cipher/KeyPreparation.h"
#include "dialogs/AnswerPanel.h"
#include "files/FileIo.h"
#include "files/TextEncoding.h"
#include "notepad/NotepadTestKit.h"
#include "notepad/SaveChangesDialog.h"
#include "support/EncryptedImage.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;

namespace {

// Checks the prompt by itself and then the whole closing of a notepad that may raise it. The
// prompt is modal, so a ModalAnswer is set up before the blocking call and answers from inside it
// through GiveAnswer; CloseAnswering wraps this for a notepad and also tells whether the prompt
// came. The outcome is read from the returned flag, the scripted dialogs' calls and messages, and
// run.state, which outlives the window. For saved notes, Decrypted opens the file with the run's
// own key text, so a test compares the text that really reached the disk.
std::u16string Decrypted(NotepadRun& run, const std::filesystem::path& file) {
    const auto key = PrepareKeyMaterial(run.frame.keyText);
    std::int32_t keyIndex = 0;
    const DecryptedImage image = DecryptImage(*key, keyIndex, 5, FileForm::Binary, ReadFile(file));
    return LittleEndianBytesToUtf16(std::string(image.Body.begin(), image.Body.end()));
}

// How the user answers the prompt.
enum class Answer { Yes, No, Cancel, CloseBox };

// Panels are clicked by object name, and the close box is played by close(). Either way the prompt
// goes away and the modal call that raised it can return.
void GiveAnswer(QWidget* prompt, Answer answer) {
    switch (answer) {
        case Answer::Yes:
            Click(prompt, "yesPanel");
            break;
        case Answer::No:
            Click(prompt, "noPanel");
            break;
        case Answer::Cancel:
            Click(prompt, "cancelPanel");
            break;
        case Answer::CloseBox:
            prompt->close();
            break;
    }
}

// Closes the notepad as its close box does, answering the prompt if it comes. Returns
// whether the window closed; `asked` tells whether the prompt showed.
bool CloseAnswering(NotepadWindow* w, Answer answer, bool* asked = nullptr) {
    // Must exist before Close, because the prompt blocks inside that call. If no prompt comes, the
    // answer goes unused and Shown() is false.
    const ModalAnswer<> player([answer](QWidget* prompt) { GiveAnswer(prompt, answer); });
    const bool closed = NotepadRun::Close(w);
    if (asked) *asked = player.Shown();
    return closed;
}

}  // namespace

class SaveChangesDialogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void promptLooksAsDrawn_data();
    void promptLooksAsDrawn();
    void everyWayOfClosingAnswers_data();
    void everyWayOfClosingAnswers();
    void enterAndEscGiveNoAnswer();
    void noKeepsTheTextForTheNextWindow();
    void yesOverwritesTheCurrentFileAndCloses();
    void yesWithoutAFileAsksForAName();
    void unchangedOrEmptyMemoClosesWithoutAQuestion();
    void yesWithAFileErrorKeepsTheWindow();
    void yesWithAnUnwritableLastNoteFileCloses();
};

// The panels are 89 wide and start 120 apart: 32, 152, 272. The two text lines carry an invalid
// QColor(), which the test does not read for them.
void SaveChangesDialogTest::promptLooksAsDrawn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour");  // panels only
    QTest::newRow("changedLine") << u"changedLine"_s << QRect(32, 24, 149, 20)
                                 << u"Текст был изменён."_s << QColor();
    QTest::newRow("questionLine") << u"questionLine"_s << QRect(32, 56, 180, 20)
                                  << u"Сохранить изменения ?"_s << QColor();
    QTest::newRow("yesPanel") << u"yesPanel"_s << QRect(32, 104, 89, 25) << u"Да"_s
                              << QColor(0, 255, 255);
    QTest::newRow("noPanel") << u"noPanel"_s << QRect(152, 104, 89, 25) << u"Нет"_s
                             << QColor(255, 174, 94);
    QTest::newRow("cancelPanel") << u"cancelPanel"_s << QRect(272, 104, 89, 25) << u"Отмена"_s
                                 << QColor(117, 255, 255);
}

void SaveChangesDialogTest::promptLooksAsDrawn() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);
    // The dialog writes its answer into this variable, so the variable must outlive the dialog. It
    // holds None until a choice is made, which the right-button check relies on.
    SaveChangesAnswer answer = SaveChangesAnswer::None;
    auto* prompt = new SaveChangesDialog(answer, nullptr);
    prompt->show();
    QCOMPARE(prompt->windowTitle(), u"Блокнот"_s);
    QCOMPARE(prompt->size(), QSize(389, 149));
    QCOMPARE(prompt->minimumSize(), prompt->maximumSize());
    QCOMPARE(prompt->palette().color(QPalette::Window), QColor(79, 255, 167));
    QVERIFY(prompt->testAttribute(Qt::WA_DeleteOnClose));
    QWidget* control = prompt->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pixelSize(), 16);
    if (auto* panel = qobject_cast<AnswerPanel*>(control)) {
        QCOMPARE(panel->text(), caption);
        QCOMPARE(panel->Colour(), colour);
        QCOMPARE(panel->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(panel->focusPolicy(), Qt::TabFocus);
        QTest::mousePress(panel, Qt::RightButton);  // any button presses it in
        QVERIFY(panel->IsPressed());
        QTest::mouseRelease(panel, Qt::RightButton);
        QVERIFY(!panel->IsPressed());
        QCOMPARE(answer, SaveChangesAnswer::None);  // and only the left one answers
    } else {
        QCOMPARE(qobject_cast<QLabel*>(control)->text(), caption);
    }
    // The prompt was shown but not closed, so WA_DeleteOnClose has not acted and the test frees
    // it.
    delete prompt;
}

void SaveChangesDialogTest::everyWayOfClosingAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("expected");
    QTest::newRow("Да") << int(Answer::Yes) << int(SaveChangesAnswer::Yes);
    QTest::newRow("Нет") << int(Answer::No) << int(SaveChangesAnswer::No);
    QTest::newRow("Отмена") << int(Answer::Cancel) << int(SaveChangesAnswer::Cancel);
    QTest::newRow("close box") << int(Answer::CloseBox) << int(SaveChangesAnswer::Cancel);
}

// Asked as the close sequence asks: modally, the answer returned, the dialog gone.
void SaveChangesDialogTest::everyWayOfClosingAnswers() {
    QFETCH(int, answer);
    QFETCH(int, expected);
    QWidget owner;
    owner.show();
    QPointer<SaveChangesDialog> shown;
    const ModalAnswer<SaveChangesDialog> play([&](SaveChangesDialog* prompt) {
        shown = prompt;
        GiveAnswer(prompt, Answer(answer));
    });
    const SaveChangesAnswer given = SaveChangesDialog::Ask(&owner);
    QCOMPARE(play.Count(), 1);
    QCOMPARE(int(given), expected);
    // A deferred deletion waits for an event loop, and this function does not return to one before
    // the check, so the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.isNull());  // it frees itself
}

void SaveChangesDialogTest::enterAndEscGiveNoAnswer() {
    SaveChangesAnswer answer = SaveChangesAnswer::None;
    QPointer<SaveChangesDialog> prompt = new SaveChangesDialog(answer, nullptr);
    bool stillOpen = false;
    // Starts at a value the test does not expect, as stillOpen does, so both checks fail if the
    // callback does not run.
    SaveChangesAnswer whileOpen = SaveChangesAnswer::Yes;
    const ModalAnswer<SaveChangesDialog> play([&](SaveChangesDialog* shown) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(shown, key);
        stillOpen = prompt && prompt->isVisible();
        whileOpen = answer;
        // Ends exec(), which would otherwise go on waiting. Closing without a panel counts as
        // Cancel.
        shown->close();
    });
    prompt->exec();
    QVERIFY(stillOpen);
    QCOMPARE(whileOpen, SaveChangesAnswer::None);
    QCOMPARE(answer, SaveChangesAnswer::Cancel);
}

void SaveChangesDialogTest::noKeepsTheTextForTheNextWindow() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"несохранённое\r\nвторая строка");
    bool asked = false;
    QVERIFY(CloseAnswering(w, Answer::No, &asked));
    QVERIFY(asked);
    QVERIFY(run.dialogs.fileCalls.empty());  // nothing saved
    QVERIFY(!run.state.NotepadOpen);

    // "Нет" saves no file but does not lose the text: a new window of the same run brings it back,
    // with its CR LF intact.
    NotepadWindow* next = run.Open();
    Click(next, "lastTextPanel");
    QVERIFY(NoteOf(next) == u"несохранённое\r\nвторая строка");
}

void SaveChangesDialogTest::yesOverwritesTheCurrentFileAndCloses() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"версия 1");
    run.dialogs.files = {run.QPath(u"note")};
    Click(w, "saveAsPanel");
    // Saving as "note" made note.zor5; opening that makes it the current file. The text typed next
    // marks the memo as modified, without which the closing would not ask.
    run.dialogs.files = {run.QPath(u"note.zor5")};
    Click(w, "openPanel");
    Type(w, u", версия 2");
    // Two file dialogs have run by now, one to save and one to open. The same count after closing
    // shows that "Да" wrote straight to the current file.
    const std::size_t dialogs = run.dialogs.fileCalls.size();

    bool asked = false;
    QVERIFY(CloseAnswering(w, Answer::Yes, &asked));
    QVERIFY(asked);
    QCOMPARE(run.dialogs.fileCalls.size(), dialogs);  // no dialog
    QVERIFY(Decrypted(run, run.Path(u"note.zor5")) == u"версия 1, версия 2");
    QVERIFY(run.dialogs.messages.isEmpty());
    QVERIFY(run.state.LastTextHasFile);
    QCOMPARE(run.state.LastTextFile, run.Path(u"note.zor5"));
}

void SaveChangesDialogTest::yesWithoutAFileAsksForAName() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    // No answer waits in dialogs.files, so the save dialog is cancelled and the closing is called
    // off with the text still modified.
    Type(w, u"черновик");

    bool asked = false;
    QVERIFY(!CloseAnswering(w, Answer::Yes, &asked));  // the save dialog is cancelled
    QVERIFY(asked);
    QCOMPARE(run.dialogs.fileCalls.size(), 1u);
    QVERIFY(run.dialogs.fileCalls[0].save);
    QCOMPARE(run.dialogs.messages, QStringList{u"Текст не сохранён"_s});
    QVERIFY(run.state.NotepadOpen);
    QVERIFY(NoteEdit(w)->document()->isModified());

    // Asked again; "Отмена" keeps the window without trying to save.
    QVERIFY(!CloseAnswering(w, Answer::Cancel, &asked));
    QVERIFY(asked);
    QCOMPARE(run.dialogs.fileCalls.size(), 1u);

    // An opened, unedited note then closes without a question and without a save.
    WriteFile(run.Path(u"other.zor5"), [&] {
        const auto key = PrepareKeyMaterial(run.frame.keyText);
        std::int32_t keyIndex = 0;
        // The reverse of Decrypted, with the same key text, starting index, 5 and Binary form, so
        // the notepad can open the result.
        return EncryptImage(*key, keyIndex, 5, FileForm::Binary, u"txt",
                            Utf16ToLittleEndianBytes(u"другая"));
    }());
    run.dialogs.files = {run.QPath(u"other.zor5")};
    Click(w, "openPanel");
    QVERIFY(CloseAnswering(w, Answer::Yes, &asked));
    QVERIFY(!asked);
    QCOMPARE(run.dialogs.fileCalls.size(), 2u);
    QCOMPARE(run.dialogs.messages.size(), 1);
}

// The prompt needs a memo that is both modified and not empty, and each half takes away one of the
// two. Cancel is the telling answer: had the prompt come, the window would have stayed and the
// first check failed.
void SaveChangesDialogTest::unchangedOrEmptyMemoClosesWithoutAQuestion() {
    NotepadRun run;
    bool asked = true;
    NotepadWindow* empty = run.Open();
    Type(empty, u"x");
    QTest::keyClick(NoteEdit(empty), Qt::Key_Backspace);  // changed, and empty again
    QVERIFY(NoteEdit(empty)->document()->isModified());
    QVERIFY(CloseAnswering(empty, Answer::Cancel, &asked));
    QVERIFY(!asked);

    NotepadWindow* unchanged = run.Open();
    Click(unchanged, "lastTextPanel");  // the empty text of the window before
    NoteEdit(unchanged)->setPlainText(u"загружено"_s);
    NoteEdit(unchanged)->document()->setModified(false);
    QVERIFY(CloseAnswering(unchanged, Answer::Cancel, &asked));
    QVERIFY(!asked);
    // Closing without a question still records the text for the next window.
    QVERIFY(run.state.LastText == u"загружено");
}

// A save that fails with a file error is reported once; the window stays.
void SaveChangesDialogTest::yesWithAFileErrorKeepsTheWindow() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, NoteText(7000));
    // The hook throws from inside the running save, after the dialog has given a name, so this is
    // a failed write and not a cancelled one.
    run.frame.onPump = [&](int) { throw FileError(FileOp::Write, run.Path(u"n.zor5"), EIO); };
    run.dialogs.files = {run.QPath(u"n")};
    QVERIFY(!CloseAnswering(w, Answer::Yes));
    QCOMPARE(run.dialogs.messages.size(), 1);
    // That message belongs to a cancelled save dialog, as in yesWithoutAFileAsksForAName. A file
    // error brings its own message, and the two must not both appear.
    QVERIFY(!run.dialogs.messages[0].contains(u"Текст не сохранён"_s));
    QVERIFY(run.state.NotepadOpen);
    QVERIFY(NoteEdit(w)->document()->isModified());

    // The next closing asks afresh and goes by its own answer.
    bool asked = false;
    // The hook would still throw, but "Нет" starts no save, so the message count stays at 1.
    QVERIFY(CloseAnswering(w, Answer::No, &asked));
    QVERIFY(asked);
    QCOMPARE(run.dialogs.messages.size(), 1);
}

// The note is written before the last-note file: when only that fails, the error is reported
// and the window closes, for its text is in its file.
void SaveChangesDialogTest::yesWithAnUnwritableLastNoteFileCloses() {
    NotepadRun run;
    std::filesystem::create_directory(run.LastNotePath());  // in the way of the file
    NotepadWindow* w = run.Open();
    Type(w, u"заметка");
    run.dialogs.files = {run.QPath(u"n")};
    bool asked = false;
    // Unlike the file error above, this failure comes after the note itself is on disk, so the
    // closing goes through. Decrypting n.zor5 proves the order, and the message names the
    // last-note path, not the note.
    QVERIFY(CloseAnswering(w, Answer::Yes, &asked));
    QVERIFY(asked);
    QVERIFY(Decrypted(run, run.Path(u"n.zor5")) == u"заметка");
    QCOMPARE(run.dialogs.messages.size(), 1);
    QVERIFY(run.dialogs.messages[0].contains(QStringFromPath(run.LastNotePath())));
    QVERIFY(!run.state.NotepadOpen);
}

QTEST_MAIN(SaveChangesDialogTest)
#include "SaveChangesDialogTest.moc"
