// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

// A podcast's page lists its episodes; each is reached by arrows and Return plays that
// episode, not the podcast's newest.
class PodcastEpisodesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test by the _data suffix, so the two names must change together.
    void anEpisodeChosenOnThePodcastPagePlays_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("episode");
        QTest::addColumn<QString>("title");
        // Two languages by two episodes make four rows, such as "fa oldest". The oldest is the
        // telling one: a page that played the newest whatever row was chosen would still pass the
        // other.
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s newest", language) << QString::fromLatin1(language) << QStringLiteral("pc1-ep1")
                                                 << QStringLiteral("The Night Ferry");
            QTest::addRow("%s oldest", language) << QString::fromLatin1(language) << QStringLiteral("pc1-ep3")
                                                 << QStringLiteral("A Letter Never Sent");
        }
    }
    void anEpisodeChosenOnThePodcastPagePlays()
    {
        QFETCH(QString, language);
        QFETCH(QString, episode);
        QFETCH(QString, title);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        // Declared after the service, so it is destroyed first and the service outlives it.
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        app.open(QStringLiteral("/podcast/pc1"));
        // The page must have listed the episode before the keys go looking for its row.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(title); }), app.lastState().dump().constData());
        // The row is named by episode id, as in "track-row:pc1-ep3".
        QVERIFY2(activate(app, Control::named(QStringLiteral("track-row:") + episode)), app.lastState().dump().constData());
        // Waits on the episode's own id, so another episode playing does not satisfy it.
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, episode, 500); }),
                 app.lastState().dump() + app.output());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PodcastEpisodesTest)
#include "tst_podcast_episodes.moc"
