// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "l10n/AppLocalizations.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class DownloadAnswerTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // A premium member presses a film's download button while the service still holds
    // the film's manifest, where the download finds its address: the page says at once
    // that the film is downloading, and says so again only if the answer then fails.
    void aDownloadPressIsAnsweredBeforeTheServiceAnswers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }
    void aDownloadPressIsAnsweredBeforeTheServiceAnswers()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        service.setAccountFields({{"has_premium", true}, {"trial_eligible", false}});
        const CatalogueTitle &film = ScriptedCatalogue::premiumMovie;
        const zel::AppLocalizations &texts = zel::appLocalizationsFor(language);
        const QString downloading = texts.detailDownloadingTitle(film.name);
        const QString failed = texts.detailDownloadFailed(film.name);
        const QByteArray manifest = "/media/" + film.id.toUtf8() + "/playback";
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, film), app.lastState().dump() + service.requestLog());
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("detail-action:download"))), app.lastState().dump().constData());

        // The next ask for the manifest waits until the test lets it go; it and any
        // ask after it are refused.
        ScriptedResponse later = ScriptedResponse::withStatus(503);
        later.held = true;
        service.server().enqueue(manifest, later);
        for (int asked = 0; asked < 3; ++asked)
            service.server().enqueue(manifest, ScriptedResponse::withStatus(503));
        const int askedBefore = service.server().count(manifest);
        // The press is not waited on: the app stays busy with the held request, and a
        // notice shown meanwhile would be gone before it settles.
        QVERIFY2(!app.pressAndGlance({QStringLiteral("Return")}).refused(), app.lastState().dump().constData());
        QVERIFY2(app.watchFor([&](const AppState &state) { return state.shows(downloading); }),
                 app.lastState().dump() + service.requestLog());
        // The download did ask for the manifest, and that answer has not gone out yet.
        QVERIFY2(QTest::qWaitFor([&] { return service.server().heldCount() > 0; }), service.requestLog().constData());
        QVERIFY(service.server().count(manifest) > askedBefore);

        service.server().releaseHeld();
        QVERIFY2(app.watchFor([&](const AppState &state) { return state.shows(failed); }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(DownloadAnswerTest)
#include "tst_download_answer.moc"
