/*
 * Checks how playback sources are read and chosen: parsing a manifest out of JSON, picking a
 * stream or download, and judging when an address runs out. Many tests feed a small JSON object or
 * a compact variant list to PlaybackManifest::fromJson and compare the result by path or quality.
 * The later ones call free functions on resume positions, signed URLs and the sources embedded in
 * a media item. The device decode capability and the network type signal are process-wide, so the
 * tests that depend on them install their own, while time comes from a fake clock or a fixed date.
 */
#include "base/AppException.h"
#include "base/NetworkTypeSignal.h"
#include "CatalogueFixtures.h"
#include "core/playback/data/EmbeddedSource.h"
#include "core/playback/data/PlaybackManifest.h"
#include "core/playback/decode/DecodeCapability.h"
#include "FakeClock.h"
#include "FixedLinkSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using zel::test::FixedLinkSource;

namespace {

// JSON written with single quotes, which keeps the fixtures readable.
QJsonObject parse(QByteArray json) { return QJsonDocument::fromJson(json.replace('\'', '"')).object(); }

// Avoids the variants whose URL path is listed, rates every other one smooth.
class ListedAvoidance final : public DecodeCapability {
public:
    explicit ListedAvoidance(QStringList avoidedPaths) : m_avoided(std::move(avoidedPaths)) {}
    // Looks at the path alone, so two variants with the same path get the same rating whatever
    // their quality.
    Playability decodeOf(const PlaybackVariant &variant) const override
    {
        return m_avoided.contains(variant.url.path()) ? Playability::avoided : Playability::smooth;
    }

private:
    QStringList m_avoided;
};

// Installs a capability for the length of a scope. The destructor puts back none rather than the
// one before, so two scopes must not be nested.
struct ScopedCapability {
    explicit ScopedCapability(QStringList avoidedPaths) : capability(std::move(avoidedPaths))
    {
        // Hands out the address of the member, which is already built here. The destructor body
        // takes it back before the member is destroyed.
        setDeviceDecodeCapability(&capability);
    }
    ~ScopedCapability() { setDeviceDecodeCapability(nullptr); }
    ListedAvoidance capability;
};

// A variant entry: "<quality> <path> [<kbps>]"; paths ending in .mp3 are audio.
QJsonObject variantJson(const QString &description)
{
    // "hd /128.mp3 128" becomes quality hd, path /128.mp3, type audio/mpeg and 128 kbps. Quality
    // and path are required, as both are read without a check.
    const QStringList parts = description.split(u' ');
    QJsonObject json{{"quality", parts[0]},
                     {"url", "https://cdn.example" + parts[1]},
                     {"mime_type", parts[1].endsWith(".mp3") ? "audio/mpeg" : "video/mp4"}};
    // Without a third word the key is left out altogether, which is not the same as a bitrate of
    // 0.
    if (parts.size() > 2)
        json.insert("bitrate_kbps", parts[2].toInt());
    return json;
}

// Goes through fromJson like real data, so the choice tests cover parsing too. The variants are
// inserted last and replace any that extra holds.
PlaybackManifest manifestOf(const QStringList &variants, const QJsonObject &extra = {})
{
    QJsonArray array;
    for (const QString &description : variants)
        array.append(variantJson(description));
    QJsonObject data = extra;
    data.insert("variants", array);
    return PlaybackManifest::fromJson(data);
}

// Turns a missing variant into a null text, so that absence and choice go through the same
// comparison.
QString pathOf(const std::optional<PlaybackVariant> &variant) { return variant ? variant->url.path() : QString(); }

// Audio and video address are the same, so the kind of the item decides only whether it may start
// and not which address is looked at.
MediaItem withSource(const QString &id, MediaKind kind, const QString &url)
{
    MediaItem::Fields fields = test::minimalItem(id, kind).fields();
    fields.source = MediaSource(QUrl(url), QUrl(url), 3min);
    return MediaItem(fields);
}

}

class PlaybackManifestTest : public QObject {
    Q_OBJECT
private slots:
    void badListElementsAreDroppedOneAtATime()
    {
        // Two levels of damage are mixed here. An entry without a usable address is dropped, while
        // a bad field in a good entry is merely left unset. Of the eight variants, the bare number
        // and the three with an empty, missing or numeric url go, and four stay.
        const PlaybackManifest manifest = PlaybackManifest::fromJson(parse("{"
            "'variants': ["
                "{'url': 'https://cdn.example/a.m3u8', 'quality': 'fhd', 'width': 1920.0, 'height': 1080,"
                 "'video_codec': ' HEVC ', 'video_bit_depth': 10, 'bitrate_kbps': 4999.6, 'mime_type': 'video/mp4'},"
                "5,"
                "{'url': '', 'quality': 'hd'},"
                "{'quality': 'hd'},"
                "{'url': 7, 'quality': 'hd'},"
                "{'url': 'https://cdn.example/b.m3u8', 'label': 'hd', 'width': 1920.5, 'height': -1,"
                 "'video_codec': '', 'bitrate_kbps': 'fast'},"
                "{'url': 'https://cdn.example/c.m3u8', 'quality': null, 'label': 'sd', 'width': '1280'},"
                "{'url': 'https://cdn.example/d.m3u8', 'quality': 3, 'label': 'sd'}"
            "],"
            "'subtitles': [{'url': 'https://cdn.example/fa.vtt', 'language': 'fa', 'format': 'vtt'},"
                          "{'language': 'en'}, null, {'url': 'https://cdn.example/x.srt', 'language': 1}],"
            "'download': {'qualities': [{'url': 'https://cdn.example/dl.mp4', 'quality': 'hd', 'size_bytes': 1024},"
                                       "{'url': 'https://cdn.example/bad.mp4', 'quality': 'sd', 'size_bytes': 'big'},"
                                       "{'url': 'https://cdn.example/dl-sd.mp4', 'quality': 'sd'}]},"
            "'downloadable': true,"
            "'resume_from_ms': 42000,"
            "'expires_at': '2026-01-15T13:00:00Z'"
        "}"));

        QCOMPARE(manifest.variants().size(), 4);
        const PlaybackVariant &full = manifest.variants().at(0);
        // 1920.0 is a whole number and is taken, whereas 1920.5 in the next entry is not.
        QCOMPARE(full.width, 1920);
        QCOMPARE(full.height, 1080);
        // The codec name is trimmed and put in lower case, so later comparisons need one spelling.
        QCOMPARE(full.videoCodec, QStringLiteral("hevc"));
        QCOMPARE(full.videoBitDepth, 10);
        // Unlike the width, a fractional bitrate is rounded: 4999.6 gives 5000.
        QCOMPARE(full.bitrateKbps, 5000);
        QCOMPARE(full.mimeType, QStringLiteral("video/mp4"));

        const PlaybackVariant &labelled = manifest.variants().at(1);
        // This entry has no "quality" key, so its label stands in; the same holds for the explicit
        // null in the next one.
        QCOMPARE(labelled.quality, QStringLiteral("hd"));
        QCOMPARE(labelled.width, std::nullopt);
        QCOMPARE(labelled.height, std::nullopt);
        QCOMPARE(labelled.videoCodec, std::nullopt);
        QCOMPARE(labelled.bitrateKbps, std::nullopt);
        QCOMPARE(manifest.variants().at(2).quality, QStringLiteral("sd"));
        // A number written as text is not converted: '1280' leaves the width unset.
        QCOMPARE(manifest.variants().at(2).width, std::nullopt);
        // "quality" present but not text: the label is not consulted.
        QCOMPARE(manifest.variants().at(3).quality, QString());

        // The entries without an address go; a language that is no text leaves the subtitle in
        // place with an empty one.
        QCOMPARE(manifest.subtitles().size(), 2);
        QCOMPARE(manifest.subtitles().at(0).language, QStringLiteral("fa"));
        QCOMPARE(manifest.subtitles().at(1).language, QString());
        // Stricter than for variants: a size that is no number drops the whole download, while a
        // missing size keeps it without one.
        QCOMPARE(manifest.downloadQualities().size(), 2);
        QCOMPARE(manifest.downloadQualities().at(0).sizeBytes, 1024);
        QCOMPARE(manifest.downloadQualities().at(1).sizeBytes, std::nullopt);
        QVERIFY(manifest.downloadable());
        QCOMPARE(manifest.resumeFrom(), std::chrono::milliseconds(42000));
        QCOMPARE(manifest.expiresAt(), QDateTime(QDate(2026, 1, 15), QTime(13, 0), Qt::UTC));
    }

    // Null lists, a "download" that is no object and a date text that cannot be read all count as
    // absent and do not throw.
    void emptyAndLenientParts()
    {
        const PlaybackManifest empty = PlaybackManifest::fromJson(parse("{'variants': null, 'download': 'none',"
                                                                              "'expires_at': 'soon'}"));
        QVERIFY(empty.variants().isEmpty());
        QVERIFY(empty.subtitles().isEmpty());
        QVERIFY(empty.downloadQualities().isEmpty());
        QVERIFY(!empty.downloadable());
        QCOMPARE(empty.resumeFrom(), std::nullopt);
        QCOMPARE(empty.expiresAt(), std::nullopt);
        // Having no video is not enough: a manifest without any entry is not audio.
        QVERIFY(!empty.isAudio());
        QCOMPARE(empty.bestFor(StreamQuality::hd), std::nullopt);
    }

    // A list or scalar of the wrong type fails the whole manifest, in contrast to a bad element
    // inside a list. The border is fine: 'download' as a text is ignored, yet 'qualities' as a
    // text throws, and an unreadable expiry text is ignored, yet a number throws.
    void wrongTypesFailTheManifest_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("variants a number") << QByteArray("{'variants': 5}");
        QTest::newRow("subtitles an object") << QByteArray("{'subtitles': {}}");
        QTest::newRow("qualities a text") << QByteArray("{'download': {'qualities': 'hd'}}");
        QTest::newRow("downloadable a text") << QByteArray("{'downloadable': 'yes'}");
        QTest::newRow("resume a text") << QByteArray("{'resume_from_ms': '42'}");
        // Not rounded, unlike a bitrate.
        QTest::newRow("resume a fraction") << QByteArray("{'resume_from_ms': 4.5}");
        QTest::newRow("expiry a number") << QByteArray("{'expires_at': 1767000000}");
    }
    void wrongTypesFailTheManifest()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatException, PlaybackManifest::fromJson(parse(json)));
    }

    // For video the wanted quality comes first, then fhd, hd and sd in that order; variants that
    // the device should avoid are passed over unless nothing else is left. For audio neither the
    // wanted quality nor decoding matters, only the network does.
    void variantChoice_data()
    {
        QTest::addColumn<QStringList>("variants");
        QTest::addColumn<StreamQuality>("wanted");
        QTest::addColumn<bool>("cellular");
        QTest::addColumn<QStringList>("avoided");
        QTest::addColumn<QString>("chosen");
        const QStringList hdSd{"hd /hd.mp4", "sd /sd.mp4"};
        const QStringList all{"sd /sd.mp4", "hd /hd.mp4", "fhd /fhd.mp4"};
        const QStringList audio{"hd /128.mp3 128", "fhd /320.mp3 320", "sd /64.mp3 64"};
        using Q = StreamQuality;
        QTest::newRow("fhd missing: hd") << hdSd << Q::fhd << false << QStringList{} << "/hd.mp4";
        QTest::newRow("sd present") << hdSd << Q::sd << false << QStringList{} << "/sd.mp4";
        // The fallback goes from the best down and not to the nearest: with sd wanted, the next
        // row takes fhd before hd.
        QTest::newRow("hd missing: fhd before sd") << QStringList{"sd /sd.mp4", "fhd /fhd.mp4"} << Q::hd << false
                                                   << QStringList{} << "/fhd.mp4";
        QTest::newRow("sd missing: fhd before hd") << QStringList{"hd /hd.mp4", "fhd /fhd.mp4"} << Q::sd << false
                                                   << QStringList{} << "/fhd.mp4";
        // Among equals the order in the manifest decides.
        QTest::newRow("first of the wanted quality") << QStringList{"hd /a.mp4", "hd /b.mp4"} << Q::hd << false
                                                     << QStringList{} << "/a.mp4";
        QTest::newRow("wanted avoided: playable fallback") << all << Q::fhd << false << QStringList{"/fhd.mp4"}
                                                           << "/hd.mp4";
        // With nothing playable left, the avoided list is ignored and the normal choice applies,
        // so the user still gets a stream to try.
        QTest::newRow("every variant avoided: wanted anyway")
            << all << Q::hd << false << QStringList{"/sd.mp4", "/hd.mp4", "/fhd.mp4"} << "/hd.mp4";
        QTest::newRow("unknown qualities never chosen") << QStringList{"4k /4k.mp4", "uhd /u.mp4"} << Q::fhd << false
                                                        << QStringList{} << "";
        // The sd entry has the 128 kbps that audio would pick on cellular; being video, the set
        // still yields the wanted fhd.
        QTest::newRow("video ignores the network") << QStringList{"sd /sd.mp4 128", "fhd /fhd.mp4 4000"} << Q::fhd
                                                   << true << QStringList{} << "/fhd.mp4";
        QTest::newRow("audio on cellular: 128 kbps") << audio << Q::fhd << true << QStringList{} << "/128.mp3";
        QTest::newRow("audio off cellular: best, not wanted") << audio << Q::sd << false << QStringList{}
                                                              << "/320.mp3";
        // Just 128 kbps counts as the cellular choice. 96 is lower still, but it is not taken in
        // its place, and the best one wins.
        QTest::newRow("audio on cellular without 128: best")
            << QStringList{"hd /96.mp3 96", "fhd /320.mp3 320"} << Q::sd << true << QStringList{} << "/320.mp3";
        QTest::newRow("audio ignores decoding") << audio << Q::hd << false << QStringList{"/320.mp3"} << "/320.mp3";
    }
    void variantChoice()
    {
        QFETCH(QStringList, variants);
        QFETCH(StreamQuality, wanted);
        QFETCH(bool, cellular);
        QFETCH(QStringList, avoided);
        QFETCH(QString, chosen);
        // bestFor takes no capability and reads the device-wide one, so it has to be installed
        // before the call and stay until the comparison is done.
        ScopedCapability capability(avoided);
        QCOMPARE(pathOf(manifestOf(variants).bestFor(wanted, cellular)), chosen);
    }

    // Variants are judged by their MIME type, in any letter case, and all of them must be audio.
    // The path matters when the type is that of an HLS playlist, and for manifests that have
    // downloads alone.
    void audioDetection_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("audio");
        QTest::newRow("audio mime")
            << QByteArray("{'variants': [{'url': 'https://c.example/a', 'mime_type': 'Audio/AAC'}]}") << true;
        QTest::newRow("one video among audio")
            << QByteArray("{'variants': [{'url': 'https://c.example/a', 'mime_type': 'audio/aac'},"
                          "{'url': 'https://c.example/v', 'mime_type': 'video/mp4'}]}")
            << false;
        // The extension is read from the path without the query and in any letter case, so .M4A
        // followed by a signature still counts.
        QTest::newRow("HLS of an audio file")
            << QByteArray("{'variants': [{'url': 'https://c.example/a.M4A?sig=1',"
                          "'mime_type': 'application/x-mpegURL'}]}")
            << true;
        QTest::newRow("HLS playlist")
            << QByteArray("{'variants': [{'url': 'https://c.example/a.m3u8',"
                          "'mime_type': 'application/vnd.apple.mpegurl'}]}")
            << false;
        // The .mp3 ending does not make up for the missing type.
        QTest::newRow("no mime type") << QByteArray("{'variants': [{'url': 'https://c.example/a.mp3'}]}") << false;
        QTest::newRow("downloads only, audio")
            << QByteArray("{'download': {'qualities': [{'url': 'https://c.example/a.flac'},"
                          "{'url': 'https://c.example/b.opus'}]}}")
            << true;
        QTest::newRow("downloads only, mixed")
            << QByteArray("{'download': {'qualities': [{'url': 'https://c.example/a.flac'},"
                          "{'url': 'https://c.example/b.mp4'}]}}")
            << false;
    }
    void audioDetection()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, audio);
        QCOMPARE(PlaybackManifest::fromJson(parse(json)).isAudio(), audio);
    }

    // A lighter variant has a lower known quality than the current one, another address and a
    // decode rating other than avoided; the first such entry is taken.
    void lighterVariant()
    {
        const PlaybackManifest manifest =
            manifestOf({"fhd /fhd.mp4", "fhd /fhd2.mp4", "hd /fhd.mp4", "hd /hd-avoided.mp4", "sd /sd.mp4",
                        "sd /sd2.mp4"});
        const ListedAvoidance capability({"/hd-avoided.mp4"});
        const PlaybackVariant &fhd = manifest.variants().at(0);
        // The hd entry sharing the current URL and the avoided one are passed over.
        QCOMPARE(pathOf(manifest.lighterThan(fhd, capability)), QStringLiteral("/sd.mp4"));
        // Starting from the hd entry, with nothing avoided, sd is the one step that remains.
        QCOMPARE(pathOf(manifest.lighterThan(manifest.variants().at(3), ListedAvoidance({}))),
                 QStringLiteral("/sd.mp4"));
        // The current one is sd already. The second sd entry has another address but is no
        // lighter.
        QCOMPARE(manifest.lighterThan(manifest.variants().at(4), capability), std::nullopt);
        // A current quality that is not known has no place in the order, so nothing counts as
        // lighter, not even sd.
        QCOMPARE(manifestOf({"4k /4k.mp4", "sd /sd.mp4"}).lighterThan(PlaybackVariant{.quality = "4k"}, capability),
                 std::nullopt);
    }

    // Same order as for streams: the wanted quality, then fhd, hd, sd. Audio takes the best
    // straight away, and a quality outside the three is never offered.
    void downloadChoice_data()
    {
        QTest::addColumn<QStringList>("qualities");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<StreamQuality>("wanted");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("wanted present") << QStringList{"fhd", "hd", "sd"} << false << StreamQuality::sd << "sd";
        QTest::newRow("wanted missing: best first") << QStringList{"sd", "hd"} << false << StreamQuality::fhd << "hd";
        QTest::newRow("sd missing: fhd first") << QStringList{"hd", "fhd"} << false << StreamQuality::sd << "fhd";
        QTest::newRow("audio: best whatever wanted") << QStringList{"sd", "fhd"} << true << StreamQuality::sd << "fhd";
        QTest::newRow("nothing usable") << QStringList{"4k"} << false << StreamQuality::hd << "";
    }
    void downloadChoice()
    {
        QFETCH(QStringList, qualities);
        QFETCH(bool, audio);
        QFETCH(StreamQuality, wanted);
        QFETCH(QString, chosen);
        QJsonArray entries;
        // The file ending alone tells audio from video here, since these entries carry no MIME
        // type.
        for (const QString &quality : qualities)
            entries.append(QJsonObject{{"url", "https://c.example/" + quality + (audio ? ".mp3" : ".mp4")},
                                       {"quality", quality}});
        const auto manifest =
            PlaybackManifest::fromJson(QJsonObject{{"download", QJsonObject{{"qualities", entries}}}});
        const auto download = manifest.bestDownloadFor(wanted);
        QCOMPARE(download ? download->quality : QString(), chosen);
    }

    // The menu keeps the order of the manifest and does not sort: hd, sd, fhd here. The second hd
    // and the second sd are left out.
    void qualityMenuKeepsTheFirstOfEachQuality()
    {
        const auto manifest = manifestOf({"hd /a.mp4", "sd /b.mp4", "hd /c.mp4", "fhd /d.mp4", "sd /e.mp4"});
        QStringList paths;
        for (const PlaybackVariant &variant : manifest.distinctVariants())
            paths.append(variant.url.path());
        QCOMPARE(paths, QStringList({"/a.mp4", "/b.mp4", "/d.mp4"}));
    }

    void staleness()
    {
        test::FakeClock clock;
        // Builds a manifest that expires the given number of seconds from now. The fake clock
        // stands still, so the distance is still exact when isStale() reads it.
        const auto at = [&](std::chrono::seconds fromNow) {
            const QString expiry = clock.now().addSecs(fromNow.count()).toString(Qt::ISODate);
            return manifestOf({}, QJsonObject{{"expires_at", expiry}});
        };
        QVERIFY(at(20s).isStale());
        // The default margin is 30 s and includes its limit: 30 s left is stale, 31 s is not.
        QVERIFY(at(30s).isStale());
        QVERIFY(!at(31s).isStale());
        // A wider margin passed in follows the same rule, stale at 600 s and fresh at 601 s.
        QVERIFY(at(600s).isStale(600s));
        QVERIFY(!at(601s).isStale(600s));
        // Without an expiry a manifest does not go stale, whatever the margin.
        QVERIFY(!manifestOf({}).isStale(600s));
        // Replaces the expiry in a copy, which turns a stale manifest into a fresh one.
        const auto renewed = at(20s).withExpiresAt(clock.now().addSecs(3600));
        QVERIFY(!renewed.isStale());
    }

    void resumePosition_data()
    {
        using std::chrono::microseconds;
        QTest::addColumn<std::optional<microseconds>>("resume");
        QTest::addColumn<microseconds>("duration");
        QTest::addColumn<std::optional<microseconds>>("start");
        using Start = std::optional<microseconds>;
        // A position at 98 % of the length or beyond counts as watched to the end, so play starts
        // over; 97 % resumes.
        QTest::newRow("98 %: from the beginning") << Start(98s) << microseconds(100s) << Start();
        QTest::newRow("97 %") << Start(97s) << microseconds(100s) << Start(97s);
        QTest::newRow("past the end") << Start(150s) << microseconds(100s) << Start();
        QTest::newRow("none") << Start() << microseconds(100s) << Start();
        QTest::newRow("zero") << Start(0s) << microseconds(100s) << Start();
        QTest::newRow("negative") << Start(-5s) << microseconds(100s) << Start();
        // With a length of 0 no share can be worked out, so the position is dropped instead of
        // trusted.
        QTest::newRow("no duration") << Start(5s) << microseconds(0) << Start();
        // 97.9999 s is 97999 whole ms, under 98000.
        QTest::newRow("just under 98 %") << Start(97999999us) << microseconds(100s) << Start(97999999us);
    }
    void resumePosition()
    {
        using std::chrono::microseconds;
        QFETCH(std::optional<microseconds>, resume);
        QFETCH(microseconds, duration);
        QFETCH(std::optional<microseconds>, start);
        QCOMPARE(clampResumePosition(resume, duration), start);
    }

    // An unknown network counts as not cellular, so audio is then chosen by quality and not held
    // to 128 kbps.
    void cellularPreferenceFollowsTheNetworkType_data()
    {
        QTest::addColumn<std::optional<QList<ConnectionType>>>("types");
        QTest::addColumn<bool>("prefer");
        using Types = std::optional<QList<ConnectionType>>;
        QTest::newRow("cellular") << Types(QList{ConnectionType::mobile}) << true;
        QTest::newRow("wifi") << Types(QList{ConnectionType::wifi}) << false;
        QTest::newRow("not known") << Types() << false;
    }
    void cellularPreferenceFollowsTheNetworkType()
    {
        QFETCH(std::optional<QList<ConnectionType>>, types);
        QFETCH(bool, prefer);
        NetworkTypeSignal signal([types] { return std::make_unique<FixedLinkSource>(types); });
        signal.attach();
        // preferCellularAudio() takes no argument and asks the signal set here for the whole
        // process.
        setNetworkTypeSignal(&signal);
        QCOMPARE(preferCellularAudio(), prefer);
        setNetworkTypeSignal(nullptr);
    }

    // Three outcomes have to be kept apart. No value means the address is not signed and does not
    // expire, a date is the moment it runs out, and the epoch marks an address that is signed but
    // whose expiry cannot be read, which makes it long expired.
    void signedUrlExpiries_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<QDateTime>>("expiry");
        using Expiry = std::optional<QDateTime>;
        const Expiry epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        // The signing time plus the lifetime: midnight and 3600 s give 01:00 UTC.
        QTest::newRow("S3 presigned") << "https://s3.example/o.mp4?X-Amz-Date=20250101T000000Z&X-Amz-Expires=3600"
                                      << Expiry(QDateTime(QDate(2025, 1, 1), QTime(1, 0), Qt::UTC));
        // One half of the pair is enough to count as signed, but not enough to work out a time,
        // hence the epoch in this row and the next.
        QTest::newRow("S3 date alone") << "https://s3.example/o.mp4?X-Amz-Date=20250101T000000Z" << epoch;
        QTest::newRow("S3 lifetime alone") << "https://s3.example/o.mp4?X-Amz-Expires=60" << epoch;
        QTest::newRow("S3 long date form")
            << "https://s3.example/o.mp4?X-Amz-Date=2025-01-01T00:00:00Z&X-Amz-Expires=60"
                                           << epoch;
        QTest::newRow("S3 lifetime not a number")
            << "https://s3.example/o.mp4?X-Amz-Date=20250101T000000Z&X-Amz-Expires=1h"
                                                  << epoch;
        QTest::newRow("expires and signature") << "https://cdn.example/o.mp4?expires=1767000000&signature=abc"
                                               << Expiry(QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC));
        QTest::newRow("expires unreadable") << "https://cdn.example/o.mp4?expires=soon&signature=abc" << epoch;
        // Numbers beyond any time read as expired, never multiplied into milliseconds.
        QTest::newRow("S3 lifetime of 2^63 - 1")
            << "https://s3.example/o.mp4?X-Amz-Date=20250101T000000Z&X-Amz-Expires=9223372036854775807" << epoch;
        QTest::newRow("S3 lifetime of -2^63")
            << "https://s3.example/o.mp4?X-Amz-Date=20250101T000000Z&X-Amz-Expires=-9223372036854775808" << epoch;
        QTest::newRow("expires at 2^63 - 1")
            << "https://cdn.example/o.mp4?expires=9223372036854775807&signature=abc" << epoch;
        // 253402300800 is the first second of the year 10000, so this row lies exactly one second
        // beyond the range.
        QTest::newRow("expires past the year 9999")
            << "https://cdn.example/o.mp4?expires=253402300800&signature=abc" << epoch;
        // The parameter by itself does not make a signed address; the signature has to be there
        // too.
        QTest::newRow("expires without signature") << "https://cdn.example/o.mp4?expires=1767000000" << Expiry();
        QTest::newRow("not signed") << "https://cdn.example/o.mp4" << Expiry();
    }
    void signedUrlExpiries()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<QDateTime>, expiry);
        QCOMPARE(signedUrlExpiry(QUrl(url)), expiry);
    }

    // Scheme, port, query and the letter case of the host may differ, as they do when an address
    // is signed again; host and path must match.
    void sameStreamObject()
    {
        QVERIFY(isSameStreamObject(QUrl("https://CDN.example/v/1.m3u8?sig=a"),
                                   QUrl("http://cdn.example:8443/v/1.m3u8?sig=b")));
        QVERIFY(!isSameStreamObject(QUrl("https://cdn.example/v/1.m3u8"), QUrl("https://cdn.example/v/2.m3u8")));
        QVERIFY(!isSameStreamObject(QUrl("https://a.example/v/1.m3u8"), QUrl("https://b.example/v/1.m3u8")));
    }

    // The manifest and the signed address each have a limit, and the one that comes first has to
    // win. If the manifest's own is earlier, or the address is not signed, the manifest comes back
    // unchanged.
    void embeddedPlaybackWatchesTheEarlierExpiry()
    {
        const QUrl signedUrl("https://cdn.example/o.mp4?expires=1767000000&signature=abc");
        const QDateTime urlExpiry = QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC);
        const auto noExpiry = manifestOf({"hd /o.mp4"});
        QCOMPARE(manifestForEmbeddedPlayback(noExpiry, signedUrl).expiresAt(), urlExpiry);
        // 60 s after the address runs out, so the address still sets the limit.
        const auto later = noExpiry.withExpiresAt(urlExpiry.addSecs(60));
        QCOMPARE(manifestForEmbeddedPlayback(later, signedUrl).expiresAt(), urlExpiry);
        const auto earlier = noExpiry.withExpiresAt(urlExpiry.addSecs(-60));
        QCOMPARE(manifestForEmbeddedPlayback(earlier, signedUrl), earlier);
        QCOMPARE(manifestForEmbeddedPlayback(later, QUrl("https://cdn.example/o.mp4")), later);
    }

    void embeddedStreamUrlByShape()
    {
        MediaItem::Fields movie = test::minimalItem("m", MediaKind::movie).fields();
        movie.source = MediaSource(QUrl("https://c.example/a.mp3"), QUrl("https://c.example/v.mp4"), 1min);
        QCOMPARE(embeddedStreamUrl(MediaItem(movie)), QUrl("https://c.example/v.mp4"));
        // Copies the fields with both addresses, so only the kind differs: the film takes the
        // video address, the podcast the audio one.
        MediaItem::Fields podcast = movie;
        podcast.kind = MediaKind::podcast;
        QCOMPARE(embeddedStreamUrl(MediaItem(podcast)), QUrl("https://c.example/a.mp3"));
        QCOMPARE(embeddedStreamUrl(test::minimalItem("bare")), std::nullopt);
    }

    // A song, an album or a trailer may start on its embedded address right away; a film or
    // podcast may do so only when the start position is given. In each case the address needs a
    // scheme and, if signed, more than 300 s left.
    void startOnEmbeddedSource_data()
    {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<bool>("trailer");
        QTest::addColumn<bool>("startAtRequested");
        QTest::addColumn<bool>("allowed");
        const QString plain = "https://c.example/a.mp3";
        // The same moment as in the test function below. The signed rows count their seconds from
        // here, so the two dates must be changed together.
        const QDateTime now(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
        const auto signedFor = [&](int secondsLeft) {
            return QStringLiteral("https://c.example/a.mp3?expires=%1&signature=s")
                .arg(now.toSecsSinceEpoch() + secondsLeft);
        };
        QTest::newRow("song, unsigned") << withSource("s", MediaKind::song, plain) << false << false << true;
        QTest::newRow("album") << withSource("al", MediaKind::album, plain) << false << false << true;
        QTest::newRow("movie without position") << withSource("m", MediaKind::movie, plain) << false << false << false;
        QTest::newRow("movie with position") << withSource("m", MediaKind::movie, plain) << false << true << true;
        QTest::newRow("trailer") << withSource("m", MediaKind::movie, plain) << true << false << true;
        QTest::newRow("podcast without position") << withSource("p", MediaKind::podcast, plain) << false << false
                                                  << false;
        // The limit itself is refused: 301 s left is enough, 300 s is not.
        QTest::newRow("song signed, 301 s left") << withSource("s", MediaKind::song, signedFor(301)) << false << false
                                                 << true;
        QTest::newRow("song signed, 300 s left") << withSource("s", MediaKind::song, signedFor(300)) << false << false
                                                 << false;
        QTest::newRow("no scheme") << withSource("s", MediaKind::song, "c.example/a.mp3") << false << false << false;
        // A start position is given, so it is the missing source alone that forbids the start.
        QTest::newRow("no source") << test::minimalItem("s") << false << true << false;
    }
    void startOnEmbeddedSource()
    {
        QFETCH(MediaItem, item);
        QFETCH(bool, trailer);
        QFETCH(bool, startAtRequested);
        QFETCH(bool, allowed);
        const QDateTime now(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
        // Only the presence of a position matters to these rows; 30 s is an ordinary value.
        const auto startAt = startAtRequested ? std::optional(std::chrono::microseconds(30s)) : std::nullopt;
        QCOMPARE(canStartOnEmbeddedSource(item, trailer, now, startAt), allowed);
    }
};

// Runs on a core application without a GUI. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PlaybackManifestTest)
#include "tst_playback_manifest.moc"
