// The notepad window: its layout, the look commands and the settings file.
#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>

#include "notepad/NotepadTestKit.h"
#include "notepad/NotepadWindow.h"
#include "notepad/StripPanel.h"
#include "platform/LegacyFont.h"

using namespace kelmora;
using namespace kelmora::testing;
using namespace Qt::StringLiterals;

namespace {

// Drives a NotepadWindow through NotepadRun and compares what the user sees with what the settings
// file holds. A test may first write INI text; it then opens the window, clicks strip panels or
// resizes, and often closes it and reads the file back as parsed keys or raw bytes. Dialogs are
// scripted: the answer goes into run.dialogs before the click that raises the dialog, and an empty
// list stands for cancel. The file speaks of outer sizes while widgets report client sizes, so
// Outer converts. A closed window deletes itself, so its pointer must not be used after
// NotepadRun::Close.
const QColor kAqua(0, 255, 255);

using Settings = std::map<QString, QString>;

bool BothScrollBars(NotepadWindow* w) {
    return NoteEdit(w)->lineWrapMode() == QPlainTextEdit::NoWrap &&
           NoteEdit(w)->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
           NoteEdit(w)->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// The look of wrap state 1, while BothScrollBars is the look of 0 and of an unknown state such as
// 2. The two demand different line wrap modes, so a window can pass only one of them.
bool WrappedWithVerticalBar(NotepadWindow* w) {
    return NoteEdit(w)->lineWrapMode() == QPlainTextEdit::WidgetWidth &&
           NoteEdit(w)->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
           NoteEdit(w)->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// The outer size the settings file speaks of.
QSize Outer(const QSize& client) {
    // The smallest client area, 652x392, becomes 668x430. To predict the client size from a file,
    // subtract instead: 700x500 leaves 684x462.
    return client + QSize(16, 38);
}

// The settings file as this system's INI writer lays it out: lines end in CRLF on Windows
// and in LF elsewhere, and each system reads the other's.
std::string IniText(std::string text) {
#if defined(_WIN32)
    // After the insert, `at` is the CR and at + 1 the LF, so the search resumes at + 2. Resuming
    // one character earlier would find the same LF again and insert without end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, 1, '\r');
#endif
    return text;
}

}  // namespace

// Qt Test feeds a slot from the one with the same name plus _data and runs it once per row, so
// such a pair must be renamed together. Each test slot builds its own NotepadRun.
class NotepadWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void controlsFollowTheWindowsSize();
    void firstUseKeepsTheDesignLook();
    void fileWithOnlyTheSizeKeys();
    void fileWithWindowsLineEnds();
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

// Inside the strip the panels sit edge to edge, x plus width giving the next x: 0 + 65 = 65, 65 +
// 78 = 143. The exception is a gap of 2 before lastFilePanel: 432 + 115 = 547, and that panel
// starts at 549.
void NotepadWindowTest::controlsSitWhereTheyBelong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // in the strip for its panels, in the window otherwise
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("pixelSize");  // 0: the platform's default height
    const struct {
        const char* name;
        QRect geometry;
        QString caption;
        QString hint;
        int pixelSize;
    } rows[] = {
        {"strip", {0, 0, 652, 20}, u""_s, u""_s, 0},
        {"openPanel", {0, 0, 65, 20}, u"Открыть"_s, u""_s, 13},
        {"savePanel", {65, 0, 78, 20}, u"Сохранить"_s, u""_s, 13},
        {"saveAsPanel", {143, 0, 105, 20}, u"Сохранить как"_s, u""_s, 13},
        {"fontPanel", {248, 0, 57, 20}, u"Шрифт"_s, u""_s, 0},
        {"colourPanel", {305, 0, 55, 20}, u"Цвет"_s, u""_s, 0},
        {"wrapPanel", {360, 0, 72, 20}, u"Перенос"_s, u""_s, 0},
        {"selectAllPanel", {432, 0, 115, 20}, u"Выделить текст"_s, u""_s, 0},
        {"lastFilePanel", {549, 0, 52, 20}, u"Файл"_s, u"Открыть последний файл"_s, 0},
        {"lastTextPanel", {601, 0, 52, 20}, u"Текст"_s, u"Открыть последний текст"_s, 0},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.geometry << row.caption
                                << row.hint << row.pixelSize;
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
    // The search covers the whole widget tree, so it finds the strip as well as the panels inside
    // it. It gives null when name or type does not fit, hence the check before the first use.
    auto* panel = w->findChild<StripPanel*>(name);
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), geometry);
    QCOMPARE(panel->parentWidget(),
             name == u"strip" ? static_cast<QWidget*>(w) : Child<QWidget>(w, "strip"));
    QCOMPARE(panel->text(), caption);
    QCOMPARE(panel->toolTip(), hint);
    QCOMPARE(panel->Colour(), kAqua);
    QCOMPARE(panel->cursor().shape(), Qt::PointingHandCursor);
    // The keyboard reaches every command panel; the strip's ground is none.
    QCOMPARE(panel->focusPolicy(), name == u"strip" ? Qt::NoFocus : Qt::TabFocus);
    const QFont font = panel->font();
    // A font sized in points reports a pixelSize() of -1, so a row with 0 is compared by the point
    // size of the application's font instead.
    if (pixelSize != 0) {
        QCOMPARE(font.pixelSize(), pixelSize);
    } else {
        QCOMPARE(font.pointSizeF(), QApplication::font().pointSizeF());
    }
}

// The strip reads left to right as the user sees it; the memo comes first in the tab order;
// strip, memo and labels follow the window's edges.
void NotepadWindowTest::controlsFollowTheWindowsSize() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    QCOMPARE(w->windowTitle(), u"Блокнот"_s);
    QVERIFY(w->isWindow());
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w->size(), QSize(652, 392));
    QCOMPARE(w->minimumSize(), QSize(652, 392));

    QStringList strip;
    auto panels = Child<StripPanel>(w, "strip")->findChildren<StripPanel*>();
    // findChildren returns the panels in child order, which need not be their order on screen, so
    // they are sorted by x first.
    std::sort(panels.begin(), panels.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    for (StripPanel* panel : panels) strip << panel->text();
    QCOMPARE(strip,
             (QStringList{u"Открыть"_s, u"Сохранить"_s, u"Сохранить как"_s, u"Шрифт"_s, u"Цвет"_s,
                          u"Перенос"_s, u"Выделить текст"_s, u"Файл"_s, u"Текст"_s}));

    // The strip takes 20 pixels above the memo and the label row 17 below it: 392 - 20 - 17 = 355.
    // At the later height of 500 the same sum gives 463.
    QCOMPARE(NoteEdit(w)->geometry(), QRect(0, 20, 652, 355));
    QCOMPARE(NoteEdit(w)->font().pixelSize(), 16);
    QCOMPARE(FileNameLabel(w)->pos(), QPoint(3, 377));
    QCOMPARE(SavedLabel(w)->geometry(), QRect(544, 377, 97, 13));
    QCOMPARE(SavedLabel(w)->text(), u"ТЕКСТ СОХРАНЁН"_s);
    QCOMPARE(SavedLabel(w)->font().pixelSize(), 11);
    QCOMPARE(FileNameLabel(w)->font().pixelSize(), 13);
    QCOMPARE(FileNameLabel(w)->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(SavedLabel(w)->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(SavedLabel(w)->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!SavedLabel(w)->isVisible());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(NoteEdit(w)));
    // Tab leaves the memo for the strip's first panel and types no tab into the note.
    QTest::keyClick(NoteEdit(w), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>(w, "openPanel"));
    QVERIFY(NoteEdit(w)->document()->isEmpty());

    w->resize(900, 500);
    QCOMPARE(Child<StripPanel>(w, "strip")->geometry(), QRect(0, 0, 900, 20));
    // The panels stay at the left.
    QCOMPARE(Child<StripPanel>(w, "lastTextPanel")->geometry(), QRect(601, 0, 52, 20));
    QCOMPARE(NoteEdit(w)->geometry(), QRect(0, 20, 900, 463));
    // Both labels keep their top 15 pixels above the window's bottom: 392 - 377 = 500 - 485. The
    // file name label stretches with the window, its last pixel moving from 539 to 787. The saved
    // label keeps its width and stays 108 from the right edge to its left side: 652 - 108 = 544,
    // 900 - 108 = 792.
    QCOMPARE(FileNameLabel(w)->geometry().topLeft(), QPoint(3, 485));
    QCOMPARE(FileNameLabel(w)->geometry().right(), 900 - 652 + 539);
    QCOMPARE(SavedLabel(w)->geometry(), QRect(792, 485, 97, 13));
}

void NotepadWindowTest::firstUseKeepsTheDesignLook() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    QVERIFY(run.state.NotepadOpen);
    QVERIFY(BothScrollBars(w));
    QCOMPARE(w->WrapState(), 0);
    QCOMPARE(NoteEdit(w)->font().pixelSize(), 16);
    QCOMPARE(w->size(), QSize(652, 392));
    QVERIFY(NoteEdit(w)->document()->isEmpty());
    QVERIFY(w->CurrentFile().empty());
    QVERIFY2(!std::filesystem::exists(run.SettingsPath()), "opening writes nothing");

    // The remembered size is still 0: the first closing writes both values, nothing else.
    QVERIFY(NotepadRun::Close(w));
    QVERIFY(!run.state.NotepadOpen);
    QCOMPARE(run.Settings(), (Settings{{u"ab7"_s, u"668"_s}, {u"ab8"_s, u"430"_s}}));
    // A map cannot show the order in which the keys were written. The raw bytes pin that down,
    // along with the section name and the line ends.
    const std::string file = ReadFile(run.SettingsPath());
    QVERIFY2(file == IniText("[fon1]\nab7=668\nab8=430\n"), file.c_str());
}

// The user never used "Шрифт": the font gets the platform's height, black, its style, its name.
void NotepadWindowTest::fileWithOnlyTheSizeKeys() {
    NotepadRun run;
    // No font key is present, yet the 16 pixel font of firstUseKeepsTheDesignLook is gone: once
    // the file exists, a missing ab1 means the platform's height. Missing colours read as black on
    // white.
    run.WriteSettings("[fon1]\nab7=700\nab8=500\n");
    NotepadWindow* w = run.Open();
    const QFont font = NoteEdit(w)->font();
    QCOMPARE(font.pointSizeF(), QApplication::font().pointSizeF());
    QCOMPARE(font.family(), LegacyFont(16).family());  // the name stays
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    QCOMPARE(NoteEdit(w)->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(NoteEdit(w)->palette().color(QPalette::Base), QColor(Qt::white));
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
    const QFont font = NoteEdit(w)->font();
    QCOMPARE(font.pointSize(), 14);
    QCOMPARE(font.family(), u"DejaVu Serif"_s);
    QVERIFY(font.bold() && !font.italic() && font.underline() && font.strikeOut());
    // Red is the lowest byte: 197121 is 3 * 65536 + 2 * 256 + 1, and 15134970 is 230 * 65536 + 240
    // * 256 + 250. Three different components would expose red and blue being swapped.
    QCOMPARE(NoteEdit(w)->palette().color(QPalette::Text), QColor(1, 2, 3));
    QCOMPARE(NoteEdit(w)->palette().color(QPalette::Base), QColor(250, 240, 230));
    QVERIFY(WrappedWithVerticalBar(w));
    QCOMPARE(w->WrapState(), 1);
    QCOMPARE(Outer(w->size()), QSize(800, 600));

    // Values that are not whole numbers read as the defaults; an unknown wrap value keeps
    // both bars but is remembered.
    NotepadRun other;
    // Style 17 lies one past the last code, 16, and gives no bold. With ab7 unreadable and ab8
    // absent, the client area stays 652x392, which is 668x430 outside. The 2 in ab6 survives in
    // WrapState(), though the memo looks as it does for 0.
    other.WriteSettings("[fon1]\nab1=x\nab4=17\nab5=white\nab6=2\nab7=wide\n");
    NotepadWindow* v = other.Open();
    QVERIFY(!NoteEdit(v)->font().bold());
    QCOMPARE(NoteEdit(v)->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(BothScrollBars(v));
    QCOMPARE(v->WrapState(), 2);
    QCOMPARE(Outer(v->size()), QSize(668, 430));
}

// The 16 codes cover the 16 combinations of four flags, one code each, so a row can be tested in
// both directions. The numbers are no bit mask: 6 sets all four flags, while 16 sets just
// underline and strike-out.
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
    run.WriteSettings(u"[fon1]\nab4=%1\n"_s.arg(code).toLatin1().constData());
    NotepadWindow* w = run.Open();
    const QFont applied = NoteEdit(w)->font();
    QCOMPARE(applied.bold(), bold);
    QCOMPARE(applied.italic(), italic);
    QCOMPARE(applied.underline(), underline);
    QCOMPARE(applied.strikeOut(), strikeOut);

    QFont chosen(u"DejaVu Sans"_s, 12);
    chosen.setBold(bold);
    chosen.setItalic(italic);
    chosen.setUnderline(underline);
    chosen.setStrikeOut(strikeOut);
    run.dialogs.fonts = {chosen};
    // The file still holds the ab4 written at the start. With it removed, the code read back must
    // come from the click; otherwise the last check would pass even if the command wrote nothing.
    std::filesystem::remove(run.SettingsPath());
    Click(w, "fontPanel");
    QCOMPARE(run.Settings()[u"ab4"_s], QString::number(code));
}

// Follows a choice along its whole path: dialog answer, memo, file, and a second window that
// rebuilds the look from that file. The starting ab2 of 255 is pure red.
void NotepadWindowTest::fontAndColourCommands() {
    NotepadRun run;
    run.WriteSettings("[fon1]\nab2=255\nab7=668\nab8=430\n");
    NotepadWindow* w = run.Open();

    QFont chosen(u"DejaVu Serif"_s, 15);
    chosen.setBold(true);
    chosen.setItalic(true);
    run.dialogs.fonts = {chosen};
    // Copied before the click, because the command replaces the memo's font and the offered one is
    // compared afterwards.
    const QFont before = NoteEdit(w)->font();
    Click(w, "fontPanel");
    QCOMPARE(run.dialogs.fontsOffered.size(), 1u);
    QCOMPARE(run.dialogs.fontsOffered[0], before);  // offers the memo's font
    // Written at once: the file holds the font before the window closes.
    Settings settings = run.Settings();
    QCOMPARE(settings[u"ab1"_s], u"15"_s);
    QCOMPARE(settings[u"ab2"_s], u"255"_s);  // the text keeps its colour
    QCOMPARE(settings[u"ab3"_s], u"DejaVu Serif"_s);
    QCOMPARE(settings[u"ab4"_s], u"7"_s);  // bold italic
    QCOMPARE(NoteEdit(w)->font().family(), u"DejaVu Serif"_s);
    QVERIFY(NoteEdit(w)->font().bold() && NoteEdit(w)->font().italic());

    run.dialogs.colours = {QColor(0x12, 0x34, 0x56)};
    Click(w, "colourPanel");
    QCOMPARE(run.dialogs.coloursOffered.at(0), QColor(Qt::white));  // offers the memo's background
    // RGB(0x12, 0x34, 0x56) is stored with its bytes reversed, 0x563412, and written in decimal as
    // 5649426.
    QCOMPARE(run.Settings()[u"ab5"_s], QString::number(0x563412));
    QCOMPARE(NoteEdit(w)->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));

    // The next window shows what was chosen.
    QVERIFY(NotepadRun::Close(w));
    NotepadWindow* next = run.Open();
    QCOMPARE(NoteEdit(next)->font().pointSize(), 15);
    QCOMPARE(NoteEdit(next)->font().family(), u"DejaVu Serif"_s);
    QVERIFY(NoteEdit(next)->font().bold() && NoteEdit(next)->font().italic());
    QCOMPARE(NoteEdit(next)->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(NoteEdit(next)->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
}

// The run starts without a settings file, so its absence at the end shows that neither command
// wrote. The counts of offers show that both dialogs really opened; without them the test would
// pass even if the clicks did nothing.
void NotepadWindowTest::cancelledDialogsChangeNothing() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    const QFont font = NoteEdit(w)->font();
    const QPalette palette = NoteEdit(w)->palette();
    Click(w, "fontPanel");  // both dialogs answer "cancel"
    Click(w, "colourPanel");
    QCOMPARE(run.dialogs.fontsOffered.size(), 1u);
    QCOMPARE(run.dialogs.coloursOffered.size(), 1u);
    QCOMPARE(NoteEdit(w)->font(), font);
    QCOMPARE(NoteEdit(w)->palette().color(QPalette::Base), palette.color(QPalette::Base));
    QVERIFY(!std::filesystem::exists(run.SettingsPath()));
}

// A settings file carried over from Windows, its lines ended by CRLF, reads the same.
void NotepadWindowTest::fileWithWindowsLineEnds() {
    NotepadRun run;
    run.WriteSettings("[fon1]\r\nab6=1\r\nab7=700\r\nab8=500\r\n");
    NotepadWindow* w = run.Open();
    QVERIFY(WrappedWithVerticalBar(w));
    QCOMPARE(Outer(w->size()), QSize(700, 500));
    // Compared as text: a CR left in the value would make it "700\r" and fail here.
    QCOMPARE(run.Settings()[u"ab7"_s], u"700"_s);
}

void NotepadWindowTest::wrapTwiceReturnsToWrapped() {
    NotepadRun run;
    run.WriteSettings("[fon1]\nab6=1\nab7=668\nab8=430\n");
    NotepadWindow* w = run.Open();
    QVERIFY(WrappedWithVerticalBar(w));

    Click(w, "wrapPanel");
    QVERIFY(BothScrollBars(w));
    QCOMPARE(w->WrapState(), 0);
    QCOMPARE(run.Settings()[u"ab6"_s], u"0"_s);

    Click(w, "wrapPanel");
    QVERIFY(WrappedWithVerticalBar(w));
    QCOMPARE(w->WrapState(), 1);
    QCOMPARE(run.Settings()[u"ab6"_s], u"1"_s);
    // After two clicks the file has the same three lines as at the start, so ab6 was replaced
    // where it stood and no second entry was added.
    const std::string file = ReadFile(run.SettingsPath());
    QVERIFY2(file == IniText("[fon1]\nab6=1\nab7=668\nab8=430\n"), file.c_str());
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
    // 700x500 outside is 684x462 inside. Ten pixels more make 694, and 694 + 16 = 710 is the width
    // expected in the file, while the height stays 462 + 38 = 500.
    if (resizeIt) w->resize(w->width() + 10, w->height());  // the width alone
    QVERIFY(NotepadRun::Close(w));
    if (resizeIt) {
        QCOMPARE(run.Settings(), (Settings{{u"ab7"_s, u"710"_s}, {u"ab8"_s, u"500"_s}}));
    } else {
        QVERIFY2(ReadFile(run.SettingsPath()) == before, "a moved window writes nothing");
    }
}

// A maximised closing sets ab10 and leaves ab7 and ab8 at the last normal size. If the maximised
// size were stored there, the next window would have no smaller size to return to.
void NotepadWindowTest::maximisedClosingWritesOnlyTheFlag() {
    NotepadRun run;
    run.WriteSettings("[fon1]\nab7=720\nab8=480\n");
    NotepadWindow* w = run.Open();
    w->showMaximized();
    QVERIFY(w->isMaximized());
    QVERIFY(NotepadRun::Close(w));
    QCOMPARE(run.Settings(),
             (Settings{{u"ab10"_s, u"1"_s}, {u"ab7"_s, u"720"_s}, {u"ab8"_s, u"480"_s}}));

    NotepadWindow* next = run.Open();
    QVERIFY(next->isMaximized());
    // size() would give the maximised area, so the check uses normalGeometry(), the size to return
    // to: 704x442 inside, 720x480 outside.
    QCOMPARE(Outer(next->normalGeometry().size()),
             QSize(720, 480));  // restores to the size last written
    next->showNormal();
    QVERIFY(NotepadRun::Close(next));
    // The flag goes back to 0 and is not removed: a missing key would read as an empty string and
    // fail.
    QCOMPARE(run.Settings()[u"ab10"_s], u"0"_s);
    QCOMPARE(run.Settings()[u"ab7"_s], u"720"_s);
}

void NotepadWindowTest::selectAllAndSavedLabel() {
    NotepadRun run;
    NotepadWindow* w = run.Open();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    NoteEdit(w)->setPlainText(u"первая\nвторая"_s);
    // Cursor and focus are put where the command must not leave them, at the start and off the
    // memo, so the checks after the click depend on the command.
    NoteEdit(w)->moveCursor(QTextCursor::Start);
    NoteEdit(w)->clearFocus();
    Click(w, "selectAllPanel");
    // QTextCursor::selectedText() separates paragraphs with U+2029, not with the line feed that
    // was set.
    QCOMPARE(NoteEdit(w)->textCursor().selectedText(), u"первая\u2029вторая"_s);
    QVERIFY(NoteEdit(w)->hasFocus());

    SavedLabel(w)->show();
    QTest::mouseClick(SavedLabel(w), Qt::LeftButton);
    QVERIFY(!SavedLabel(w)->isVisible());
}

// A settings file that cannot be written is reported once per command; the look changes.
void NotepadWindowTest::unwritableSettingsAreReported() {
    NotepadRun run;
    // A directory of that name cannot be opened as a file for writing, so each write fails.
    // Opening still works and starts at wrap state 0, as with no file, so one click leads to the
    // wrapped look.
    std::filesystem::create_directory(run.SettingsPath());  // in the way of the file
    NotepadWindow* w = run.Open();
    Click(w, "wrapPanel");
    QVERIFY(WrappedWithVerticalBar(w));
    QCOMPARE(run.dialogs.messages.size(), 1);
    QVERIFY(run.dialogs.messages[0].startsWith(u"Ошибка записи в файл"_s));
    QVERIFY(run.dialogs.messages[0].contains(QStringFromPath(run.SettingsPath())));
    w->resize(700, 450);
    QVERIFY(NotepadRun::Close(w));  // the size cannot be written either; the window still closes
    // The closing has both ab7 and ab8 to write, yet it adds a single message: the count goes from
    // 1 to 2.
    QCOMPARE(run.dialogs.messages.size(), 2);
}

// Creates the QApplication that the widgets need, then runs the slots. The .moc include follows
// the class because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(NotepadWindowTest)
#include "NotepadWindowTest.moc"
