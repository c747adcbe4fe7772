/*
 * Checks the functions that lay out the player's controls: which actions fit in the bar, the gap
 * between transport buttons, the seek bar's step, the skip lengths and the mini player's heights.
 * They are called with plain numbers, so no widget is built. Bar rows are written as BarEntry
 * values, turned into actions by actionsOf, and the resulting split is compared by id.
 */
#include "features/player/data/PlayerMeasures.h"
#include "features/player/widgets/chrome/PlayerBarAction.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// One action in literals, so that a data row can be a brace list. Only the three values that the
// layout rows vary are here.
struct BarEntry {
    const char *id;
    bool primary;
    int rank;
};

// Fields other than id, primary and rank keep their defaults.
QList<PlayerBarAction> actionsOf(const QList<BarEntry> &entries)
{
    QList<PlayerBarAction> actions;
    for (const BarEntry &entry : entries) {
        PlayerBarAction action;
        action.id = QString::fromLatin1(entry.id);
        action.primary = entry.primary;
        action.rank = entry.rank;
        actions.append(action);
    }
    return actions;
}

QStringList idsOf(const QList<PlayerBarAction> &actions)
{
    QStringList ids;
    for (const PlayerBarAction &action : actions)
        ids.append(action.id);
    return ids;
}

// The secondary entries have rank 0, below each primary rank, and still go to the overflow: being
// primary counts before rank.
const QList<BarEntry> videoBar{{"episodes", true, 1}, {"subtitles", true, 2}, {"mute", true, 3},
                                 {"fullscreen", true, 4}, {"speed", false, 0}, {"quality", false, 0},
                                 {"volume", false, 0}};

}

class TestPlayerMeasures : public QObject {
    Q_OBJECT
private slots:
    void barLayout_data();
    void barLayout();
    void transportGap_data();
    void transportGap();
    void seekStep_data();
    void seekStep();
    void skipAmounts_data();
    void skipAmounts();
    void miniPlayerHeights_data();
    void miniPlayerHeights();
};

void TestPlayerMeasures::barLayout_data()
{
    QTest::addColumn<QList<BarEntry>>("entries");
    QTest::addColumn<double>("width");
    QTest::addColumn<QStringList>("bar");
    QTest::addColumn<QStringList>("overflow");
    // Room for two slots: one action and the overflow button.
    QTest::newRow("narrow video bar") << videoBar << 44.0 * 3 + 20 << QStringList{"episodes"}
                                      << QStringList{"subtitles", "mute", "fullscreen", "speed", "quality", "volume"};
    QTest::newRow("wide bar keeps all primary, secondary still overflow")
        << videoBar << 1000.0 << QStringList{"episodes", "subtitles", "mute", "fullscreen"}
        << QStringList{"speed", "quality", "volume"};
    QTest::newRow("wide bar without secondary has no overflow")
        << QList<BarEntry>{{"lyrics", true, 1}, {"up-next", true, 2}, {"mute", true, 3}} << 1000.0
        << QStringList{"lyrics", "up-next", "mute"} << QStringList{};
    // Room for three slots: two actions and the overflow button.
    QTest::newRow("rank decides what stays, order is kept")
        << QList<BarEntry>{{"c", true, 3}, {"b", true, 2}, {"d", true, 4}, {"a", true, 1}} << 44.0 * 4 + 20
        << QStringList{"b", "a"} << QStringList{"c", "d"};
    // Even when nothing fits, no action is lost: the overflow lists them all in their given order.
    QTest::newRow("no room at all") << videoBar << 10.0 << QStringList{}
                                    << QStringList{"episodes", "subtitles", "mute", "fullscreen", "speed", "quality", "volume"};
    // Infinity must give the same split as the 1000 px bar, so a slot count worked out from the
    // width has to cope with it.
    QTest::newRow("unbounded width") << videoBar << std::numeric_limits<double>::infinity()
                                     << QStringList{"episodes", "subtitles", "mute", "fullscreen"}
                                     << QStringList{"speed", "quality", "volume"};
}

void TestPlayerMeasures::barLayout()
{
    QFETCH(QList<BarEntry>, entries);
    QFETCH(double, width);
    QFETCH(QStringList, bar);
    QFETCH(QStringList, overflow);
    const PlayerBarSplit split = playerBarLayout(actionsOf(entries), width, 44);
    QCOMPARE(idsOf(split.bar), bar);
    QCOMPARE(idsOf(split.overflow), overflow);
}

void TestPlayerMeasures::transportGap_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<std::optional<double>>("width");
    QTest::addColumn<double>("gap");
    QTest::newRow("room to spare caps at spacing") << 5 << std::optional(1000.0) << 24.0;
    // One button is 56 wide and the other four 44, 232 together. The remaining 40 make four gaps
    // of 10.
    QTest::newRow("spread evenly") << 5 << std::optional(56.0 + 4 * 44 + 4 * 10) << 10.0;
    // The buttons alone need 232, so the space left is negative. The gap stays at 4 and the row
    // comes out wider than the width given.
    QTest::newRow("too tight floors at 4") << 5 << std::optional(100.0) << 4.0;
    QTest::newRow("unbounded") << 5 << std::optional<double>() << 24.0;
    // One button has no gaps to divide the space by; the full spacing comes back even at a width
    // of 10.
    QTest::newRow("one button") << 1 << std::optional(10.0) << 24.0;
}

void TestPlayerMeasures::transportGap()
{
    QFETCH(int, buttons);
    QFETCH(std::optional<double>, width);
    QFETCH(double, gap);
    QCOMPARE(transportRowGap(buttons, 44, width, 24), gap);
}

void TestPlayerMeasures::seekStep_data()
{
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<double>("step");
    // The step is a fraction of the whole: 10 s of 7200 s is 1/720.
    QTest::newRow("two-hour film moves 10 s") << qint64(2 * 3600 * 1000) << 1.0 / 720;
    // 10 s of a 5 s clip would be 2.0, so the step is capped at 1.0.
    QTest::newRow("5 s clip reaches the end") << qint64(5000) << 1.0;
    // A length of zero cannot be divided by, so the fallback passed as the second argument is
    // used.
    QTest::newRow("unknown duration uses 5 %") << qint64(0) << 0.05;
}

void TestPlayerMeasures::seekStep()
{
    QFETCH(qint64, durationMs);
    QFETCH(double, step);
    QCOMPARE(seekBarStep(std::chrono::milliseconds(durationMs), 0.05), step);
}

void TestPlayerMeasures::skipAmounts_data()
{
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("forward");
    QTest::newRow("movie") << MediaKind::movie << -15 << 15;
    QTest::newRow("series") << MediaKind::series << -15 << 15;
    QTest::newRow("podcast") << MediaKind::podcast << -15 << 30;
    // The zeros stand for no amounts at all: the test reads an empty optional as 0.
    QTest::newRow("song has none") << MediaKind::song << 0 << 0;
}

void TestPlayerMeasures::skipAmounts()
{
    QFETCH(MediaKind, kind);
    QFETCH(int, back);
    QFETCH(int, forward);
    const std::optional<PlayerSkipAmounts> amounts = playerSkipAmountsFor(kind);
    QCOMPARE(amounts ? int(amounts->back.count()) : 0, back);
    QCOMPARE(amounts ? int(amounts->forward.count()) : 0, forward);
}

void TestPlayerMeasures::miniPlayerHeights_data()
{
    QTest::addColumn<double>("tapTarget");
    QTest::addColumn<double>("pill");
    QTest::addColumn<double>("height");
    QTest::newRow("television target 48") << 48.0 << 48.0 << 56.0;
    // The pill is at least 45 high, and the mini player is 8 higher than its pill: 45 + 8 = 53.
    QTest::newRow("target 40 gives 45") << 40.0 << 45.0 << 53.0;
    QTest::newRow("desktop target 44") << 44.0 << 45.0 << 53.0;
    QTest::newRow("equal") << 45.0 << 45.0 << 53.0;
}

void TestPlayerMeasures::miniPlayerHeights()
{
    QFETCH(double, tapTarget);
    QFETCH(double, pill);
    QFETCH(double, height);
    QCOMPARE(miniPlayerPillHeight(tapTarget), pill);
    QCOMPARE(miniPlayerHeight(tapTarget), height);
    // NaN has to come through the minimum. With std::max this depends on the argument order:
    // std::max(45.0, NaN) gives 45, std::max(NaN, 45.0) gives NaN.
    QVERIFY(std::isnan(miniPlayerPillHeight(std::nan(""))));
}

QTEST_MAIN(TestPlayerMeasures)
#include "tst_player_measures.moc"
