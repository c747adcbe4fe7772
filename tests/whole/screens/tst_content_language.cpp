// test-needs: session-bus display
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

class ContentLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Home speaks the language the user chose: in English from the first request (the
    // feed is asked for early in start-up), and after a restart in Persian the English
    // home kept from before never shows on the way.
    void homeComesInTheChosenLanguageFromTheStart()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.shows(ScriptedService::homeRailTitle); }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(service.server().count("/feed/home"), 1);
        QCOMPARE(app.terminate(), 0);

        app.setPreference(QStringLiteral("settings.language_code"), QStringLiteral("fa"));
        QVERIFY2(app.start(), app.output().constData());
        bool englishShown = false;
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     englishShown = englishShown || state.shows(ScriptedService::homeRailTitle);
                     return state.location() == QLatin1String("/") && state.shows(ScriptedService::persianHomeRailTitle);
                 }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(!englishShown, "the home kept from the English session showed");
        QCOMPARE(app.terminate(), 0);
    }

    // Every request, the signed configuration and the connection check included, names
    // the language the app shows, not the one the operating system reads.
    void everyRequestCarriesTheAppsLanguage()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser();
        app.setPreference(QStringLiteral("settings.language_code"), QStringLiteral("fa"));
        app.setEnvironment(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        app.setEnvironment(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
        QVERIFY2(app.start(), app.output().constData());
        const auto asked = [&service](const QByteArray &method, const QByteArray &path) {
            for (const RecordedRequest &request : service.server().requests())
                if (request.method == method && request.path() == path)
                    return true;
            return false;
        };
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     // The connection check asks the service's root.
                     return state.shows(ScriptedService::persianHomeRailTitle) && asked("GET", "/config.json")
                            && asked("HEAD", "/");
                 }),
                 app.lastState().dump() + service.requestLog());
        for (const RecordedRequest &request : service.server().requests())
            QVERIFY2(request.header("Accept-Language") == "fa", request.method + ' ' + request.target + ": "
                                                                    + request.header("Accept-Language"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(ContentLanguageTest)
#include "tst_content_language.moc"
