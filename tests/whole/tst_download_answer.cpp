// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class DownloadAnswerTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // Pressing a title page's download button says at once that the title is
    // downloading, while the service still works out its address.
    void aDownloadPressIsAnsweredBeforeTheServiceAnswers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::newRow("en") << "en" << QStringLiteral("Downloading ") + ScriptedCatalogue::movie.name;
        QTest::newRow("fa") << "fa" << QStringLiteral("در حال دانلود ") + ScriptedCatalogue::movie.name;
    }
    void aDownloadPressIsAnsweredBeforeTheServiceAnswers()
    {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        ScriptedService service;
        QVERIFY(service.isReady());
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        const QByteArray manifest = "/media/" + movie.id.toUtf8() + "/playback";
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        // The film's manifest, where the download finds its address, is answered only
        // once the test lets it go: whatever asks for it meanwhile waits.
        ScriptedResponse later = ScriptedResponse::withStatus(503);
        later.held = true;
        for (int asked = 0; asked < 3; ++asked)
            service.server().enqueue(manifest, later);
        QVERIFY2(activate(app, Control::named(QStringLiteral("detail-action:download"))), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(notice); }),
                 app.lastState().dump() + service.requestLog());
        service.server().releaseHeld();
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(DownloadAnswerTest)
#include "tst_download_answer.moc"
