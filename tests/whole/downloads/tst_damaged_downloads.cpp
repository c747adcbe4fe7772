// test-needs: session-bus display
// test-runs: long, 3 rows a part
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "TaskRecordDamage.h"
#include "WholeApp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

using namespace zel::test;

namespace {

const QString kFoundAgain = QStringLiteral("Your downloads list could not be read; 1 download was found again.");
const QString kLocked =
    QStringLiteral("Another program is holding your downloads list; it will show once that program lets go of it.");

QString recordFile(const WholeApp &app) { return app.dataPath() + "/zel_downloads.db"; }

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Signs in, downloads the film and stops the program: its file and its record are on disk.
bool downloadTheFilm(WholeApp &app, const ScriptedService &service)
{
    return startSignedInAtHome(app, service) && openTitleFromHome(app, ScriptedCatalogue::movie)
           && downloadFromTitlePage(app, ScriptedCatalogue::movie)
           && waitForDownloadedFile(app, QStringLiteral("*.mp4")) && app.terminate() == 0;
}

// Whether the app tells the notice: its toast is read out as it appears, which is heard
// here even when the toast has gone again (it shows for seconds) by the time a look at
// the settled screen comes.
bool tells(WholeApp &app, const QString &notice)
{
    bool told = false;
    return app.waitFor([&](const AppState &) {
        const QJsonArray heard = app.heard().heard();
        told = told || std::any_of(heard.begin(), heard.end(), [&](const QJsonValue &event) {
                   return event[QLatin1String("alert")].toBool() && event[QLatin1String("spoken")].toString() == notice;
               });
        return told;
    });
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

    void aDamagedDownloadsListIsFoundAgain_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("setAside"); // a file whose pages are sound is kept in use
        QTest::newRow("pages overwritten") << "pages" << true;
        QTest::newRow("header byte 47") << "header" << true;
        QTest::newRow("cut by 1 byte") << "cut1" << true;
        QTest::newRow("cut by 100 bytes") << "cut100" << true;
        QTest::newRow("a broken record") << "record" << false;
        QTest::newRow("a broken order index entry") << "index" << true;
        QTest::newRow("deleted") << "delete" << false;
    }

    // The download records damaged on disk: the next start lists the film again, once,
    // from what was kept of it, says so once, keeps a damaged file aside as it was found,
    // and a new download works.
    void aDamagedDownloadsListIsFoundAgain()
    {
        QFETCH(QString, damage);
        QFETCH(bool, setAside);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(downloadTheFilm(app, service), app.lastState().dump() + service.requestLog() + app.output());
        if (damage == QLatin1String("index")) {
            QVERIFY(breakFirstTaskRecordOrderEntry(recordFile(app)));
        } else {
            QFile records(recordFile(app));
            QVERIFY(records.open(QIODevice::ReadWrite));
            if (damage == QLatin1String("pages")) {
                records.seek(4096);
                records.write(QByteArray(records.size() - 4096, char(0x5a)));
            } else if (damage == QLatin1String("header")) {
                records.seek(47);
                records.write("\x7f");
            } else if (damage.startsWith(QLatin1String("cut"))) {
                QVERIFY(records.resize(records.size() - damage.mid(3).toInt()));
            } else if (damage == QLatin1String("record")) {
                const qsizetype at = records.readAll().indexOf("\"status\":");
                QVERIFY(at > 0);
                records.seek(at + 8);
                records.putChar(';');
            } else {
                QVERIFY(records.remove());
            }
        }
        const QByteArray damaged = bytesOf(recordFile(app));

        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(tells(app, kFoundAgain),
                 app.lastState().dump() + app.output());
        QVERIFY2(listsOnDownloadsPage(app, ScriptedCatalogue::movie.name), app.lastState().dump().constData());
        QCOMPARE(QFile::exists(recordFile(app) + ".corrupt"), setAside);
        if (setAside)
            QVERIFY(bytesOf(recordFile(app) + ".corrupt") == damaged);

        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5),
                 app.lastState().dump().constData());
        QVERIFY2(openTitleFromHome(app, ScriptedCatalogue::song), app.lastState().dump() + service.requestLog());
        QVERIFY2(downloadFromTitlePage(app, ScriptedCatalogue::song), app.lastState().dump() + service.requestLog());
        QVERIFY2(waitForDownloadedFile(app, QStringLiteral("*.ogg")),
                 service.requestLog() + app.filesInHome("*").join('\n').toUtf8());
        QCOMPARE(app.terminate(), 0);

        // Said once: the next start lists both downloads without a word.
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(listsOnDownloadsPage(app, ScriptedCatalogue::song.name), app.lastState().dump().constData());
        QVERIFY(app.lastState().shows(ScriptedCatalogue::movie.name));
        QVERIFY(!app.lastState().shows(kFoundAgain));
        QCOMPARE(app.terminate(), 0);
    }

    void aFilmWhoseRecordWasLostWithItsCopyIsListedAgain_data()
    {
        QTest::addColumn<bool>("deleted"); // else its pages overwritten
        QTest::newRow("records damaged") << false;
        QTest::newRow("records deleted") << true;
    }

    // The download records and the film's own record copy both damaged, or both gone as
    // if never there: the next start lists the film's file again under its id, leaves the
    // file where it was and counts it in the notice, once.
    void aFilmWhoseRecordWasLostWithItsCopyIsListedAgain()
    {
        QFETCH(bool, deleted);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(downloadTheFilm(app, service), app.lastState().dump() + service.requestLog() + app.output());
        const QStringList film = app.filesInHome("*.mp4");
        {
            QFile records(recordFile(app));
            if (deleted) {
                QVERIFY(records.remove());
            } else {
                QVERIFY(records.open(QIODevice::ReadWrite));
                records.seek(4096);
                records.write(QByteArray(records.size() - 4096, char(0x5a)));
            }
        }
        QDir copies(app.dataPath() + "/zel_downloads_records");
        QVERIFY(copies.exists());
        QVERIFY(copies.removeRecursively());

        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(tells(app, kFoundAgain),
                 app.lastState().dump() + app.output());
        QVERIFY2(listsOnDownloadsPage(app, ScriptedCatalogue::movie.id), app.lastState().dump().constData());
        QCOMPARE(app.filesInHome("*.mp4"), film);
        QCOMPARE(app.terminate(), 0);

        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(listsOnDownloadsPage(app, ScriptedCatalogue::movie.id), app.lastState().dump().constData());
        QVERIFY(!app.lastState().shows(kFoundAgain));
        QCOMPARE(app.terminate(), 0);
    }

    // Another program holds the records locked as the app starts: Home opens without
    // waiting for it, the user is told while it stays locked, and the film is listed once
    // it lets go, without the file being taken for a damaged one.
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
            QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                     app.lastState().dump() + app.output());
            QVERIFY(!app.lastState().shows(kLocked));
            QVERIFY2(app.waitFor([](const AppState &state) { return state.shows(kLocked); }),
                     app.lastState().dump() + app.output());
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

QTEST_GUILESS_MAIN(DamagedDownloadsTest)
#include "tst_damaged_downloads.moc"
