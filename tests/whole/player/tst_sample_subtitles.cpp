// test-needs: session-bus display
// test-runs: long, 4 rows a part
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include "Screenshots.h"

#include <QRect>
#include <QtTest>
#include <climits>
#include <algorithm>

using namespace zel::test;

namespace {

// Whether the text is written in Persian script (else in Latin letters only).
bool inPersianScript(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

bool inLatinScript(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.script() == QChar::Script_Latin; })
           && !inPersianScript(text);
}

// The line the film's subtitles show now, empty when none shows.
QString shownSubtitle(WholeApp &app)
{
    const QJsonArray found = app.find({{"name", "video-subtitle-line"}, {"any", true}}).found();
    return found.isEmpty() ? QString() : found.first().toObject().value("text").toString();
}

// From the playing film: the first key wakes the controls; up to the top bar.
bool focusTopBar(WholeApp &app)
{
    return app.pressUntil("Up", [](const AppState &state) { return state.focusName().startsWith(u"player-bar-"); }, 6);
}

// From the playing film's top bar, along it (the arrows run the other way in Persian) to
// the subtitle switch, which is pressed.
bool turnSubtitlesOn(WholeApp &app)
{
    const auto onSubtitles = [](const AppState &state) { return focusIs(state, "player-bar-subtitles"); };
    if (!(app.pressUntil("Right", onSubtitles, 6) || app.pressUntil("Left", onSubtitles, 6))
        || app.lastState().focusText() != shownTexts(app).playerTurnOnSubtitles.toString())
        return false;
    app.press({"Return"});
    return true;
}

// Where the subtitle line and the film's controls lie while the controls show: the
// line's bottom and the top of the highest control below the picture.
struct SubtitlePlace {
    QRect line;
    int controlsTop = 0;
};

SubtitlePlace subtitlePlace(WholeApp &app)
{
    SubtitlePlace place{shownRect(app, {{"name", "video-subtitle-line"}, {"any", true}}), INT_MAX};
    for (const QString &control : {QStringLiteral("player-seek-bar"), QStringLiteral("player-transport-row")}) {
        const QRect rect = shownRect(app, {{"name", control}, {"any", true}});
        if (!rect.isEmpty())
            place.controlsTop = std::min(place.controlsTop, rect.top());
    }
    return place;
}

// Plays the sample title from its page (Play focused) until the player has gone past
// the start of the item.
bool playFromTitlePage(WholeApp &app, const QString &itemId)
{
    app.press({"Return"});
    return app.waitFor([&](const AppState &state) {
        return state.playback().value("open").toBool() && playsPast(state, itemId, 300);
    });
}

}

// The sample titles that carry a subtitle file show it when the user turns subtitles on
// from the player's bar, in the interface's language; a sample film without one offers
// no subtitle control. By keys alone.
class SampleSubtitlesTest : public QObject {
    Q_OBJECT

private slots:
    void aSampleWithSubtitlesShowsThem_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("itemId");
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
            QTest::addRow("film, %s", qPrintable(language)) << language << "The Last Caravan" << "mv1";
            QTest::addRow("first episode, %s", qPrintable(language)) << language << "Neon Tide" << "sr1-s1e1";
        }
    }
    void aSampleWithSubtitlesShowsThem()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, itemId);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(openSampleTitleAsMember(app, title), app.lastState().dump().constData());
        QVERIFY2(playFromTitlePage(app, itemId), app.lastState().dump().constData());
        QVERIFY(shownSubtitle(app).isEmpty());

        QVERIFY2(focusTopBar(app) && turnSubtitlesOn(app), app.lastState().dump().constData());
        QString shown;
        QVERIFY2(app.waitFor([&](const AppState &) {
                     shown = shownSubtitle(app);
                     return !shown.isEmpty();
                 }),
                 app.lastState().dump().constData());
        QVERIFY2(language == QLatin1String("fa") ? inPersianScript(shown) : inLatinScript(shown), qPrintable(shown));
        QCOMPARE(app.terminate(), 0);
    }

    // While the film's controls show, the subtitles stand above them, clear of the seek
    // bar and the buttons under it; once the controls hide, they go back down.
    void subtitlesRiseAboveTheControls_data() { addLanguageRows(); }
    void subtitlesRiseAboveTheControls()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(openSampleTitleAsMember(app, QStringLiteral("The Last Caravan")), app.lastState().dump().constData());
        QVERIFY2(playFromTitlePage(app, QStringLiteral("mv1")), app.lastState().dump().constData());
        QVERIFY2(focusTopBar(app) && turnSubtitlesOn(app), app.lastState().dump().constData());
        const QString close = shownTexts(app).playerClosePlayer.toString();
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(close) && !shownSubtitle(app).isEmpty(); }),
                 app.lastState().dump().constData());
        const SubtitlePlace up = subtitlePlace(app);
        QVERIFY2(!up.line.isEmpty() && up.controlsTop != INT_MAX && up.line.bottom() < up.controlsTop,
                 qPrintable(QStringLiteral("subtitles down to %1, controls from %2").arg(up.line.bottom()).arg(up.controlsTop)));

        QVERIFY2(app.waitFor([&](const AppState &state) { return !state.shows(close); }), app.lastState().dump().constData());
        const QRect down = shownRect(app, {{"name", "video-subtitle-line"}, {"any", true}});
        QVERIFY2(down.bottom() > up.controlsTop,
                 qPrintable(QStringLiteral("subtitles down to %1 with the controls hidden").arg(down.bottom())));
        QCOMPARE(app.terminate(), 0);
    }

    void aSampleWithoutSubtitlesOffersNoSwitch()
    {
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app), app.lastState().dump() + app.output());
        QVERIFY2(openSampleFilmAsMember(app, QStringLiteral("A Garden in Shiraz")), app.lastState().dump().constData());
        QVERIFY2(playFromTitlePage(app, QStringLiteral("mv3")), app.lastState().dump().constData());
        QVERIFY2(focusTopBar(app), app.lastState().dump().constData());
        // The bar shows its controls, the sound switch among them, and no subtitle switch.
        QVERIFY2(!app.find({{"name", "player-bar-mute"}}).found().isEmpty(), app.lastState().dump().constData());
        QVERIFY2(app.find({{"name", "player-bar-subtitles"}}).found().isEmpty(), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SampleSubtitlesTest)
#include "tst_sample_subtitles.moc"
