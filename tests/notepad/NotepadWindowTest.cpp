// The notepad window: its layout, the look commands and the settings file.
#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>

#include "notepad/NotepadTestKit.h"
#include "notepad/NotepadWindow.h"
#include "platform/LegacyFont.h"

using namespace kelmora;
using namespace kelmora::testing;

namespace {

const QColor kAqua(0, 255, 255);

using Settings = std::map<QString, QString>;

QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

bool BothScrollBars(NotepadWindow* w) {
    return w->Memo1->lineWrapMode() == QPlainTextEdit::NoWrap &&
           w->Memo1->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
           w->Memo1->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

bool WrappedWithVerticalBar(NotepadWindow* w) {
    return w->Memo1->lineWrapMode() == QPlainTextEdit::WidgetWidth &&
           w->Memo1->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
           w->Memo1->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// The outer size the settings file speaks of.
QSize Outer(const QSize& client) {
    return client + QSize(16, 38);
}

}  // namespace

class NotepadWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void controlsFollowTheWindowsSize();
    void firstUseKeepsTheDesignLook();
    void fileWithOnlyTheSizeKeys();
    void everyKeyIsApplied();
    void styleCodesBothWays_data();
    void styleCodesBothWays();
    void fontAndColourCommands();
    void cancelledDialogsChangeNothing();
    void wrapTwiceReturnsToWrapped();
    void sizeIsWrittenOnlyWhenItChanged_data();
    void sizeIsWrittenOnlyWhenItChanged();
    void maximisedClosingWritesOnlyTheFlag();
    void selectAllAndSavedLabel();
    void unwritableSettingsAreReported();
};

void NotepadWindowTest::controlsSitWhereTheyBelong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // in the strip for p2 ... p10, in the window otherwise
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("pixelSize");  // 0: the platform's default height
    const struct {
        const char* name;
        QRect geometry;
        const char16_t* caption;
        const char16_t* hint;
        int pixelSize;
    } rows[] = {
        {"p1", {0, 0, 652, 20}, u"", u"", 0},
        {"p2", {0, 0, 65, 20}, u"Открыть", u"", 13},
        {"p3", {65, 0, 78, 20}, u"Сохранить", u"", 13},
        {"p4", {143, 0, 105, 20}, u"Сохранить как", u"", 13},
        {"p5", {248, 0, 57, 20}, u"Шрифт", u"", 0},
        {"p8", {305, 0, 55, 20}, u"Цвет", u"", 0},
        {"p6", {360, 0, 72, 20}, u"Перенос", u"", 0},
        {"p7", {432, 0, 115, 20}, u"Выделить текст", u"", 0},
        {"p9", {549, 0, 52, 20}, u"Файл", u"Открыть последний файл", 0},
        {"p10", {601, 0, 52, 20}, u"Текст", u"Открыть последний текст", 0},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.geometry << S(row.caption)
                                << S(row.hint) << row.pixelSize;
    }
}

void NotepadWindowTest::controlsSitWhereTheyBelong() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, pixelSize);
    NotepadRun run;
    NotepadWindow* w = run.Open();
    auto* panel = w->findChild<StripPanel*>(name);
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), geometry);
    QCOMPARE(panel->parentWidget(), name == u"p1" ? static_cast<QWidget*>(w) : w->p1);
    QCOMPARE(panel->caption(), caption);
    QCOMPARE(panel->toolTip(), hint);
    QCOMPARE(panel->colour(), kAqua);
    QCOMPARE(panel->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
    const QFont font = panel->font();
    if (pixelSize != 0) {
        QCOMPARE(font.pixelSize(), pixelSize);
    } else {
        QCOMPARE(font.pointSizeF(), QApplication::font().pointSizeF());
    }
}

// The strip reads left to right as the user sees it; the memo is the only stop of Tab;
// strip, memo and labels follow the window's edges.
void NotepadWindowTest::controlsFollowTheWindowsSize() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    QCOMPARE(w->windowTitle(), S(u"Блокнот"));
    QVERIFY(w->isWindow());
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w->size(), QSize(652, 392));
    QCOMPARE(w->minimumSize(), QSize(652, 392));

    QStringList strip;
    auto panels = w->p1->findChildren<StripPanel*>();
    std::sort(panels.begin(), panels.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    for (StripPanel* panel : panels) strip << panel->caption();
    QCOMPARE(strip, (QStringList{S(u"Открыть"), S(u"Сохранить"), S(u"Сохранить как"), S(u"Шрифт"),
                                 S(u"Цвет"), S(u"Перенос"), S(u"Выделить текст"), S(u"Файл"),
                                 S(u"Текст")}));

    QCOMPARE(w->Memo1->geometry(), QRect(0, 20, 652, 355));
    QCOMPARE(w->Memo1->font().pixelSize(), 16);
    QCOMPARE(w->Label3->pos(), QPoint(3, 377));
    QCOMPARE(w->Label4->geometry(), QRect(544, 377, 97, 13));
    QCOMPARE(w->Label4->text(), S(u"ТЕКСТ СОХРАНЁН"));
    QCOMPARE(w->Label4->font().pixelSize(), 11);
    QCOMPARE(w->Label3->font().pixelSize(), 13);
    QCOMPARE(w->Label3->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(w->Label4->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(w->Label4->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!w->Label4->isVisible());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Memo1));
    QTest::keyClick(w->Memo1, Qt::Key_Tab, Qt::ControlModifier);  // Ctrl+Tab leaves a memo
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget*>(w->Memo1));  // no panel takes the focus

    w->resize(900, 500);
    QCOMPARE(w->p1->geometry(), QRect(0, 0, 900, 20));
    QCOMPARE(w->p10->geometry(), QRect(601, 0, 52, 20));  // the panels stay at the left
    QCOMPARE(w->Memo1->geometry(), QRect(0, 20, 900, 463));
    QCOMPARE(w->Label3->geometry().topLeft(), QPoint(3, 485));
    QCOMPARE(w->Label3->geometry().right(), 900 - 652 + 539);
    QCOMPARE(w->Label4->geometry(), QRect(792, 485, 97, 13));
}

void NotepadWindowTest::firstUseKeepsTheDesignLook() {
    NotepadRun run;
    run.state.SavePromptAnswer = SaveChangesAnswer::Cancel;
    NotepadWindow* w = run.Open();
    QVERIFY(run.state.NotepadOpen);
    QCOMPARE(run.state.SavePromptAnswer, SaveChangesAnswer::None);
    QVERIFY(BothScrollBars(w));
    QCOMPARE(w->WrapState(), 0);
    QCOMPARE(w->Memo1->font().pixelSize(), 16);
    QCOMPARE(w->size(), QSize(652, 392));
    QVERIFY(w->Memo1->document()->isEmpty());
    QVERIFY(w->CurrentFile().empty());
    QVERIFY2(!std::filesystem::exists(run.SettingsPath()), "opening writes nothing");

    // The remembered size is still 0: the first closing writes both values, nothing else.
    QVERIFY(NotepadRun::Close(w));
    QVERIFY(!run.state.NotepadOpen);
    QCOMPARE(run.Settings(), (Settings{{S(u"ab7"), S(u"668")}, {S(u"ab8"), S(u"430")}}));
    const std::string file = ReadFile(run.SettingsPath());
    QVERIFY2(file == "[fon1]\nab7=668\nab8=430\n", file.c_str());
}

// The user never used "Шрифт": the font gets the platform's height, black, its style, its name.
void NotepadWindowTest::fileWithOnlyTheSizeKeys() {
    NotepadRun run;
    run.WriteSettings("[fon1]\nab7=700\nab8=500\n");
    NotepadWindow* w = run.Open();
    const QFont font = w->Memo1->font();
    QCOMPARE(font.pointSizeF(), QApplication::font().pointSizeF());
    QCOMPARE(font.family(), LegacyFont(16).family());  // the name stays
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    QCOMPARE(w->Memo1->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(w->Memo1->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(BothScrollBars(w));
    QCOMPARE(Outer(w->size()), QSize(700, 500));
    QCOMPARE(NotepadMemory().IniWidth, 700);
    QCOMPARE(NotepadMemory().IniHeight, 500);
}

void NotepadWindowTest::everyKeyIsApplied() {
    NotepadRun run;
    // Colours as 0x00BBGGRR: text RGB(1, 2, 3), background RGB(250, 240, 230).
    run.WriteSettings(
        "[fon1]\nab1=14\nab2=197121\nab3=DejaVu "
        "Serif\nab4=13\nab5=15134970\nab6=1\nab7=800\nab8=600\n");
    NotepadWindow* w = run.Open();
    const QFont font = w->Memo1->font();
    QCOMPARE(font.pointSize(), 14);
    QCOMPARE(font.family(), S(u"DejaVu Serif"));
    QVERIFY(font.bold() && !font.italic() && font.underline() && font.strikeOut());
    QCOMPARE(w->Memo1->palette().color(QPalette::Text), QColor(1, 2, 3));
    QCOMPARE(w->Memo1->palette().color(QPalette::Base), QColor(250, 240, 230));
    QVERIFY(WrappedWithVerticalBar(w));
    QCOMPARE(w->WrapState(), 1);
    QCOMPARE(Outer(w->size()), QSize(800, 600));

    // Values that are not whole numbers read as the defaults; an unknown wrap value keeps
    // both bars but is remembered.
    NotepadRun other;
    other.WriteSettings("[fon1]\nab1=x\nab4=17\nab5=white\nab6=2\nab7=wide\n");
    NotepadWindow* v = other.Open();
    QVERIFY(!v->Memo1->font().bold());
    QCOMPARE(v->Memo1->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(BothScrollBars(v));
    QCOMPARE(v->WrapState(), 2);
    QCOMPARE(Outer(v->size()), QSize(668, 430));
}

void NotepadWindowTest::styleCodesBothWays_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    const struct {
        int code;
        bool b, i, u, s;
    } rows[] = {
        {1, 0, 0, 0, 0},  {2, 1, 0, 0, 0},  {3, 0, 1, 0, 0},  {4, 0, 0, 1, 0},
        {5, 0, 0, 0, 1},  {6, 1, 1, 1, 1},  {7, 1, 1, 0, 0},  {8, 1, 0, 1, 0},
        {9, 1, 0, 0, 1},  {10, 1, 1, 1, 0}, {11, 1, 1, 0, 1}, {12, 0, 1, 1, 1},
        {13, 1, 0, 1, 1}, {14, 0, 1, 0, 1}, {15, 0, 1, 1, 0}, {16, 0, 0, 1, 1},
    };
    for (const auto& row : rows) {
        QTest::addRow("%d", row.code) << row.code << row.b << row.i << row.u << row.s;
    }
}

// Creation applies the style of a code, and "Шрифт" writes the code of a style.
void NotepadWindowTest::styleCodesBothWays() {
    QFETCH(int, code);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strikeOut);
    NotepadRun run;
    run.WriteSettings(QStringLiteral("[fon1]\nab4=%1\n").arg(code).toLatin1().constData());
    NotepadWindow* w = run.Open();
    const QFont applied = w->Memo1->font();
    QCOMPARE(applied.bold(), bold);
    QCOMPARE(applied.italic(), italic);
    QCOMPARE(applied.underline(), underline);
    QCOMPARE(applied.strikeOut(), strikeOut);

    QFont chosen(S(u"DejaVu Sans"), 12);
    chosen.setBold(bold);
    chosen.setItalic(italic);
    chosen.setUnderline(underline);
    chosen.setStrikeOut(strikeOut);
    run.dialogs.fonts = {chosen};
    std::filesystem::remove(run.SettingsPath());
    Click(w, "p5");
    QCOMPARE(run.Settings()[S(u"ab4")], QString::number(code));
}

void NotepadWindowTest::fontAndColourCommands() {
    NotepadRun run;
    run.WriteSettings("[fon1]\nab2=255\nab7=668\nab8=430\n");
    NotepadWindow* w = run.Open();

    QFont chosen(S(u"DejaVu Serif"), 15);
    chosen.setBold(true);
    chosen.setItalic(true);
    run.dialogs.fonts = {chosen};
    const QFont before = w->Memo1->font();
    Click(w, "p5");
    QCOMPARE(run.dialogs.fontsOffered.size(), 1u);
    QCOMPARE(run.dialogs.fontsOffered[0], before);  // offers the memo's font
    // Written at once: the file holds the font before the window closes.
    Settings settings = run.Settings();
    QCOMPARE(settings[S(u"ab1")], S(u"15"));
    QCOMPARE(settings[S(u"ab2")], S(u"255"));  // the text keeps its colour
    QCOMPARE(settings[S(u"ab3")], S(u"DejaVu Serif"));
    QCOMPARE(settings[S(u"ab4")], S(u"7"));  // bold italic
    QCOMPARE(w->Memo1->font().family(), S(u"DejaVu Serif"));
    QVERIFY(w->Memo1->font().bold() && w->Memo1->font().italic());

    run.dialogs.colours = {QColor(0x12, 0x34, 0x56)};
    Click(w, "p8");
    QCOMPARE(run.dialogs.coloursOffered.at(0), QColor(Qt::white));  // offers the memo's background
    QCOMPARE(run.Settings()[S(u"ab5")], QString::number(0x563412));
    QCOMPARE(w->Memo1->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));

    // The next window shows what was chosen.
    QVERIFY(NotepadRun::Close(w));
    NotepadWindow* next = run.Open();
    QCOMPARE(next->Memo1->font().pointSize(), 15);
    QCOMPARE(next->Memo1->font().family(), S(u"DejaVu Serif"));
    QVERIFY(next->Memo1->font().bold() && next->Memo1->font().italic());
    QCOMPARE(next->Memo1->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(next->Memo1->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
}

void NotepadWindowTest::cancelledDialogsChangeNothing() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    const QFont font = w->Memo1->font();
    const QPalette palette = w->Memo1->palette();
    Click(w, "p5");  // both dialogs answer "cancel"
    Click(w, "p8");
    QCOMPARE(run.dialogs.fontsOffered.size(), 1u);
    QCOMPARE(run.dialogs.coloursOffered.size(), 1u);
    QCOMPARE(w->Memo1->font(), font);
    QCOMPARE(w->Memo1->palette().color(QPalette::Base), palette.color(QPalette::Base));
    QVERIFY(!std::filesystem::exists(run.SettingsPath()));
}

void NotepadWindowTest::wrapTwiceReturnsToWrapped() {
    NotepadRun run;
    run.WriteSettings("[fon1]\nab6=1\nab7=668\nab8=430\n");
    NotepadWindow* w = run.Open();
    QVERIFY(WrappedWithVerticalBar(w));

    Click(w, "p6");
    QVERIFY(BothScrollBars(w));
    QCOMPARE(w->WrapState(), 0);
    QCOMPARE(run.Settings()[S(u"ab6")], S(u"0"));

    Click(w, "p6");
    QVERIFY(WrappedWithVerticalBar(w));
    QCOMPARE(w->WrapState(), 1);
    QCOMPARE(run.Settings()[S(u"ab6")], S(u"1"));
    const std::string file = ReadFile(run.SettingsPath());
    QVERIFY2(file == "[fon1]\nab6=1\nab7=668\nab8=430\n", file.c_str());
}

void NotepadWindowTest::sizeIsWrittenOnlyWhenItChanged_data() {
    QTest::addColumn<bool>("resizeIt");
    QTest::newRow("moved only") << false;
    QTest::newRow("resized") << true;
}

void NotepadWindowTest::sizeIsWrittenOnlyWhenItChanged() {
    QFETCH(bool, resizeIt);
    NotepadRun run;
    run.WriteSettings("[fon1]\nab7=700\nab8=500\n");
    const std::string before = ReadFile(run.SettingsPath());
    NotepadWindow* w = run.Open();
    w->move(w->pos() + QPoint(40, 30));
    if (resizeIt) w->resize(w->width() + 10, w->height());  // the width alone
    QVERIFY(NotepadRun::Close(w));
    if (resizeIt) {
        QCOMPARE(run.Settings(), (Settings{{S(u"ab7"), S(u"710")}, {S(u"ab8"), S(u"500")}}));
    } else {
        QVERIFY2(ReadFile(run.SettingsPath()) == before, "a moved window writes nothing");
    }
}

void NotepadWindowTest::maximisedClosingWritesOnlyTheFlag() {
    NotepadRun run;
    run.WriteSettings("[fon1]\nab7=720\nab8=480\n");
    NotepadWindow* w = run.Open();
    w->showMaximized();
    QVERIFY(w->isMaximized());
    QVERIFY(NotepadRun::Close(w));
    QCOMPARE(run.Settings(),
             (Settings{{S(u"ab10"), S(u"1")}, {S(u"ab7"), S(u"720")}, {S(u"ab8"), S(u"480")}}));

    NotepadWindow* next = run.Open();
    QVERIFY(next->isMaximized());
    QCOMPARE(Outer(next->normalGeometry().size()),
             QSize(720, 480));  // restores to the size last written
    next->showNormal();
    QVERIFY(NotepadRun::Close(next));
    QCOMPARE(run.Settings()[S(u"ab10")], S(u"0"));
    QCOMPARE(run.Settings()[S(u"ab7")], S(u"720"));
}

void NotepadWindowTest::selectAllAndSavedLabel() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Memo1->setPlainText(S(u"первая\nвторая"));
    w->Memo1->moveCursor(QTextCursor::Start);
    w->Memo1->clearFocus();
    Click(w, "p7");
    QCOMPARE(w->Memo1->textCursor().selectedText(), S(u"первая\u2029вторая"));
    QVERIFY(w->Memo1->hasFocus());

    w->Label4->show();
    QTest::mouseClick(w->Label4, Qt::LeftButton);
    QVERIFY(!w->Label4->isVisible());
}

// A settings file that cannot be written is reported once per command; the look changes.
void NotepadWindowTest::unwritableSettingsAreReported() {
    NotepadRun run;
    std::filesystem::create_directory(run.SettingsPath());  // in the way of the file
    NotepadWindow* w = run.Open();
    Click(w, "p6");
    QVERIFY(WrappedWithVerticalBar(w));
    QCOMPARE(run.dialogs.messages.size(), 1);
    QVERIFY(run.dialogs.messages[0].startsWith(S(u"Ошибка записи в файл")));
    QVERIFY(run.dialogs.messages[0].contains(QStringFromPath(run.SettingsPath())));
    w->resize(700, 450);
    QVERIFY(NotepadRun::Close(w));  // the size cannot be written either; the window still closes
    QCOMPARE(run.dialogs.messages.size(), 2);
}

QTEST_MAIN(NotepadWindowTest)
#include "NotepadWindowTest.moc"
