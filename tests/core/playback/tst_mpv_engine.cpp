// test-needs: mpv
// test-runs: long, about 40 s
// libmpv-specific behaviour on real media: served over loopback HTTP with ranges,
// failures and their classification, buffering, subtitles and property reads.
#include "HeadlessMpv.h"
#include "LoopbackCertificate.h"
#include "LoopbackServer.h"
#include "MediaFixtures.h"
#include "core/playback/engine/MpvEngine.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlaybackEngine::Duration;

namespace {

// libmpv plays in real time, which a busy machine may let fall far behind: a wait on the
// player's reports only ends a hang.
constexpr int kPlayerWaitMs = 30'000;
// A body sent a piece at a time, this many milliseconds apart.
constexpr int kPieceMs = 20;

// A subtitle file of one cue, "Salam", in the folder.
QString farsiSubtitle(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("fa.srt")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("1\n00:00:00,000 --> 00:00:02,000\nSalam\n");
    return file.fileName();
}

}

class MpvEngineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(!m_media.audioFile().isEmpty());
        QVERIFY(!m_media.videoWithSubtitles().isEmpty());
        QVERIFY(!m_media.truncatedFile().isEmpty());
    }

    void init()
    {
        m_server = std::make_unique<test::LoopbackServer>();
        m_engine = std::make_unique<MpvEngine>(test::headlessMpvOptions());
    }
    void cleanup()
    {
        m_engine.reset();
        m_server.reset();
    }

    // The whole path over HTTP: ranged requests, duration and position from the player.
    void playsOverHttpWithRanges()
    {
        m_server->serveFile("/a.ogg", m_media.audioFile());
        QCoro::waitFor(m_engine->play());
        QCoro::waitFor(m_engine->load(audioAt("/a.ogg", Duration::zero()), Duration::zero()));
        QCOMPARE(m_engine->durationListenable().value(), Duration::zero()); // until the player reports it
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->durationListenable().value(), Duration(3s), kPlayerWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 300ms, kPlayerWaitMs);
        QVERIFY(m_server->requests().constFirst().hasHeader("Range"));
    }

    // A playing player runs no script interpreter: each would be a thread with a heap of
    // its own for as long as the player lives.
    void playingRunsNoScripts()
    {
        QCoro::waitFor(m_engine->play());
        QCoro::waitFor(m_engine->load(localAudio(), Duration::zero()));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 100ms, kPlayerWaitMs);
        QStringList threads;
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (name.open(QIODevice::ReadOnly))
                threads << QString::fromUtf8(name.readAll().trimmed());
        }
        QVERIFY(threads.contains(QStringLiteral("mpv/mpv core")));
        QCOMPARE(threads.filter(QStringLiteral("mpv/lua")), QStringList());
    }

    // A paused load of a source of known length creates no player (libmpv stays unloaded
    // until something plays); a seek opens it paused where the seek lands, and play()
    // plays on from there. One of unknown length opens at once.
    void aPausedLoadOpensWhenTheMediaIsWanted()
    {
        QCoro::waitFor(m_engine->load(localAudio(), 1s));
        QCoro::waitFor(m_engine->opened());
        QCOMPARE(m_engine->positionListenable().value(), Duration(1s));
        QCOMPARE(m_engine->readProperty("pause"), std::nullopt);

        QCoro::waitFor(m_engine->seek(2s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->bufferingListenable().value(), kPlayerWaitMs);
        QCOMPARE(m_engine->readProperty("pause"), QStringLiteral("yes"));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->durationListenable().value(), Duration(3s), kPlayerWaitMs);
        QVERIFY(std::abs(m_engine->readProperty("time-pos").value_or(QString()).toDouble() - 2.0) < 0.1);
        QCoro::waitFor(m_engine->play());
        QCOMPARE(m_engine->readProperty("pause"), QStringLiteral("no"));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 2200ms, kPlayerWaitMs);
        QCOMPARE(m_engine->readProperty("no-such-property"), std::nullopt);

        MpvEngine another(test::headlessMpvOptions());
        QCoro::waitFor(another.load(MediaSource(QUrl::fromLocalFile(m_media.audioFile()), std::nullopt, Duration::zero()),
                                    Duration::zero()));
        QTRY_COMPARE_WITH_TIMEOUT(another.durationListenable().value(), Duration(3s), kPlayerWaitMs);
        QCOMPARE(another.readProperty("pause"), QStringLiteral("yes"));
    }

    // Played straight from a held-back load, the media opens playing at its start.
    void aHeldBackLoadPlaysFromItsStart()
    {
        QCoro::waitFor(m_engine->load(localAudio(), 1s));
        QCoro::waitFor(m_engine->play());
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 1200ms, kPlayerWaitMs);
        QCOMPARE(m_engine->readProperty("pause"), QStringLiteral("no"));
    }

    void failuresAreClassified_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<PlaybackErrorCode>("code");
        QTest::newRow("404") << "missing" << PlaybackErrorCode::http4xx;
        QTest::newRow("refused port") << "refused" << PlaybackErrorCode::network;
        QTest::newRow("corrupt file") << "corrupt" << PlaybackErrorCode::unsupportedContainer;
        QTest::newRow("other scheme") << "scheme" << PlaybackErrorCode::unsupportedContainer;
        QTest::newRow("plain http off the machine") << "remote" << PlaybackErrorCode::unsupportedContainer;
        QTest::newRow("empty address") << "empty" << PlaybackErrorCode::unsupportedContainer;
    }
    void failuresAreClassified()
    {
        QFETCH(QString, how);
        QFETCH(PlaybackErrorCode, code);
        m_server->serveFile("/truncated.mp4", m_media.truncatedFile());
        QUrl url = m_server->baseUrl().resolved(QUrl(how == u"corrupt" ? "/truncated.mp4" : "/missing.ogg"));
        if (how == u"refused")
            url.setPort(closedPort());
        if (how == u"scheme")
            url.setScheme(QStringLiteral("ftp"));
        if (how == u"remote")
            url.setHost(QStringLiteral("media.example"));
        url.setQuery(QStringLiteral("sig=s3cret&exp=1"));
        if (how == u"empty")
            url.clear();

        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        QCoro::waitFor(m_engine->play());
        QCoro::waitFor(m_engine->load(MediaSource(url, std::nullopt, 3s), Duration::zero()));
        QVERIFY(errors.count() > 0 || errors.wait(kPlayerWaitMs));
        const auto error = errors.constFirst().constFirst().value<PlaybackError>();
        QVERIFY2(error.code == code, qPrintable(error.message));
        QCOMPARE(error.kind, PlaybackErrorKind::transient);
        QVERIFY2(!error.message.contains(u"s3cret"), qPrintable(error.message));
        QVERIFY(!m_engine->bufferingListenable().value());
        // libmpv answers the pause after every event it queued before it: a second report
        // of the failure would have come by then.
        QCoro::waitFor(m_engine->pause());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(errors.count(), 1);
    }

    // The source's first answer carries the film's index and none of its pictures, and
    // every further range is refused (its signed address ran out meanwhile). libmpv ends
    // it and jumps to the film's last frame, but nothing played: the engine reports a
    // failure where the source was placed, never the film played out.
    void aSourceEndingBeforeItsFirstPictureFailsWhereItWasPlaced()
    {
        QFile file(m_media.movieFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray film = file.readAll();
        bool answered = false;
        m_server->route("/film.mp4", [&](const test::RecordedRequest &request) {
            if (std::exchange(answered, true))
                return test::ScriptedResponse::withStatus(403);
            test::ScriptedResponse response = test::staticFileResponse(request, film);
            test::cutShort(response, film, test::MediaFixtures::mediaDataOffset(film));
            return response;
        });
        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        QSignalSpy ends(m_engine.get(), &PlaybackEngine::completedStream);
        QCoro::waitFor(m_engine->play());
        const MediaSource source(m_server->baseUrl().resolved(QUrl(QStringLiteral("/film.mp4"))), std::nullopt, 30s);
        QCoro::waitFor(m_engine->load(source, 2s));
        QVERIFY(errors.count() > 0 || errors.wait(kPlayerWaitMs));
        QVERIFY(m_engine->hasMediaDuration());
        QCOMPARE(ends.count(), 0);
        QCOMPARE(m_engine->positionListenable().value(), Duration(2s));
        QVERIFY(!m_engine->playedListenable().value());
    }

    void aRefusedReadEndsTheSourceAtOnce_data()
    {
        QTest::addColumn<bool>("bySeek");
        // Its answer broke off half way and the read asks on from the byte it reached.
        QTest::newRow("asking on after a cut") << false;
        // A seek past what has come asks for a range of its own.
        QTest::newRow("a seek past the data") << true;
    }
    // The film plays, a little faster than it comes, when its signed address runs out: the
    // next request of its read is refused. The source fails at once, before ffmpeg's
    // reconnect window asks again for the same refusal, and is never reported played out.
    void aRefusedReadEndsTheSourceAtOnce()
    {
        QFETCH(bool, bySeek);
        QFile file(m_media.movieFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray film = file.readAll();
        int answered = 0;
        m_server->route("/film.mp4", [&](const test::RecordedRequest &request) {
            if (answered++ > 0)
                return test::ScriptedResponse::withStatus(403);
            test::ScriptedResponse response = test::staticFileResponse(request, film);
            response.trickleMs = kPieceMs;
            response.trickleBytes = std::max<qsizetype>(1, film.size() * kPieceMs * 5 / (30'000 * 4));
            if (!bySeek)
                test::cutShort(response, film, film.size() / 2);
            return response;
        });
        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        QSignalSpy ends(m_engine.get(), &PlaybackEngine::completedStream);
        QCoro::waitFor(m_engine->play());
        const MediaSource source(m_server->baseUrl().resolved(QUrl(QStringLiteral("/film.mp4"))), std::nullopt, 30s);
        QCoro::waitFor(m_engine->load(source, Duration::zero()));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 1s, kPlayerWaitMs);
        if (bySeek)
            QCoro::waitFor(m_engine->seek(25s));
        QVERIFY(errors.count() > 0 || errors.wait(kPlayerWaitMs));
        QCOMPARE(ends.count(), 0);
        const int answeredAtFailure = answered;
        QVERIFY(answeredAtFailure >= 2);
        // libmpv's demuxer may ask again for a refused seek's range while the source
        // stops; what is measured below is the read's own reconnect window.
        if (bySeek)
            return;

        // Its read asks nothing more: by the time the next source plays, the film's
        // requests are still those made before it failed.
        m_server->serveFile("/a.ogg", m_media.audioFile());
        QCoro::waitFor(m_engine->load(audioAt("/a.ogg", Duration::zero()), Duration::zero()));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 1s, kPlayerWaitMs);
        QCOMPARE(answered, answeredAtFailure);
        QCOMPARE(ends.count(), 0);
    }

    // A subtitle file the service refuses is the subtitle's failure only: the film it was
    // added to plays on.
    void aRefusedSubtitleLeavesTheFilmPlaying()
    {
        QFile file(m_media.movieFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray film = file.readAll();
        m_server->route("/film.mp4", [&](const test::RecordedRequest &request) { return test::staticFileResponse(request, film); });
        m_server->route("/fa.srt", [](const test::RecordedRequest &) { return test::ScriptedResponse::withStatus(403); });
        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        QCoro::waitFor(m_engine->play());
        const MediaSource source(m_server->baseUrl().resolved(QUrl(QStringLiteral("/film.mp4"))), std::nullopt, 30s);
        QCoro::waitFor(m_engine->load(source, Duration::zero()));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 300ms, kPlayerWaitMs);

        // (QCoro::waitFor never returns from a task that throws: catch inside a coroutine.)
        auto adding = [&]() -> QCoro::Task<bool> {
            try {
                co_await m_engine->setSubtitleUri(m_server->baseUrl().resolved(QUrl("/fa.srt")), QStringLiteral("fa"));
            } catch (const PlaybackEngineException &) {
                co_return false;
            }
            co_return true;
        };
        QVERIFY(!QCoro::waitFor(adding()));
        const Duration refusedAt = m_engine->positionListenable().value();
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > refusedAt + 500ms, kPlayerWaitMs);
        QCOMPARE(errors.count(), 0);
    }

    // Media over https plays only from a server whose certificate the engine trusts, and
    // only while it stays on https: a redirect down to plain http stops the source.
    void httpsNeedsATrustedCertificateAndNoDowngrade_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("redirectTo");
        QTest::addColumn<bool>("plays");
        QTest::newRow("trusted certificate") << true << QString() << true;
        QTest::newRow("untrusted certificate") << false << QString() << false;
        QTest::newRow("redirect within https") << true << "https" << true;
        QTest::newRow("redirect to http") << true << "http" << false;
    }
    void httpsNeedsATrustedCertificateAndNoDowngrade()
    {
        QFETCH(bool, trusted);
        QFETCH(QString, redirectTo);
        QFETCH(bool, plays);
        const test::LoopbackCertificate certificate;
        QVERIFY(certificate.isValid());
        test::LoopbackServer secure(certificate.serverConfiguration());
        secure.serveFile("/a.ogg", m_media.audioFile());
        m_server->serveFile("/a.ogg", m_media.audioFile());
        const QUrl target = (redirectTo == u"http" ? m_server->baseUrl() : secure.baseUrl()).resolved(QUrl("/a.ogg"));
        secure.route("/moved.ogg", [target](const test::RecordedRequest &) {
            test::ScriptedResponse moved = test::ScriptedResponse::withStatus(302);
            moved.headers = {{"Location", target.toEncoded()}};
            return moved;
        });
        QList<MpvEngine::Option> options = test::headlessMpvOptions();
        if (trusted)
            options.append({"tls-ca-file", QFile::encodeName(certificate.certificatePath())});
        m_engine = std::make_unique<MpvEngine>(options);

        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        const QUrl url = secure.baseUrl().resolved(QUrl(redirectTo.isEmpty() ? "/a.ogg" : "/moved.ogg?sig=s3cret"));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCoro::waitFor(m_engine->play());
        QCoro::waitFor(m_engine->load(MediaSource(url, std::nullopt, 3s), Duration::zero()));
        if (plays) {
            QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 300ms, kPlayerWaitMs);
            QCOMPARE(errors.count(), 0);
            return;
        }
        QVERIFY(errors.count() > 0 || errors.wait(kPlayerWaitMs));
        const auto error = errors.constFirst().constFirst().value<PlaybackError>();
        QVERIFY2(!error.message.contains(u"s3cret"), qPrintable(error.message));
        if (redirectTo == u"http") {
            QVERIFY2(error.message.contains(u"plain http"), qPrintable(error.message));
            QCOMPARE(m_server->count("/a.ogg"), 0); // refused before anything went out in the clear
        } else {
            QCOMPARE(secure.count("/a.ogg"), 0); // nothing was asked over the untrusted connection
        }
        // The source stays stopped: no position, no buffering, no second error.
        QCOMPARE(m_engine->positionListenable().value(), Duration::zero());
        QVERIFY(!m_engine->bufferingListenable().value());
        // The engine stops the source after it reports the error; libmpv settles into idle on its own thread.
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("idle-active"), QStringLiteral("yes"), kPlayerWaitMs);
        QCOMPARE(errors.count(), 1);
    }

    // A playlist over https stays on https to its last segment: segments listed at plain
    // http addresses, or behind a redirect down to one, are never asked for and the
    // source fails; a segment on a server whose certificate is not trusted stops the
    // source with an error instead of leaving it stalled; a segment behind any redirect
    // stops it too, instead of being skipped in silence.
    void aPlaylistOverHttpsStaysOnHttps_data()
    {
        QTest::addColumn<QString>("segmentsAt");
        QTest::newRow("https") << "https";
        QTest::newRow("plain http") << "http";
        QTest::newRow("redirect to plain http") << "redirect";
        QTest::newRow("untrusted certificate after the first") << "untrusted";
        QTest::newRow("second behind a redirect within https") << "second moved";
    }
    void aPlaylistOverHttpsStaysOnHttps()
    {
        QFETCH(QString, segmentsAt);
        const QStringList segments = m_media.hlsAudioSegments();
        QVERIFY(segments.size() >= 4);
        const test::LoopbackCertificate certificate;
        const test::LoopbackCertificate otherCertificate;
        QVERIFY(certificate.isValid() && otherCertificate.isValid());
        test::LoopbackServer secure(certificate.serverConfiguration());
        test::LoopbackServer untrusted(otherCertificate.serverConfiguration());
        QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n";
        for (qsizetype index = 0; index < segments.size(); ++index) {
            const QByteArray name = "/seg" + QByteArray::number(index) + ".ts";
            for (test::LoopbackServer *server : {&secure, &untrusted, m_server.get()})
                server->serveFile(name, segments[index]);
            const QUrl plain = m_server->baseUrl().resolved(QUrl(QString::fromLatin1(name)));
            QUrl at = secure.baseUrl().resolved(QUrl(QString::fromLatin1(name)));
            const QUrl movedTo = segmentsAt == u"second moved" ? at : plain;
            secure.route("/moved" + name, [movedTo](const test::RecordedRequest &) {
                test::ScriptedResponse moved = test::ScriptedResponse::withStatus(302);
                moved.headers = {{"Location", movedTo.toEncoded()}};
                return moved;
            });
            if (segmentsAt == u"http")
                at = plain;
            else if (segmentsAt == u"redirect" || (segmentsAt == u"second moved" && index == 1))
                at = secure.baseUrl().resolved(QUrl(QString::fromLatin1("/moved" + name)));
            else if (segmentsAt == u"untrusted" && index > 0)
                at = untrusted.baseUrl().resolved(QUrl(QString::fromLatin1(name)));
            playlist += "#EXTINF:2.0,\n" + at.toEncoded() + "\n";
        }
        playlist += "#EXT-X-ENDLIST\n";
        secure.route("/list.m3u8", [playlist](const test::RecordedRequest &) {
            test::ScriptedResponse answer = test::ScriptedResponse::withStatus(200, playlist);
            answer.headers = {{"Content-Type", "application/vnd.apple.mpegurl"}};
            return answer;
        });
        QList<MpvEngine::Option> options = test::headlessMpvOptions();
        options.append({"tls-ca-file", QFile::encodeName(certificate.certificatePath())});
        m_engine = std::make_unique<MpvEngine>(options);

        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        QCoro::waitFor(m_engine->play());
        const QUrl list = secure.baseUrl().resolved(QUrl("/list.m3u8"));
        QCoro::waitFor(m_engine->load(MediaSource(list, std::nullopt, 8s), Duration::zero()));
        if (segmentsAt == u"https") {
            QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 2500ms, kPlayerWaitMs);
            QCOMPARE(errors.count(), 0);
            return;
        }
        QVERIFY(errors.count() > 0 || errors.wait(kPlayerWaitMs));
        QCOMPARE(m_server->requests().size(), 0);
        if (segmentsAt == u"second moved") {
            // Stopped where the gap begins: nothing after the refused segment played.
            QVERIFY2(m_engine->positionListenable().value() < 4s,
                     qPrintable(QString::number(m_engine->positionListenable().value().count())));
        }
        if (segmentsAt == u"untrusted") {
            const auto error = errors.constFirst().constFirst().value<PlaybackError>();
            QVERIFY2(error.message.contains(u"certificate"), qPrintable(error.message));
            QCOMPARE(untrusted.requests().size(), 0); // no request over a connection it refused
        }
    }

    void emptyVideoAddressFallsBackToAudio()
    {
        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        QCoro::waitFor(m_engine->play());
        QCoro::waitFor(m_engine->load(MediaSource(QUrl::fromLocalFile(m_media.audioFile()), QUrl(), 3s), Duration::zero()));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 200ms, kPlayerWaitMs);
        QCOMPARE(errors.count(), 0);
    }

    // A failure of a source that a newer load replaced is not reported over the new one.
    void failureOfAReplacedSourceIsDropped()
    {
        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        QSignalSpy completed(m_engine.get(), &PlaybackEngine::completedStream);
        QCoro::waitFor(m_engine->play());
        m_engine->load(audioAt("/missing.ogg", Duration::zero()), Duration::zero());
        QCoro::waitFor(m_engine->load(localAudio(), 2500ms));
        QVERIFY(completed.count() > 0 || completed.wait(kPlayerWaitMs));
        QCOMPARE(errors.count(), 0);
    }

    // Waiting for a slow origin is buffering, and ends without an error once data flows.
    void slowOpeningIsBuffering()
    {
        m_server->serveFile("/slow.ogg", m_media.audioFile(), 1200);
        QSignalSpy errors(m_engine.get(), &PlaybackEngine::errorStream);
        QCoro::waitFor(m_engine->play());
        QCoro::waitFor(m_engine->load(audioAt("/slow.ogg", Duration::zero()), Duration::zero()));
        QVERIFY(m_engine->bufferingListenable().value());
        QTRY_VERIFY_WITH_TIMEOUT(m_server->count("/slow.ogg") > 0, kPlayerWaitMs);
        QVERIFY(m_engine->bufferingListenable().value());
        QCOMPARE(m_engine->positionListenable().value(), Duration::zero());
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->bufferingListenable().value(), kPlayerWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 200ms, kPlayerWaitMs);
        QCOMPARE(errors.count(), 0);
    }

    // Seeks and subtitle changes made while the source opens wait until it has loaded.
    void seekWhileOpeningLands()
    {
        m_server->serveFile("/slow.ogg", m_media.audioFile(), 400);
        m_engine->load(audioAt("/slow.ogg", Duration::zero()), Duration::zero());
        QCoro::waitFor(m_engine->seek(2s));
        QTRY_VERIFY_WITH_TIMEOUT(std::abs((m_engine->positionListenable().value() - 2s).count()) < 60000, kPlayerWaitMs);
    }

    void sourceWithoutAddressStops()
    {
        QCoro::waitFor(m_engine->play());
        QCoro::waitFor(m_engine->load(localAudio(), Duration::zero()));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->positionListenable().value() > 200ms, kPlayerWaitMs);
        QCoro::waitFor(m_engine->load(MediaSource(std::nullopt, std::nullopt, 42s), 5s));
        QCOMPARE(m_engine->positionListenable().value(), Duration(5s));
        QCOMPARE(m_engine->durationListenable().value(), Duration(42s));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("idle-active"), QStringLiteral("yes"), kPlayerWaitMs);
        QCOMPARE(m_engine->positionListenable().value(), Duration(5s));
    }

    void volumeAndSpeedReachThePlayer()
    {
        // Set before the player exists, they reach it when it is created.
        m_engine->setVolume(0.3);
        m_engine->setSpeed(1.5);
        QCoro::waitFor(m_engine->play());
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("volume"), QStringLiteral("30.000000"), kPlayerWaitMs);
        QCOMPARE(m_engine->readProperty("speed"), QStringLiteral("1.500000"));

        m_engine->setVolume(1.7);
        QCOMPARE(m_engine->volumeListenable().value(), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("volume"), QStringLiteral("100.000000"), kPlayerWaitMs);
        m_engine->setVolume(0.4);
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("volume"), QStringLiteral("40.000000"), kPlayerWaitMs);
        // libmpv's reports of the earlier volume may still be queued: the last one wins.
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->volumeListenable().value(), 0.4, kPlayerWaitMs);
        m_engine->setSpeed(500);
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("speed"), QStringLiteral("100.000000"), kPlayerWaitMs);
        m_engine->setSpeed(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("speed"), QStringLiteral("0.010000"), kPlayerWaitMs);
    }

    void subtitlesTurnOffAndTakeText()
    {
        // Playing, so that frames keep coming and the shown subtitle text is updated.
        QCoro::waitFor(m_engine->play());
        QCoro::waitFor(m_engine->load(MediaSource(std::nullopt, QUrl::fromLocalFile(m_media.videoWithSubtitles()), 3s),
                                      Duration::zero()));
        QCoro::waitFor(m_engine->setSubtitle(std::nullopt));
        QCOMPARE(m_engine->readProperty("sid"), QStringLiteral("no"));

        QCoro::waitFor(m_engine->setSubtitle(QStringLiteral("1\n00:00:00,000 --> 00:00:03,000\nInline words\n")));
        QCOMPARE(m_engine->readProperty("track-list/count"), QStringLiteral("5")); // video, audio, 2 embedded, 1 added
        QCOMPARE(m_engine->readProperty("current-tracks/sub/external"), QStringLiteral("yes"));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("sub-text"), QStringLiteral("Inline words"), kPlayerWaitMs);
    }

    void subtitleFromAnAddressIsTaggedWithItsLanguage()
    {
        QTemporaryDir dir;
        const QString subtitle = farsiSubtitle(dir);
        QVERIFY(!subtitle.isEmpty());
        m_server->serveFile("/fa.srt", subtitle);

        QCoro::waitFor(m_engine->load(MediaSource(std::nullopt, QUrl::fromLocalFile(m_media.videoWithSubtitles()), 3s),
                                      Duration::zero()));
        QCoro::waitFor(m_engine->setSubtitleUri(m_server->baseUrl().resolved(QUrl("/fa.srt?sig=1")), QStringLiteral("fa")));
        QCOMPARE(m_engine->readProperty("current-tracks/sub/lang"), QStringLiteral("fa"));

        // (QCoro::waitFor never returns from a task that throws: catch inside a coroutine.)
        auto refusal = [&]() -> QCoro::Task<QString> {
            try {
                co_await m_engine->setSubtitleUri(QUrl(QStringLiteral("smb://host/fa.srt?sig=2")), std::nullopt);
            } catch (const PlaybackEngineException &e) {
                co_return e.text();
            }
            co_return QString();
        };
        const QString refused = QCoro::waitFor(refusal());
        QVERIFY(refused.startsWith(u"unsupported subtitle address"));
        QVERIFY(!refused.contains(u"sig=2"));
    }

    // A subtitle over https behind a redirect within https is followed there, as the
    // media's own address is.
    void subtitleBehindAnHttpsRedirectIsFollowed()
    {
        QTemporaryDir dir;
        const QString subtitle = farsiSubtitle(dir);
        QVERIFY(!subtitle.isEmpty());
        const test::LoopbackCertificate certificate;
        QVERIFY(certificate.isValid());
        test::LoopbackServer secure(certificate.serverConfiguration());
        secure.serveFile("/fa.srt", subtitle);
        const QUrl target = secure.baseUrl().resolved(QUrl("/fa.srt"));
        secure.route("/moved.srt", [target](const test::RecordedRequest &) {
            test::ScriptedResponse moved = test::ScriptedResponse::withStatus(302);
            moved.headers = {{"Location", target.toEncoded()}};
            return moved;
        });
        QList<MpvEngine::Option> options = test::headlessMpvOptions();
        options.append({"tls-ca-file", QFile::encodeName(certificate.certificatePath())});
        m_engine = std::make_unique<MpvEngine>(options);

        QCoro::waitFor(m_engine->load(MediaSource(std::nullopt, QUrl::fromLocalFile(m_media.videoWithSubtitles()), 3s),
                                      Duration::zero()));
        auto adding = [&]() -> QCoro::Task<QString> {
            try {
                co_await m_engine->setSubtitleUri(secure.baseUrl().resolved(QUrl("/moved.srt?sig=1")), QStringLiteral("fa"));
            } catch (const PlaybackEngineException &e) {
                co_return e.text();
            }
            co_return QString();
        };
        QCOMPARE(QCoro::waitFor(adding()), QString());
        QCOMPARE(m_engine->readProperty("current-tracks/sub/lang"), QStringLiteral("fa"));
        QVERIFY(secure.count("/fa.srt") > 0);
    }

private:
    MediaSource localAudio() { return MediaSource(QUrl::fromLocalFile(m_media.audioFile()), std::nullopt, 3s); }
    MediaSource audioAt(const char *path, Duration duration) const
    {
        return MediaSource(m_server->baseUrl().resolved(QUrl(QString::fromLatin1(path))), std::nullopt, duration);
    }
    // A port on which nothing listens, held by a socket that is bound but never listens,
    // so that a server another test starts meanwhile cannot take it: connecting to it is
    // refused for as long as the test runs.
    int closedPort()
    {
        if (m_refusingPort.state() != QAbstractSocket::BoundState)
            m_refusingPort.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
        return m_refusingPort.localPort();
    }

    test::MediaFixtures m_media;
    std::unique_ptr<test::LoopbackServer> m_server;
    std::unique_ptr<MpvEngine> m_engine;
    QTcpSocket m_refusingPort;
};

QTEST_GUILESS_MAIN(MpvEngineTest)
#include "tst_mpv_engine.moc"
