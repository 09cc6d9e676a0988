// Qt and the program both compile the inline code of the standard library, std::mt19937's
// refill among it, and a static link keeps one copy of each such function for both. A
// caller compiled on the assumption that its callee leaves some registers alone breaks when
// the kept copy is the other side's. Here the program has its own std::mt19937, as the note
// storage does, while Qt's random generator, its temporary files and its settings files run
// through their own callers of the same refill.
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Far more draws than one refill of the generator's 624 words, so that both the program's
// and Qt's callers run through it many times.
constexpr int kDraws = 624 * 20 + 7;

// The program's own use of the engine, kept out of line so that it stays a caller.
[[gnu::noinline]] std::vector<quint32> StandardSequence(quint32 seed) {
    std::seed_seq seeds{seed};
    std::mt19937 engine(seeds);
    std::vector<quint32> values(kDraws);
    for (quint32& value : values) value = engine();
    return values;
}

}  // namespace

class SharedInlineCodeTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt's seeded generator is a std::mt19937 seeded through a std::seed_seq: filled by
    // Qt's own caller it must give the very numbers the program's caller gets.
    void qtGeneratorGivesTheStandardSequence() {
        for (const quint32 seed : {1u, 20261225u, 0xFFFFFFFFu}) {
            const std::vector<quint32> expected = StandardSequence(seed);
            QRandomGenerator generator(seed);
            std::vector<quint32> filled(kDraws);
            generator.fillRange(filled.data(), static_cast<qsizetype>(filled.size()));
            QCOMPARE(filled, expected);
        }
    }

    // Where the notepad's closing crashed: settings written through a temporary file, named
    // by Qt's global generator, after the program's engine has run.
    void settingsAreWrittenThroughTemporaryFiles() {
        QCOMPARE(StandardSequence(7).size(), std::size_t{kDraws});
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (int round = 0; round < 50; ++round) {
            QTemporaryFile scratch(folder.filePath(u"scratch-XXXXXX"_s));
            QVERIFY(scratch.open());
            QSettings settings(folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
            settings.setValue(u"round"_s, round);
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        const QSettings written(folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
        QCOMPARE(written.value(u"round"_s).toInt(), 49);
    }
};

QTEST_GUILESS_MAIN(SharedInlineCodeTest)
#include "SharedInlineCodeTest.moc"
