// The save-changes prompt and the notepad's close sequence.
#include <QLabel>
#include <QTest>
#include <cerrno>

#include "cipher/KeyPreparation.h"
#include "files/FileIo.h"
#include "files/TextEncoding.h"
#include "dialogs/AnswerPanel.h"
#include "fileforms/EncryptedImage.h"
#include "notepad/NotepadTestKit.h"
#include "notepad/SavePrompt.h"

using namespace kelmora;
using namespace kelmora::testing;

namespace {

// Takes char16_t literals, so the Cyrillic captions reach QString as UTF-16 and no narrow encoding
// comes into it.
QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Reads the file back with the run's own key text, strength 5 and a key index starting at 0. The
// image's Status is not looked at: a wrong key or form leaves Body empty, and the caller's
// comparison with the expected text then fails.
std::u16string Decrypted(NotepadRun& run, const std::filesystem::path& file) {
    const auto key = PrepareKeyMaterial(run.frame.keyText);
    std::int32_t keyIndex = 0;
    const DecryptedImage image = DecryptImage(*key, keyIndex, 5, FileForm::Binary, ReadFile(file));
    return LittleEndianBytesToUtf16(std::string(image.Body.begin(), image.Body.end()));
}

// How the user answers the prompt.
enum class Answer { Yes, No, Cancel, CloseBox };

// The three answers are clicks on panels found by object name, so a missing panel stops the
// program in Child. The close box has no panel and goes through close() instead.
void GiveAnswer(QWidget* prompt, Answer answer) {
    switch (answer) {
        case Answer::Yes:
            Click(prompt, "Panel1");
            break;
        case Answer::No:
            Click(prompt, "Panel2");
            break;
        case Answer::Cancel:
            Click(prompt, "Panel3");
            break;
        case Answer::CloseBox:
            prompt->close();
            break;
    }
}

// Closes the notepad as its close box does, answering the prompt if it comes. Returns
// whether the window closed; `asked` tells whether the prompt showed.
bool CloseAnswering(NotepadWindow* w, Answer answer, bool* asked = nullptr) {
    // Has to exist before Close is called, because the prompt runs its own modal loop inside that
    // call and nothing after it would run until the prompt is answered.
    ModalPlayer player([answer](QWidget* prompt) { GiveAnswer(prompt, answer); });
    const bool closed = NotepadRun::Close(w);
    // Written on every call, with true or false, so a test may pass the same flag to several
    // closings in a row.
    if (asked) *asked = player.Shown();
    return closed;
}

}  // namespace

// QTest runs the private slots in the order declared. A slot whose name ends in _data is no test
// itself: it fills the table for the slot it is named after, which then runs once per row.
class SavePromptTest : public QObject {
    Q_OBJECT

  private slots:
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
};

void SavePromptTest::promptLooksAsDrawn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour");  // panels only
    // The labels' rows carry an invalid colour as a filler; only the panel branch of the test
    // compares colours.
    QTest::newRow("Label1") << S(u"Label1") << QRect(32, 24, 149, 20) << S(u"Текст был изменён.")
                            << QColor();
    QTest::newRow("Label2") << S(u"Label2") << QRect(32, 56, 180, 20) << S(u"Сохранить изменения ?")
                            << QColor();
    // The panels stand 120 pixels apart (32, 152, 272), each 89 wide, which leaves gaps of 31; the
    // last ends at 361 in a window 389 wide.
    QTest::newRow("Panel1") << S(u"Panel1") << QRect(32, 104, 89, 25) << S(u"Да")
                            << QColor(0, 255, 255);
    QTest::newRow("Panel2") << S(u"Panel2") << QRect(152, 104, 89, 25) << S(u"Нет")
                            << QColor(255, 174, 94);
    QTest::newRow("Panel3") << S(u"Panel3") << QRect(272, 104, 89, 25) << S(u"Отмена")
                            << QColor(117, 255, 255);
}

void SavePromptTest::promptLooksAsDrawn() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);
    RunState state;
    auto* prompt = new SaveChangesDialog(state, nullptr);
    prompt->show();
    QCOMPARE(prompt->windowTitle(), S(u"Блокнот"));
    QCOMPARE(prompt->size(), QSize(389, 149));
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(prompt->minimumSize(), prompt->maximumSize());
    QCOMPARE(prompt->palette().color(QPalette::Window), QColor(79, 255, 167));
    QVERIFY(prompt->testAttribute(Qt::WA_DeleteOnClose));
    // Looked up as a plain QWidget, since a row may name a label or a panel; the cast below
    // decides which set of checks applies.
    QWidget* control = prompt->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pixelSize(), 16);
    if (auto* panel = qobject_cast<AnswerPanel*>(control)) {
        QCOMPARE(panel->caption(), caption);
        QCOMPARE(panel->colour(), colour);
        QCOMPARE(panel->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        QTest::mousePress(panel, Qt::RightButton);  // any button presses it in
        QVERIFY(panel->isPressed());
        QTest::mouseRelease(panel, Qt::RightButton);
        QVERIFY(!panel->isPressed());
    } else {
        QCOMPARE(qobject_cast<QLabel*>(control)->text(), caption);
    }
    // The prompt was shown but never closed, so WA_DeleteOnClose has not freed it and the test
    // must.
    delete prompt;
}

// Both enums travel through the table as int and are cast back where used, so neither needs a
// metatype.
void SavePromptTest::everyWayOfClosingAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("expected");
    QTest::newRow("Да") << int(Answer::Yes) << int(SaveChangesAnswer::Yes);
    QTest::newRow("Нет") << int(Answer::No) << int(SaveChangesAnswer::No);
    QTest::newRow("Отмена") << int(Answer::Cancel) << int(SaveChangesAnswer::Cancel);
    // The close box has no answer of its own: it must come out as Cancel, just like the third
    // panel.
    QTest::newRow("close box") << int(Answer::CloseBox) << int(SaveChangesAnswer::Cancel);
}

void SavePromptTest::everyWayOfClosingAnswers() {
    QFETCH(int, answer);
    QFETCH(int, expected);
    RunState state;
    // QPointer turns null when the dialog is destroyed, which is how the last check can see that
    // it freed itself.
    QPointer<SaveChangesDialog> prompt = new SaveChangesDialog(state, nullptr);
    // Queued before exec(), which blocks until the prompt closes; the zero timer fires once that
    // loop is running.
    QTimer::singleShot(0, prompt, [&] { GiveAnswer(prompt, Answer(answer)); });
    prompt->exec();
    QCOMPARE(int(state.SavePromptAnswer), expected);
    // Carries out any deletion that is still only posted, so the null check below does not depend
    // on a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(prompt.isNull());  // it frees itself
}

void SavePromptTest::enterAndEscGiveNoAnswer() {
    RunState state;
    QPointer<SaveChangesDialog> prompt = new SaveChangesDialog(state, nullptr);
    bool stillOpen = false;
    QTimer::singleShot(0, prompt, [&] {
        // A plain QDialog rejects on Escape and presses its default button on Enter, so this fails
        // if the prompt falls back to that behaviour. Key_Return is the main key, Key_Enter the
        // one on the keypad.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(prompt, key);
        // Noted while the loop still runs and checked after exec(), when the prompt may be gone;
        // testing the pointer first covers a key that closed and freed it.
        stillOpen = prompt && prompt->isVisible();
        QCOMPARE(state.SavePromptAnswer, SaveChangesAnswer::None);
        prompt->close();
    });
    prompt->exec();
    QVERIFY(stillOpen);
    // None became Cancel only through the close() in the timer, not through one of the keys.
    QCOMPARE(state.SavePromptAnswer, SaveChangesAnswer::Cancel);
}

void SavePromptTest::noKeepsTheTextForTheNextWindow() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"несохранённое\r\nвторая строка");
    bool asked = false;
    QVERIFY(CloseAnswering(w, Answer::No, &asked));
    QVERIFY(asked);
    QVERIFY(run.dialogs.fileCalls.empty());  // nothing saved
    QVERIFY(!run.state.NotepadOpen);
    QCOMPARE(run.state.SavePromptAnswer, SaveChangesAnswer::No);  // acted upon; the next window starts afresh

    NotepadWindow* next = run.Open();
    QCOMPARE(run.state.SavePromptAnswer, SaveChangesAnswer::None);
    // p10 brings the closed window's text into the new one; the comparison also wants the CR LF
    // between the two lines intact.
    Click(next, "p10");
    QVERIFY(NoteOf(next) == u"несохранённое\r\nвторая строка");
}

void SavePromptTest::yesOverwritesTheCurrentFileAndCloses() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"версия 1");
    run.dialogs.files = {run.QPath(u"note")};
    Click(w, "p4");
    // The name queued for saving was "note", yet the file to open is "note.zor5": the suffix came
    // with the save. Opening it makes it the current file.
    run.dialogs.files = {run.QPath(u"note.zor5")};
    Click(w, "p2");
    // Typed on to the opened text, so the file must later hold both parts; finding "версия 1"
    // alone would mean that the closing save never wrote.
    Type(w, u", версия 2");
    // Counted after the save and open dialogs above, so an equal count later proves that closing
    // went straight to the file.
    const std::size_t dialogs = run.dialogs.fileCalls.size();

    bool asked = false;
    QVERIFY(CloseAnswering(w, Answer::Yes, &asked));
    QVERIFY(asked);
    QCOMPARE(run.dialogs.fileCalls.size(), dialogs);  // no dialog
    QVERIFY(Decrypted(run, run.Path(u"note.zor5")) == u"версия 1, версия 2");
    QVERIFY(run.dialogs.messages.isEmpty());
    // The run state outlives the window and keeps the file together with the last text.
    QVERIFY(run.state.LastTextHasFile);
    QCOMPARE(run.state.LastTextFile, run.Path(u"note.zor5"));
}

void SavePromptTest::yesWithoutAFileAsksForAName() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, u"черновик");

    bool asked = false;
    // No name is queued, and an empty queue answers "cancel", so Yes cannot be carried out.
    QVERIFY(!CloseAnswering(w, Answer::Yes, &asked));  // the save dialog is cancelled
    QVERIFY(asked);
    QCOMPARE(run.dialogs.fileCalls.size(), 1u);
    QVERIFY(run.dialogs.fileCalls[0].save);
    QCOMPARE(run.dialogs.messages, QStringList{S(u"Текст не сохранён")});
    // The Yes must not linger once its save came to nothing, or it would still stand at the next
    // closing.
    QCOMPARE(run.state.SavePromptAnswer, SaveChangesAnswer::None);
    QVERIFY(run.state.NotepadOpen);
    QVERIFY(w->Memo1->document()->isModified());

    // Asked again; "Отмена" keeps the window without trying to save.
    QVERIFY(!CloseAnswering(w, Answer::Cancel, &asked));
    QVERIFY(asked);
    QCOMPARE(run.dialogs.fileCalls.size(), 1u);
    QCOMPARE(run.state.SavePromptAnswer, SaveChangesAnswer::None);

    // An opened, unedited note then closes without a question and without a save.
    WriteFile(run.Path(u"other.zor5"), [&] {
        // Encrypted with the run's key text, strength 5 and key index 0, the same values Decrypted
        // uses, so that the notepad can open it.
        const auto key = PrepareKeyMaterial(run.frame.keyText);
        std::int32_t keyIndex = 0;
        return EncryptImage(*key, keyIndex, 5, FileForm::Binary, u"txt",
                            Utf16ToLittleEndianBytes(u"другая"));
    }());
    run.dialogs.files = {run.QPath(u"other.zor5")};
    Click(w, "p2");
    QVERIFY(CloseAnswering(w, Answer::Yes, &asked));
    QVERIFY(!asked);
    // One call is the save dialog cancelled earlier, the other the opening just now; closing added
    // none.
    QCOMPARE(run.dialogs.fileCalls.size(), 2u);
    QCOMPARE(run.dialogs.messages.size(), 1);
}

void SavePromptTest::unchangedOrEmptyMemoClosesWithoutAQuestion() {
    NotepadRun run;
    bool asked = true;
    NotepadWindow* empty = run.Open();
    Type(empty, u"x");
    // The document still counts as modified, so it is the emptiness alone that spares the
    // question.
    QTest::keyClick(empty->Memo1, Qt::Key_Backspace);  // changed, and empty again
    QVERIFY(empty->Memo1->document()->isModified());
    // Cancel would keep the window open, so an unexpected prompt fails this line too.
    QVERIFY(CloseAnswering(empty, Answer::Cancel, &asked));
    QVERIFY(!asked);

    NotepadWindow* unchanged = run.Open();
    Click(unchanged, "p10");  // the empty text of the window before
    unchanged->Memo1->setPlainText(S(u"загружено"));
    // Here the memo has text, and the cleared flag alone makes the question needless.
    unchanged->Memo1->document()->setModified(false);
    QVERIFY(CloseAnswering(unchanged, Answer::Cancel, &asked));
    QVERIFY(!asked);
    QVERIFY(run.state.LastText == u"загружено");
}

// A save that fails with a file error is reported once; the window stays, no answer left.
void SavePromptTest::yesWithAFileErrorKeepsTheWindow() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    Type(w, NoteText(7000));
    // Throws out of the pump callback during the save, giving the error of a failing write without
    // a failing disk.
    run.frame.onPump = [&](int) { throw FileError(FileOp::Write, run.Path(u"n.zor5"), EIO); };
    run.dialogs.files = {run.QPath(u"n")};
    QVERIFY(!CloseAnswering(w, Answer::Yes));
    QCOMPARE(run.dialogs.messages.size(), 1);
    // The one message must be the file error's own, not the text shown when the save dialog is
    // cancelled.
    QVERIFY(!run.dialogs.messages[0].contains(S(u"Текст не сохранён")));
    QCOMPARE(run.state.SavePromptAnswer, SaveChangesAnswer::None);
    QVERIFY(run.state.NotepadOpen);
    QVERIFY(w->Memo1->document()->isModified());
}

QTEST_MAIN(SavePromptTest)
#include "SavePromptTest.moc"
