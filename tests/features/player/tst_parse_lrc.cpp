/*
 * Runs parseLrc over short LRC texts and two bundled lyric files, and checks the two helpers that
 * choose the active line and the scroll offset. Qt Test runs each test slot once per row of its
 * matching _data slot. Parsed lines are flattened to pairs of milliseconds and text, so that
 * QCOMPARE can compare whole lists, order included.
 */
#include "features/player/data/LyricsParser.h"
#include "features/player/widgets/bodies/LyricsPanel.h"

#include <QFile>
#include <QTest>

using namespace zel;

namespace {

using Lines = QList<std::pair<qint64, QString>>; // milliseconds, text

// Casts towards zero to whole milliseconds, so a difference below one millisecond goes unnoticed.
Lines linesOf(const QList<LyricLine> &parsed)
{
    Lines lines;
    for (const LyricLine &line : parsed)
        lines.append({std::chrono::duration_cast<std::chrono::milliseconds>(line.time()).count(), line.text()});
    return lines;
}

}

class TestParseLrc : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void bundledLyricsParse_data();
    void bundledLyricsParse();
    void activeLine_data();
    void activeLine();
    void centring_data();
    void centring();
};

void TestParseLrc::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Lines>("expected");
    QTest::newRow("fraction of one digit") << "[00:12.5]Hello" << Lines{{12'500, "Hello"}};
    // The digits are a decimal fraction: .05 adds 50 ms to 62 s. Read as a plain count of
    // milliseconds it would give 62'005.
    QTest::newRow("fraction of two digits") << "[01:02.05]x" << Lines{{62'050, "x"}};
    QTest::newRow("fraction of three digits") << "[00:00.123]x" << Lines{{123, "x"}};
    QTest::newRow("lone tag keeps an empty line") << "[00:07]" << Lines{{7'000, ""}};
    QTest::newRow("two tags share the text") << "[00:20.00][00:10.00] Chorus " << Lines{{10'000, "Chorus"}, {20'000, "Chorus"}};
    QTest::newRow("a tag after the text is text") << "[00:01][00:02]a[00:03]b" << Lines{{1'000, "a[00:03]b"}, {2'000, "a[00:03]b"}};
    // Neither part is held to a range: 100 × 60 + 75 = 6075 s.
    QTest::newRow("seconds past 59 and long minutes") << "[100:75]late" << Lines{{6'075'000, "late"}};
    QTest::newRow("metadata and plain text dropped") << "[ar:Someone]\n[ti:Title]\nplain\n[00:01]a" << Lines{{1'000, "a"}};
    QTest::newRow("leading blanks mean no tag") << "  [00:01]a\n[00:02]b" << Lines{{2'000, "b"}};
    QTest::newRow("malformed tags dropped") << "[0:1]a\n[00:1]b\n[00:01.]c\n[00:01.1234]d\n[00:03]e" << Lines{{3'000, "e"}};
    QTest::newRow("sorted by time") << "[00:09]c\n[00:01]a\n[00:05]b" << Lines{{1'000, "a"}, {5'000, "b"}, {9'000, "c"}};
    QTest::newRow("windows line endings") << "[00:01]a\r\n[00:02]b\r\n" << Lines{{1'000, "a"}, {2'000, "b"}};
    // An offset is subtracted: 300 − 500 would be −200 and is held at 0, while 2000 − 500 gives
    // 1500.
    QTest::newRow("offset in capitals moves earlier, not below zero")
        << "[OFFSET: +500]\n[00:00.30]a\n[00:02]b" << Lines{{0, "a"}, {1'500, "b"}};
    QTest::newRow("negative offset moves later") << "[offset:-250]\n[00:01]a" << Lines{{1'250, "a"}};
    // An offset tag may have blanks before it, unlike a time tag. 1000 − 200 = 800.
    QTest::newRow("last offset wins, text after it ignored") << "[offset:100]\n  [offset:200] junk\n[00:01]a" << Lines{{800, "a"}};
    // The number fits in 64 bits as milliseconds but not once multiplied by 1000, so the earlier
    // offset of 100 stays in force.
    QTest::newRow("offset too large for microseconds is ignored")
        << "[offset:100]\n[offset:9223372036854775807]\n[00:01]a" << Lines{{900, "a"}};
    QTest::newRow("offset beyond 64 bits is ignored") << "[offset:99999999999999999999]\n[00:01]a" << Lines{{1'000, "a"}};
    // As microseconds this offset is 807 short of the 64-bit maximum. Adding the line's own second
    // would overflow, so the time stops at the maximum.
    QTest::newRow("huge negative offset saturates") << "[offset:-9223372036854775]\n[00:01]a" << Lines{{9'223'372'036'854'775, "a"}};
    QTest::newRow("empty text") << "" << Lines{};
}

void TestParseLrc::parses()
{
    QFETCH(QString, text);
    QFETCH(Lines, expected);
    QCOMPARE(linesOf(parseLrc(text)), expected);
}

void TestParseLrc::bundledLyricsParse_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<int>("lines");
    QTest::newRow("afterglow") << ":/assets/lyrics/afterglow.lrc" << 18;
    QTest::newRow("static bloom") << ":/assets/lyrics/static-bloom.lrc" << 14;
}

void TestParseLrc::bundledLyricsParse()
{
    QFETCH(QString, asset);
    QFETCH(int, lines);
    QFile file(asset);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<LyricLine> parsed = parseLrc(QString::fromUtf8(file.readAll()));
    QCOMPARE(parsed.size(), lines);
    // Comparing with < lets neighbours share the same time.
    QVERIFY(std::is_sorted(parsed.begin(), parsed.end(), [](const LyricLine &a, const LyricLine &b) { return a.time() < b.time(); }));
}

void TestParseLrc::activeLine_data()
{
    QTest::addColumn<qint64>("positionMs");
    QTest::addColumn<int>("index");
    QTest::newRow("before the first line") << qint64(500) << -1;
    // A line is active from its own start time on, the start included.
    QTest::newRow("at the first line") << qint64(1000) << 0;
    QTest::newRow("between lines") << qint64(2500) << 1;
    QTest::newRow("past the last line") << qint64(99000) << 2;
}

void TestParseLrc::activeLine()
{
    QFETCH(qint64, positionMs);
    QFETCH(int, index);
    const QList<LyricLine> lines = parseLrc(QStringLiteral("[00:01]a\n[00:02]b\n[00:03]c"));
    QCOMPARE(lyricsActiveIndex(lines, std::chrono::milliseconds(positionMs)), index);
    QCOMPARE(lyricsActiveIndex({}, std::chrono::milliseconds(positionMs)), -1);
}

void TestParseLrc::centring_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("offset");
    QTest::newRow("near the top stays at the top") << 1 << 0;
    // Row 10 of 40 px rows has its centre at 420; minus half of the 200 px view that is 320. The
    // same sum gives −40 for row 1, held at 0, and 1120 for row 30, held at 1000.
    QTest::newRow("middle row centred") << 10 << 10 * 40 - 100 + 20;
    QTest::newRow("near the end stops at the end") << 30 << 1000;
}

void TestParseLrc::centring()
{
    QFETCH(int, index);
    QFETCH(int, offset);
    QCOMPARE(lyricsScrollTarget(index, 200, 1000), offset);
}

QTEST_MAIN(TestParseLrc)
#include "tst_parse_lrc.moc"
