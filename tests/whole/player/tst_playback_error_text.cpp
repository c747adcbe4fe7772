// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QJsonArray>
#include <QtTest>

using namespace zel::test;

namespace {

// The visible texts that give away the media's address or the engine's own wording.
QStringList leakedTexts(const AppState &state, const QString &mediaPath)
{
    QStringList leaked;
    for (const QJsonValue &value : state.json.value(QLatin1String("texts")).toArray()) {
        const QString text = value.toString();
        if (text.contains(mediaPath) || text.contains(QLatin1String("http"), Qt::CaseInsensitive))
            leaked << text;
    }
    return leaked;
}

}

class PlaybackErrorTextTest : public QObject {
    Q_OBJECT

private slots:
    void aSongWhoseMediaIsMissingSaysItCouldNotPlay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << "en" << QStringLiteral("Couldn't play this item — try again.");
        QTest::newRow("Persian") << "fa" << QStringLiteral("پخش این مورد ممکن نشد — دوباره امتحان کنید.");
    }

    // The song's media answer 404 from every address: the player says in the app's
    // language that it could not play the item, and nothing on screen names the
    // address or the engine's HTTP error.
    void aSongWhoseMediaIsMissingSaysItCouldNotPlay()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &song = ScriptedCatalogue::song;
        catalogue.withholdMedia(song.id);
        WholeApp app(service);
        app.setReturningUser();
        app.setPreference("settings.language_code", language);
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(openTitleFromHome(app, song), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(message); }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY(!catalogue.mediaRequests(song.id).isEmpty());
        const QStringList leaked = leakedTexts(app.lastState(), QStringLiteral("/files/") + song.id);
        QVERIFY2(leaked.isEmpty(), leaked.join('\n').toUtf8());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PlaybackErrorTextTest)
#include "tst_playback_error_text.moc"
