// test-needs: session-bus display
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace zel::test;

namespace {

const QString kFoundAgain = QStringLiteral("Your downloads list could not be read; 1 download was found again.");

QString recordFile(const WholeApp &app) { return app.dataPath() + "/zel_downloads.db"; }

// Signs in, downloads the film and stops the program: its file and its record are on disk.
bool downloadTheFilm(WholeApp &app, const ScriptedService &service)
{
    return startSignedInAtHome(app, service) && openTitleFromHome(app, ScriptedCatalogue::movie)
           && downloadFromTitlePage(app, ScriptedCatalogue::movie)
           && app.waitFor([&](const AppState &) { return app.filesInHome("*.mp4").size() == 1; })
           && app.terminate() == 0;
}

bool listsOnDownloadsPage(WholeApp &app, const QString &name)
{
    return app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; })
           && activateByKeys(app, "Downloads") && app.waitFor([&](const AppState &state) {
                  return state.location().startsWith("/downloads") && state.shows(name);
              });
}

}

class DamagedDownloadsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    // The download records overwritten on disk: the next start lists the film again from
    // what was kept of it, says so once, and a new download works.
    void aDamagedDownloadsListIsFoundAgain()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(downloadTheFilm(app, service), app.lastState().dump() + service.requestLog() + app.output());
        {
            QFile records(recordFile(app));
            QVERIFY(records.open(QIODevice::ReadWrite));
            records.seek(4096);
            records.write(QByteArray(records.size() - 4096, char(0x5a)));
        }

        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.shows(kFoundAgain); }),
                 app.lastState().dump() + app.output());
        QVERIFY2(listsOnDownloadsPage(app, ScriptedCatalogue::movie.name), app.lastState().dump().constData());
        QVERIFY(QFile::exists(recordFile(app) + ".corrupt"));

        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5),
                 app.lastState().dump().constData());
        QVERIFY2(openTitleFromHome(app, ScriptedCatalogue::song), app.lastState().dump() + service.requestLog());
        QVERIFY2(downloadFromTitlePage(app, ScriptedCatalogue::song), app.lastState().dump() + service.requestLog());
        QVERIFY2(app.waitFor([&](const AppState &) { return app.filesInHome("*.ogg").size() == 1; }),
                 service.requestLog() + app.filesInHome("*").join('\n').toUtf8());
        QCOMPARE(app.terminate(), 0);

        // Said once: the next start lists both downloads without a word.
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(listsOnDownloadsPage(app, ScriptedCatalogue::song.name), app.lastState().dump().constData());
        QVERIFY(app.lastState().shows(ScriptedCatalogue::movie.name));
        QVERIFY(!app.lastState().shows(kFoundAgain));
        QCOMPARE(app.terminate(), 0);
    }

    // Another program holds the records locked as the app starts: the app waits for it
    // and lists the film once it lets go, without taking the file for a damaged one.
    void aLockedDownloadsListIsWaitedFor()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(downloadTheFilm(app, service), app.lastState().dump() + service.requestLog() + app.output());
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
            holder.setDatabaseName(recordFile(app));
            QVERIFY(holder.open());
            QSqlQuery query(holder);
            QVERIFY(query.exec("PRAGMA locking_mode=EXCLUSIVE"));
            QVERIFY(query.exec("BEGIN EXCLUSIVE"));
            QVERIFY2(app.start(), app.output().constData());
            QVERIFY2(QTest::qWaitFor([&] { return app.output().contains("is locked by another program; trying again"); },
                                     60'000),
                     app.output().constData());
            QVERIFY(query.exec("ROLLBACK"));
            holder.close();
        }
        QSqlDatabase::removeDatabase("holder");
        QVERIFY2(listsOnDownloadsPage(app, ScriptedCatalogue::movie.name), app.lastState().dump() + app.output());
        QVERIFY(!app.lastState().shows(kFoundAgain));
        QVERIFY(!QFile::exists(recordFile(app) + ".corrupt"));
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_MAIN(DamagedDownloadsTest)
#include "tst_damaged_downloads.moc"
