// test-needs: session-bus display
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "Sha256.h"
#include "WholeApp.h"

#include <QFileInfo>
#include <QtTest>

using namespace zel::test;

namespace {

// The finished file of the title's download ("*.mp4"), with the content it holds.
QByteArray downloadedChecksum(const WholeApp &app, const QString &nameFilter)
{
    // Anything but exactly one match gives an empty sum, which equals no real checksum, so a
    // caller polling this keeps waiting until the file appears. An unfinished "x.ogg.part" does
    // not match "*.ogg".
    const QStringList files = app.filesInHome(nameFilter);
    return files.size() == 1 ? fileSha256(files.first()) : QByteArray();
}

// The Range header of each media request of the title, "" for none.
QByteArrayList rangesAsked(const ScriptedCatalogue &catalogue, const CatalogueTitle &title)
{
    QByteArrayList ranges;
    for (const RecordedRequest &request : catalogue.mediaRequests(title.id))
        ranges << request.header("Range");
    return ranges;
}

}

class DownloadResumeTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so none starts with a session left in the
    // keyring.
    void init() { clearKeyringSession(); }

    // A film's download loses its link mid-body and goes on from the bytes it has; a
    // song's download is cut short by the program being killed and, at the next start,
    // goes on from the bytes on disk. Both files end whole, and both stay listed.
    void aDownloadGoesOnAfterALostLinkAndAKilledProgram()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedCatalogue &catalogue = service.catalogue();
        const CatalogueTitle &movie = ScriptedCatalogue::movie;
        const CatalogueTitle &song = ScriptedCatalogue::song;
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service), app.lastState().dump() + service.requestLog() + app.output());

        QVERIFY2(openTitleFromHome(app, movie), app.lastState().dump() + service.requestLog());
        // Set before the download is pressed, so that the cut falls on its body.
        catalogue.dropMidBody(movie.id);
        QVERIFY2(downloadFromTitlePage(app, movie), app.lastState().dump() + service.requestLog());
        const QByteArray movieSum = sha256(catalogue.mediaContent(movie.id));
        QVERIFY2(app.waitFor([&](const AppState &) { return downloadedChecksum(app, "*.mp4") == movieSum; },
                             std::chrono::seconds(60)),
                 service.requestLog() + app.filesInHome("*").join('\n').toUtf8());
        const QByteArrayList movieRanges = rangesAsked(catalogue, movie);
        // One request for the whole file and one for the rest: a further retry would fail here.
        // The second must start past byte 0, since "bytes=0-" would fetch everything again.
        QCOMPARE(movieRanges.size(), 2);
        QVERIFY(movieRanges.first().isEmpty());
        QVERIFY2(movieRanges.last().startsWith("bytes=") && movieRanges.last() != "bytes=0-",
                 movieRanges.last().constData());

        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5),
                 app.lastState().dump().constData());
        QVERIFY2(openTitleFromHome(app, song), app.lastState().dump() + service.requestLog());
        // Slowed so that the kill below lands while the body is still arriving.
        catalogue.setSlowMedia(song.id, true);
        QVERIFY2(downloadFromTitlePage(app, song), app.lastState().dump() + service.requestLog());
        const QByteArray songContent = catalogue.mediaContent(song.id);
        QString part;
        QVERIFY2(app.waitFor([&](const AppState &) {
                     const QStringList parts = app.filesInHome("*.ogg.part");
                     // value(0) yields an empty string while there is no match. The path is kept
                     // outside the wait because the size is read again after the kill.
                     part = parts.value(0);
                     return parts.size() == 1 && QFileInfo(part).size() >= songContent.size() / 4;
                 }),
                 service.requestLog() + app.filesInHome("*").join('\n').toUtf8());
        app.kill();
        // Measured only once the program is dead: it may have written more since the wait ended,
        // and the Range check below needs the exact count.
        const qint64 onDisk = QFileInfo(part).size();
        QVERIFY2(onDisk < songContent.size(), QByteArray::number(onDisk));
        catalogue.setSlowMedia(song.id, false);

        QVERIFY2(app.start(), app.output().constData());
        // No key is pressed after the restart, so the download has to go on by itself.
        QVERIFY2(app.waitFor([&](const AppState &) { return downloadedChecksum(app, "*.ogg") == sha256(songContent); }),
                 service.requestLog() + app.filesInHome("*").join('\n').toUtf8());
        // With 300 bytes on disk, offsets 0 to 299 are held and the request must read
        // "bytes=300-".
        QCOMPARE(rangesAsked(catalogue, song).last(), "bytes=" + QByteArray::number(onDisk) + '-');
        // If-Range makes the server send the rest only if the file is unchanged, and otherwise the
        // whole, so old bytes are not joined to new content.
        QVERIFY(catalogue.mediaRequests(song.id).last().hasHeader("If-Range"));

        // The file can be whole before the home page is up, and the keys below are pressed from
        // there.
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump().constData());
        QVERIFY2(openDownloadsByKeys(app), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(movie.name) && state.shows(song.name); }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(DownloadResumeTest)
#include "tst_download_resume.moc"
