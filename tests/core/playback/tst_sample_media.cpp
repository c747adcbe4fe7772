// test-needs: mpv
// The built-in catalogue's media as the build makes them: each opens in the real player
// with the length the catalogue states, every song is audible and its own, and the
// lyrics and subtitles shipped for sample items end before their media do.
#include "DemoLookup.h"
#include "HeadlessMpv.h"
#include "core/playback/engine/MpvEngine.h"
#include "features/player/data/BundledLyrics.h"
#include "features/player/data/PlayerTrackChoices.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <memory>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlaybackEngine::Duration;

namespace {

const test::DemoPlayable &playable(const QString &id)
{
    static const QList<test::DemoPlayable> all = test::demoPlayables();
    const auto it = std::find_if(all.cbegin(), all.cend(), [&](const test::DemoPlayable &p) { return p.id == id; });
    if (it == all.cend())
        qFatal("no playable \"%s\"", qPrintable(id));
    return *it;
}

// The first seconds of a file as 8 kHz mono 16-bit samples, decoded by ffmpeg.
QByteArray decodedStart(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-t", "8", "-i", path, "-f", "s16le", "-ac", "1",
                                            "-ar", "8000", "-"});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        qWarning() << "ffmpeg failed on" << path << ffmpeg.readAllStandardError();
    return ffmpeg.readAllStandardOutput();
}

double rms(const QByteArray &pcm)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype count = pcm.size() / qsizetype(sizeof(qint16));
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / count) / 32768.0 : 0;
}

// The end of the last cue of a WebVTT text.
Duration lastCueEnd(const QString &vtt)
{
    static const QRegularExpression cueEnd(QStringLiteral("--> (\\d+):(\\d\\d):(\\d\\d)\\.(\\d\\d\\d)"));
    Duration end{};
    for (auto it = cueEnd.globalMatch(vtt); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        end = std::max<Duration>(end, std::chrono::hours(m.captured(1).toInt()) + std::chrono::minutes(m.captured(2).toInt())
                                          + std::chrono::seconds(m.captured(3).toInt())
                                          + std::chrono::milliseconds(m.captured(4).toInt()));
    }
    return end;
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}

class SampleMediaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()); }
    void cleanupTestCase() { m_engine.reset(); }

    void opensWithTheStatedLength_data()
    {
        QTest::addColumn<QString>("id");
        for (const test::DemoPlayable &p : test::demoPlayables())
            QTest::newRow(qPrintable(p.id)) << p.id;
    }
    void opensWithTheStatedLength()
    {
        QFETCH(QString, id);
        const MediaSource &source = playable(id).source;
        const bool video = source.videoUrl().has_value();
        QCoro::waitFor(m_engine->load(source, Duration::zero()));
        // Held back while paused (its length is stated): a seek opens it.
        QCoro::waitFor(m_engine->seek(Duration::zero()));
        // The player's own reading of the file, once it has opened it.
        const QString file = (video ? *source.videoUrl() : *source.audioUrl()).toLocalFile();
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty("path"), file, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->readProperty(video ? "current-tracks/video/codec" : "current-tracks/audio/codec"),
                                  QString::fromLatin1(video ? "h264" : "opus"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->readProperty("duration"), 10000);
        const double stated = std::chrono::duration<double>(source.duration()).count();
        const double played = m_engine->readProperty("duration")->toDouble();
        QVERIFY2(std::abs(played - stated) < 0.3, qPrintable(QStringLiteral("%1 s, stated %2 s").arg(played).arg(stated)));
    }

    // Music, not silence, and not the same piece under two names: the first seconds of
    // every song are loud enough and differ from every other song's.
    void songsAreAudibleAndEachItsOwn()
    {
        QHash<QByteArray, QString> byDigest;
        int songs = 0;
        for (const test::DemoPlayable &p : test::demoPlayables()) {
            if (!p.source.audioUrl())
                continue;
            ++songs;
            const QByteArray pcm = decodedStart(p.source.audioUrl()->toLocalFile());
            QCOMPARE(pcm.size(), 8 * 8000 * 2);
            QVERIFY2(rms(pcm) > 0.05, qPrintable(p.id));
            const QByteArray digest = QCryptographicHash::hash(pcm, QCryptographicHash::Sha1);
            QVERIFY2(!byDigest.contains(digest), qPrintable(p.id + " sounds like " + byDigest.value(digest)));
            byDigest.insert(digest, p.id);
        }
        QVERIFY(songs > 30);
    }

    void shippedLyricsAndSubtitlesEndWithinTheirMedia()
    {
        int texts = 0;
        for (const test::DemoPlayable &p : test::demoPlayables()) {
            if (const QList<LyricLine> lyrics = bundledLyricsFor(p.id); !lyrics.isEmpty()) {
                ++texts;
                QVERIFY2(lyrics.constLast().time() < p.source.duration(), qPrintable(p.id));
            }
            for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
                if (const QString path = bundledSubtitlesPathFor(p.id, language); !path.isEmpty()) {
                    ++texts;
                    const Duration end = lastCueEnd(readAll(path));
                    QVERIFY2(end > Duration::zero() && end < p.source.duration(), qPrintable(p.id + ' ' + language));
                }
            }
        }
        // The lyrics of sg1 and sg2; the subtitles of mv1 and of the first episode, each in
        // English and in Persian.
        QCOMPARE(texts, 6);
        const Episode &first = test::valueAt(demoSeriesDetails(), QStringLiteral("sr1")).seasons()[0].episodes()[0];
        QCOMPARE(bundledSubtitlesPathFor(first.id()), QStringLiteral(":/") + first.subtitleAsset().value_or(QString()));
        QVERIFY(bundledSubtitlesPathFor(first.id(), QStringLiteral("fa")) != bundledSubtitlesPathFor(first.id()));
    }

private:
    std::unique_ptr<MpvEngine> m_engine;
};

QTEST_GUILESS_MAIN(SampleMediaTest)
#include "tst_sample_media.moc"
