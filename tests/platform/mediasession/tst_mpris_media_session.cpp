// test-needs: session-bus mpv
// The player on a private session bus as the desktop sees it: the MPRIS service over
// the real playback controller with the simulated engine on the fake clock (or libmpv on
// generated media), read over D-Bus and driven by playerctl.
#include "base/AppException.h"
#include "core/data/DemoCatalog.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackErrorCoordinator.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/playback/session/ZelvantaAudioHandler.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/media/ArtPalette.h"
#include "HeadlessMpv.h"
#include "MediaFixtures.h"
#include "platform/instance/WindowFront.h"
#include "platform/mediasession/MprisMediaSession.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "ScopedCatalogueMode.h"
#include "core/playback/queue/QueueStore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlaybackController::Duration;

namespace {

// The last part of this name is what the playerctl helper passes to -p, so the two have to change
// together.
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.zelvanta");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
// Property reads and writes go through this interface, with kRoot or kPlayer as the first argument
// to say whose property is meant.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Title and subtitle are built from the id, so a test can predict the published texts from the id
// alone. Without artwork the item is expected to get a drawn picture.
MediaItem mprisItem(const QString &id, MediaKind kind = MediaKind::song, Duration length = 180s,
                    std::optional<QString> artwork = std::nullopt)
{
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = QStringLiteral("Title of ") + id,
        .subtitle = QStringLiteral("Artist of ") + id,
        .kind = kind,
        .source = MediaSource(QUrl(QStringLiteral("http://media.test/%1").arg(id)), std::nullopt, length),
        .artworkUrl = artwork,
    });
}

// a{sv} values arrive as D-Bus arguments inside the variant.
QVariant unwrapped(const QVariant &value)
{
    // Two layers can lie around a value: the D-Bus variant, and inside it an argument that is not
    // decoded yet. They have to come off in this order.
    QVariant inner = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    if (inner.canConvert<QDBusArgument>()) {
        // A container is decoded by its signature: a{sv}, as in Metadata, becomes a map and as, as
        // in the artist, becomes a string list.
        const auto argument = inner.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("a{sv}"))
            return qdbus_cast<QVariantMap>(argument);
        if (argument.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(argument);
    }
    // Everything else goes back unchanged, an invalid variant included, so a key missing from the
    // metadata still compares equal to QVariant().
    return inner;
}

// Records the player's signals as another program on the bus receives them.
class BusObserver final : public QObject {
    Q_OBJECT
public:
    // Tests create the observer before they call startWith, so that what the player announces from
    // the very beginning is recorded.
    explicit BusObserver(QDBusConnection bus) : m_bus(std::move(bus))
    {
        // The slot is matched by its written signature, so the types in SLOT must stay those of
        // the slot below: the interface, the changed values and the invalidated names.
        m_bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        m_bus.connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(onSeeked(qlonglong)));
    }

    // One map for each signal, in order of arrival, so tests can tell properties announced
    // together from those announced apart.
    QList<QVariantMap> changes;
    // Positions from Seeked, in microseconds as MPRIS defines them.
    QList<qlonglong> seeks;

    // Flattens the names over all recorded signals. A name appears as often as it was announced.
    QStringList changedNames() const
    {
        QStringList names;
        for (const QVariantMap &change : changes)
            names << change.keys();
        return names;
    }

private slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        // The standard signal serves all interfaces on the object path, so those for other
        // interfaces than the player's are dropped here.
        if (interface == kPlayer)
            changes << changed;
    }
    void onSeeked(qlonglong position) { seeks << position; }

private:
    QDBusConnection m_bus;
};

}

// Each test builds the whole chain through startWith: a PlaybackController on an engine, a
// ZelvantaAudioHandler on the controller, and an MprisMediaSession on the handler, registered on
// the session bus. Tests then act on one end and check the other. They change the controller and
// read over D-Bus, or send a command through a second connection or playerctl and look at the
// controller. Playback time moves only when a test advances the clock in m_env, except in the two
// tests that run libmpv, which also wait in real time.
class MprisMediaSessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Pictures made for the desktop go into a cache folder of the test's own.
        QVERIFY(m_cacheHome.isValid());
        // Set before any session exists, so that pictures are written below this folder, where
        // generatedPicture expects them.
        qputenv("XDG_CACHE_HOME", m_cacheHome.path().toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(!m_media.audioFile().isEmpty());
        QVERIFY(!m_media.truncatedFile().isEmpty());
        // A connection with its own identity on the bus, so that calls and signals travel through
        // the bus as they would for another program.
        m_observerBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("observer")));
        QVERIFY(m_observerBus->isConnected());
    }
    // The name must be the one given to connectToBus in initTestCase.
    void cleanupTestCase() { QDBusConnection::disconnectFromBus(QStringLiteral("observer")); }

    void init()
    {
        // A new environment for each test brings a fresh clock and fresh stores, so no saved queue
        // or running timer carries over.
        m_env = std::make_unique<test::PlaybackEnvironment>();
        // Registered series are kept outside the environment, so one registered by the stepping
        // test has to be removed separately.
        clearLiveSeries();
    }
    void cleanup()
    {
        // Taken down in the reverse order of construction: the session uses the handler, the
        // handler uses the controller, and the environment with its clock has to outlast all
        // three.
        m_session.reset();
        m_handler.reset();
        m_controller.reset();
        m_env.reset();
    }

    void rootInterfaceSaysWhoThePlayerIs_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        // Identity and DesktopEntry are the two values that startWith passes to the session.
        QTest::newRow("Identity") << "Identity" << QVariant(QStringLiteral("Zelvanta"));
        QTest::newRow("DesktopEntry") << "DesktopEntry" << QVariant(QStringLiteral("dev.zelvanta.zelvanta"));
        QTest::newRow("CanQuit") << "CanQuit" << QVariant(false);
        QTest::newRow("CanRaise") << "CanRaise" << QVariant(true);
        QTest::newRow("HasTrackList") << "HasTrackList" << QVariant(false);
        // Both lists are empty, in keeping with OpenUri not being offered.
        QTest::newRow("SupportedUriSchemes") << "SupportedUriSchemes" << QVariant(QStringList());
        QTest::newRow("SupportedMimeTypes") << "SupportedMimeTypes" << QVariant(QStringList());
    }
    void rootInterfaceSaysWhoThePlayerIs()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        startWith({mprisItem("a")});
        QCOMPARE(m_session->serviceName(), kService);
        QCOMPARE(get(kRoot, property), expected);
    }

    // Until the first play nothing is published; the controller's state then shows,
    // playing only once the engine reports progress.
    void statusFollowsTheSession()
    {
        startWith({mprisItem("a"), mprisItem("b")});
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Stopped")));
        QCOMPARE(get(kPlayer, "Metadata").toMap(), QVariantMap());

        // startPlaying leaves the clock alone, so the engine has reported no progress yet and the
        // status is still Paused. The tick below turns it into Playing.
        startPlaying();
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Paused")));
        m_env->clock.advance(SimulatedEngine::tickInterval);
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Playing")));
        QCOMPARE(get(kPlayer, "Rate"), QVariant(1.0));
        // CanGoPrevious holds as well, although the first of the two items is the current one.
        for (const char *name : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"})
            QCOMPARE(get(kPlayer, name), QVariant(true));
        m_env->clock.advance(5s);
        // The first tick counts too, so the position is one tick interval plus the 5 s, and not
        // just 5 s.
        QCOMPARE(get(kPlayer, "Position"), QVariant(qlonglong(Duration(SimulatedEngine::tickInterval + 5s).count())));
    }

    void metadataDescribesTheItem_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("lengthSeconds");
        QTest::addColumn<QString>("artwork"); // null: none
        QTest::addColumn<QString>("trackId");
        QTest::addColumn<QVariant>("length");
        QTest::addColumn<QVariant>("artUrl"); // "generated": the picture drawn in its place
        // An invalid variant is what QVariantMap::value returns for a missing key, so this expects
        // the entry to be absent rather than zero.
        const QVariant none;
        const QVariant generated(QStringLiteral("generated"));
        // MPRIS lengths are in microseconds: 180 s is 180,000,000.
        QTest::newRow("plain id, https artwork")
            << "song1" << qint64(180) << QString("https://img.test/a.jpg") << "/zelvanta/track/song1"
            << QVariant(qlonglong(180'000'000)) << QVariant(QStringLiteral("https://img.test/a.jpg"));
        // An object path allows only letters, digits and underscores, so other bytes of the UTF-8
        // id become an underscore and two hex digits: the slash is _2f, the space _20 and ü the
        // two bytes _c3_bc. The underscore itself becomes _5f, which keeps escaped and plain ids
        // apart.
        QTest::newRow("id needing escapes")
            << "ep/1 ü_x" << qint64(60) << QString() << "/zelvanta/track/ep_2f1_20_c3_bc_5fx"
            << QVariant(qlonglong(60'000'000)) << generated;
        // A length of 0 stands for an unknown duration, and the metadata then carries no length at
        // all.
        QTest::newRow("duration not known")
            << "live" << qint64(0) << QString("https://img.test/b.jpg") << "/zelvanta/track/live"
            << none << QVariant(QStringLiteral("https://img.test/b.jpg"));
        QTest::newRow("artwork that does not parse")
            << "s2" << qint64(30) << QString("http://[bad") << "/zelvanta/track/s2"
            << QVariant(qlonglong(30'000'000)) << generated;
        // A well-formed address is not enough: only the https rows keep theirs, and this one gets
        // the drawn picture.
        QTest::newRow("artwork over plain http")
            << "s4" << qint64(30) << QString("http://img.test/a.jpg") << "/zelvanta/track/s4"
            << QVariant(qlonglong(30'000'000)) << generated;
        QTest::newRow("artwork that is not a web address")
            << "s3" << qint64(30) << QString("file:///etc/passwd") << "/zelvanta/track/s3"
            << QVariant(qlonglong(30'000'000)) << generated;
    }
    void metadataDescribesTheItem()
    {
        QFETCH(QString, id);
        QFETCH(qint64, lengthSeconds);
        QFETCH(QString, artwork);
        QFETCH(QString, trackId);
        QFETCH(QVariant, length);
        QFETCH(QVariant, artUrl);
        // A null string means no artwork. isNull is used because an empty string that is not null
        // would count as an address.
        startWith({mprisItem(id, MediaKind::song, std::chrono::seconds(lengthSeconds),
                            artwork.isNull() ? std::nullopt : std::optional(artwork))});
        playAll();
        const QVariantMap metadata = get(kPlayer, "Metadata").toMap();
        // The track id has to arrive as an object path and not as a string, hence the conversion
        // before the comparison.
        QCOMPARE(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(), trackId);
        QCOMPARE(metadata.value("xesam:title"), QVariant(QStringLiteral("Title of ") + id));
        QCOMPARE(unwrapped(metadata.value("xesam:artist")), QVariant(QStringList{QStringLiteral("Artist of ") + id}));
        QCOMPARE(metadata.value("mpris:length"), length);
        // The address of a drawn picture lies in a temporary folder and cannot be written into the
        // table, so the row asks for a readable picture instead of an exact text.
        if (artUrl == QVariant(QStringLiteral("generated")))
            QVERIFY2(!generatedPicture(metadata.value("mpris:artUrl")).isNull(), qPrintable(metadata.value("mpris:artUrl").toString()));
        else
            QCOMPARE(metadata.value("mpris:artUrl"), artUrl);
    }

    // An item without a usable artwork address shows what the app draws for it: its
    // gradient with its kind's glyph, made once per look and named by the look alone.
    void anItemWithoutArtworkShowsItsDrawnPicture()
    {
        // Unlike mprisItem, this sets the art seed. The title equals the id, which lets the loop
        // below recognise each item once it is published.
        const auto item = [](const QString &id, MediaKind kind, qint64 seed) {
            return MediaItem(MediaItem::Fields{
                .id = id, .title = id, .kind = kind, .artSeed = seed,
                .source = MediaSource(QUrl(QStringLiteral("http://media.test/") + id), std::nullopt, 60s)});
        };
        // The first id would lead out of the folder if it were used in a file name.
        // generatedPicture accepts only files directly in the art folder, so such a use would show
        // up here.
        startWith({item(QStringLiteral("../../a"), MediaKind::song, 3), item(QStringLiteral("b"), MediaKind::song, 11),
                   item(QStringLiteral("c"), MediaKind::song, 4), item(QStringLiteral("d"), MediaKind::movie, 3)});
        playAll();
        QStringList urls;
        for (int i = 0; i < m_items.size(); ++i) {
            if (i > 0) {
                // The step to the next item finishes later, so the title is awaited before the
                // picture's address is read; otherwise it could still be the previous item's.
                m_controller->next();
                QTRY_COMPARE(get(kPlayer, "Metadata").toMap().value("xesam:title"), QVariant(m_items.at(i).title()));
            }
            const QVariant url = get(kPlayer, "Metadata").toMap().value("mpris:artUrl");
            const QImage picture = generatedPicture(url);
            QVERIFY2(!picture.isNull(), qPrintable(url.toString()));
            // The seed's gradient starts in the top corner.
            const QRgb expected = ArtPalette::gradientFor(m_items.at(i).artSeed(), true).from;
            // Read one pixel in from the edge, where the gradient may have moved slightly from its
            // first colour; a difference of up to 8 in red and blue is accepted.
            const QColor corner = picture.pixelColor(1, 1);
            QVERIFY2(qAbs(corner.red() - qRed(expected)) <= 8 && qAbs(corner.blue() - qBlue(expected)) <= 8,
                     qPrintable(corner.name()));
            urls << url.toString();
        }
        // Seeds 3 and 11 look alike: one picture; another seed, or a film, another.
        QCOMPARE(urls.at(0), urls.at(1));
        // Four items give three addresses: song with 3 or 11, song with 4, and film with 3. The
        // kind is therefore part of the look, since the film shares its seed with the first song.
        QCOMPARE(QSet<QString>(urls.cbegin(), urls.cend()).size(), 3);
    }

    // The name beside the title: who made a song, an episode's series, nobody for a
    // film (its screen subtitle names a kind and a length).
    void artistNamesWhoMadeIt_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<QVariant>("artist"); // invalid: none
        QTest::newRow("song") << "a" << MediaKind::song << QVariant(QStringList{QStringLiteral("Artist of a")});
        QTest::newRow("film") << "mv1" << MediaKind::movie << QVariant();
        // The expected name is the series title from the sample catalogue. The item's own subtitle
        // would have given "Artist of sr1-s1e1".
        QTest::newRow("episode") << "sr1-s1e1" << MediaKind::series << QVariant(QStringList{QStringLiteral("Neon Tide")});
    }
    void artistNamesWhoMadeIt()
    {
        QFETCH(QString, id);
        QFETCH(MediaKind, kind);
        QFETCH(QVariant, artist);
        // Has to be in place before the item is published and stay until the metadata is read,
        // because the name of the episode's series comes from it.
        test::ScopedSampleCatalogue sample;
        startWith({mprisItem(id, kind)});
        playAll();
        const QVariantMap metadata = get(kPlayer, "Metadata").toMap();
        QCOMPARE(metadata.value("xesam:title"), QVariant(QStringLiteral("Title of ") + id));
        QCOMPARE(unwrapped(metadata.value("xesam:artist")), artist);
    }

    // Volume, rate, repeat and shuffle read as the player has them, follow it, and
    // set it from the desktop.
    void playerSettingsBothWays()
    {
        BusObserver observer(*m_observerBus);
        startWith({mprisItem("a"), mprisItem("b"), mprisItem("c")});
        playAll();
        QCOMPARE(get(kPlayer, "MinimumRate"), QVariant(PlaybackController::slowestSpeed));
        QCOMPARE(get(kPlayer, "MaximumRate"), QVariant(PlaybackController::fastestSpeed));
        QCOMPARE(get(kPlayer, "Volume"), QVariant(m_controller->volume()));
        QCOMPARE(get(kPlayer, "LoopStatus"), QVariant(QStringLiteral("None")));
        QCOMPARE(get(kPlayer, "Shuffle"), QVariant(false));

        // Drops what the start announced, so that the checks below see only the three changes that
        // follow.
        observer.changes.clear();
        m_controller->setVolume(0.4);
        m_controller->setRepeatMode(RepeatMode::all);
        m_controller->setShuffle(true);
        // Shuffle was set last, and the bus keeps the order of one sender's signals. Once it has
        // arrived the other two must be there, so they need no wait of their own. Comparing whole
        // maps also shows that each change came in a signal by itself.
        QTRY_VERIFY(observer.changes.contains(QVariantMap{{"Shuffle", true}}));
        QVERIFY(observer.changes.contains(QVariantMap{{"Volume", 0.4}}));
        QVERIFY(observer.changes.contains(QVariantMap{{"LoopStatus", QStringLiteral("Playlist")}}));

        // An empty answer from set means that the call succeeded. The reply comes after the player
        // has handled it, so the controller can be checked at once.
        QCOMPARE(set("Volume", 0.75), QString());
        QCOMPARE(m_controller->volume(), 0.75);
        QCOMPARE(set("LoopStatus", QStringLiteral("Track")), QString());
        QCOMPARE(m_controller->queue().repeatMode(), RepeatMode::one);
        QCOMPARE(set("LoopStatus", QStringLiteral("Sometimes")), QString()); // not a mode: ignored
        QCOMPARE(m_controller->queue().repeatMode(), RepeatMode::one);
        QCOMPARE(set("Shuffle", false), QString());
        QVERIFY(!m_controller->queue().shuffleEnabled());
        // Checked against the controller's speed and not against the property, so it shows that
        // the request reached the player.
        QCOMPARE(set("Rate", 1.5), QString());
        QCOMPARE(m_controller->speed(), 1.5);
        QCOMPARE(set("Rate", 8.0), QString()); // clamped to the fastest
        QCOMPARE(m_controller->speed(), PlaybackController::fastestSpeed);
        QCOMPARE(get(kPlayer, "Volume"), QVariant(0.75));
        QCOMPARE(get(kPlayer, "LoopStatus"), QVariant(QStringLiteral("Track")));
    }

    // After a restart the item the player restored is on the desktop, paused, before
    // anything plays.
    void aRestoredItemIsShownPaused()
    {
        startWith({mprisItem("a"), mprisItem("b")});
        // Connects the first controller to the store before it plays, so that its queue is saved
        // under p1, the same key the second controller reads.
        m_controller->restoreQueue(QueueStore(m_env->stores.preferences), QStringLiteral("p1"));
        playAll();
        // Writes out what is still pending; the next controller can find only what has reached the
        // store.
        m_controller->flushForAppDetach();
        // Only the player goes. m_env stays and with it the preferences, which is what makes this
        // a restart with saved data. The old session also has to release the bus name before a new
        // one can take it.
        m_session.reset();
        m_handler.reset();
        m_controller.reset();

        // The new controller starts without items, so a track shown afterwards can only come from
        // the store. The callback restores it before the handler and the session are created.
        startWith({}, std::make_unique<SimulatedEngine>(), [this](PlaybackController &controller) {
            controller.restoreQueue(QueueStore(m_env->stores.preferences), QStringLiteral("p1"));
        });
        // Restoring opens no playback session, yet the desktop sees Paused and not Stopped.
        QVERIFY(!m_controller->sessionOpen().value());
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Paused")));
        QVERIFY(get(kPlayer, "Metadata").toMap().value("mpris:trackid").value<QDBusObjectPath>().path().endsWith("/track/a"));
    }

    // What a desktop widget shows, read by playerctl.
    void playerctlReadsTheNowPlayingEntry()
    {
        startWith({mprisItem("a")});
        playAll();
        // Length is printed in microseconds, so 180 s reads 180000000.
        QCOMPARE(playerctl({"metadata", "--format", "{{title}}|{{artist}}|{{mpris:length}}|{{status}}"}),
                 QStringLiteral("Title of a|Artist of a|180000000|Playing"));
    }

    void transportCommands_data()
    {
        QTest::addColumn<bool>("playingBefore");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("playingAfter");
        QTest::newRow("play-pause while playing") << true << "play-pause" << false;
        QTest::newRow("play-pause while paused") << false << "play-pause" << true;
        // The plain play and pause rows must leave a player alone that is already in the wanted
        // state; only play-pause depends on what it was before.
        QTest::newRow("play while playing") << true << "play" << true;
        QTest::newRow("play while paused") << false << "play" << true;
        QTest::newRow("pause while playing") << true << "pause" << false;
        QTest::newRow("pause while paused") << false << "pause" << false;
    }
    void transportCommands()
    {
        QFETCH(bool, playingBefore);
        QFETCH(QString, command);
        QFETCH(bool, playingAfter);
        startWith({mprisItem("a")});
        playAll();
        // playAll leaves the player playing, so one toggle gives the paused starting point.
        if (!playingBefore)
            m_controller->toggle();
        playerctl({command});
        QCOMPARE(m_controller->isPlaying(), playingAfter);
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(playingAfter ? QStringLiteral("Playing") : QStringLiteral("Paused")));
    }

    // SetPosition is a fraction of the known duration, of the published track only;
    // Seek moves relative to where the player is.
    void positionCommands_data()
    {
        QTest::addColumn<qint64>("lengthSeconds");
        QTest::addColumn<QString>("trackId"); // empty: the published one, through playerctl
        QTest::addColumn<QString>("command");
        QTest::addColumn<qint64>("expectedSeconds");
        QTest::newRow("to 90 s of 180 s") << qint64(180) << QString() << "90" << qint64(90);
        QTest::newRow("duration not known") << qint64(0) << QString() << "90" << qint64(0);
        // The three kinds of answer are told apart by the start at 10 s: a request that is ignored
        // stays at 10, as here and beyond the end, and relative steps count from it, 10 + 30 = 40
        // and 10 - 30 clamped to 0.
        QTest::newRow("another track") << qint64(180) << "/zelvanta/track/other" << "90" << qint64(10);
        QTest::newRow("beyond the end") << qint64(180) << QString() << "200" << qint64(10);
        QTest::newRow("forward by 30 s") << qint64(180) << QString() << "30+" << qint64(40);
        QTest::newRow("back by 30 s, clamped") << qint64(180) << QString() << "30-" << qint64(0);
    }
    void positionCommands()
    {
        QFETCH(qint64, lengthSeconds);
        QFETCH(QString, trackId);
        QFETCH(QString, command);
        QFETCH(qint64, expectedSeconds);
        startWith({mprisItem("a", MediaKind::song, std::chrono::seconds(lengthSeconds))});
        playAll();
        // Paused first, so that the position cannot run on between the seek and the comparison.
        m_controller->toggle();
        test::runTask(m_controller->engine().seek(10s));
        if (trackId.isEmpty()) {
            playerctl({"position", command});
        } else {
            // playerctl fills in the published track id by itself, so a request for another track
            // has to be made by hand.
            QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPlayer, QStringLiteral("SetPosition"));
            // The table holds seconds and SetPosition takes microseconds: 90 becomes 90,000,000. A
            // request for the wrong track still gets a normal reply; it just moves nothing.
            call << QVariant::fromValue(QDBusObjectPath(trackId)) << qlonglong(command.toLongLong() * 1'000'000);
            QVERIFY(callOnBus(call).type() == QDBusMessage::ReplyMessage);
        }
        QTRY_COMPARE(m_controller->position(), Duration(std::chrono::seconds(expectedSeconds)));
    }

    // Next and previous step the queue for songs and the series for episodes.
    void stepping_data()
    {
        QTest::addColumn<bool>("episodes");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("next song") << false << "next" << "c";
        QTest::newRow("previous song") << false << "previous" << "a";
        QTest::newRow("next episode") << true << "next" << "sr1-s1e3";
        QTest::newRow("previous episode") << true << "previous" << "sr1-s1e1";
    }
    void stepping()
    {
        QFETCH(bool, episodes);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        if (episodes) {
            const SeriesDetail &series = *demoSeriesDetails().constFind(QStringLiteral("sr1"));
            // Must come before the episode is played, as stepping finds the neighbouring episodes
            // through the registered series. init removes it again for the next test.
            registerLiveSeries(series); // as the service sent it
            startWith({mprisItem("x")});
            // Season and episode count from 0, so (0, 1) is the second episode of the first
            // season, sr1-s1e2. The queue's own item x must not be what next and previous lead to.
            test::runTask(m_controller->play(episodeMediaItem(EpisodeLocation{series, 0, 1})));
        } else {
            startWith({mprisItem("a"), mprisItem("b"), mprisItem("c")});
            playAll();
            // Moves to b, the middle of three, so that both directions have a song to go to.
            m_controller->next();
        }
        QCOMPARE(m_controller->queue().current().id(), episodes ? QStringLiteral("sr1-s1e2") : QStringLiteral("b"));
        playerctl({command});
        // playerctl can be done before the new item has been loaded and started, so the outcome is
        // awaited.
        QTRY_COMPARE(m_controller->queue().current().id(), expected);
        QTRY_VERIFY(m_controller->isPlaying());
        const QVariantMap metadata = get(kPlayer, "Metadata").toMap();
        // The hyphen is escaped in the track id, so sr1-s1e3 is published as sr1_2ds1e3. Song ids
        // have none and stay as they are.
        QVERIFY(metadata.value("mpris:trackid").value<QDBusObjectPath>().path().endsWith(
            QStringLiteral("/track/") + QString(expected).replace("-", "_2d")));
    }

    // Status and rate changes are announced; the position never is, only its jumps
    // through Seeked.
    void changesAreAnnounced()
    {
        BusObserver observer(*m_observerBus);
        startWith({mprisItem("a"), mprisItem("b")});
        playAll();
        QTRY_VERIFY(observer.changedNames().contains("Metadata"));
        QTRY_VERIFY(observer.changedNames().contains("PlaybackStatus"));
        // A call answered after every signal sent before it: nothing of the start is
        // still on its way when the record is cleared.
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Playing")));

        observer.changes.clear();
        m_controller->toggle();
        // Exactly one signal with exactly one property: pausing must not announce metadata or
        // other unchanged values again.
        QTRY_COMPARE(observer.changes.size(), 1);
        QCOMPARE(observer.changes.constFirst(), (QVariantMap{{"PlaybackStatus", QStringLiteral("Paused")}}));
        m_controller->toggle();
        m_controller->setSpeed(1.5);
        QTRY_VERIFY(observer.changedNames().contains("Rate"));

        observer.changes.clear();
        m_controller->next();
        m_env->clock.advance(SimulatedEngine::tickInterval); // b starts
        QTRY_VERIFY(observer.changedNames().contains("Metadata"));
        QVERIFY(!observer.changedNames().contains("Position"));
        // Changing to another item puts the position back to the start, and that must not count as
        // a seek.
        QCOMPARE(observer.seeks, QList<qlonglong>());

        // Steady progress is silent; a jump of 3 s is a seek. As above, a call answered
        // first lets every change of b's start arrive before the record is cleared.
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Playing")));
        observer.changes.clear();
        // Four single steps, each an ordinary advance of the position, so that neither a seek nor
        // a property change may follow from them.
        for (int second = 0; second < 4; ++second)
            m_env->clock.advance(1s);
        const Duration jumpTo = m_controller->position() + 3s;
        // The seek goes to the engine directly and not through the bus, so Seeked has to come from
        // the player's position and not from a D-Bus request.
        test::runTask(m_controller->engine().seek(jumpTo));
        // One signal with the new absolute position, not with the distance moved.
        QTRY_COMPARE(observer.seeks, QList<qlonglong>{qlonglong(jumpTo.count())});
        QCOMPARE(observer.changes, QList<QVariantMap>());
    }

    void stopClosesTheSession()
    {
        BusObserver observer(*m_observerBus);
        startWith({mprisItem("a")});
        playAll();
        playerctl({"stop"});
        // Stopping goes further than pausing: the playback session itself is closed, which is why
        // the status becomes Stopped and not Paused.
        QVERIFY(!m_controller->sessionOpen().value());
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Stopped")));
        QTRY_VERIFY(observer.changes.contains(QVariantMap{{"PlaybackStatus", QStringLiteral("Stopped")}}));
        // Ticks after the end publish nothing.
        observer.changes.clear();
        // The clock could still drive leftover timers of the engine. The read that follows is
        // answered after any signal they caused, so the empty record can be relied on.
        m_env->clock.advance(2s);
        QCOMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Stopped")));
        QCOMPARE(observer.changes, QList<QVariantMap>());
    }

    // No other program may make the player load an address.
    void openUriIsNotOffered()
    {
        startWith({mprisItem("a")});
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPlayer, QStringLiteral("OpenUri"));
        call << QStringLiteral("https://media.test/x.mp4");
        const QDBusMessage reply = callOnBus(call);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        // UnknownMethod shows that the method does not exist on the interface, as opposed to being
        // there and refusing the address.
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }

    // A second player under the same name is refused with the reason.
    void takenNameIsRefused()
    {
        startWith({mprisItem("a")});
        ZelvantaAudioHandler handler(*m_controller);
        // A separate connection is needed: the bus sees the first one as the owner of the name
        // already, so asking again on it would not be a conflict.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        {
            // The inner block destroys this session before its connection is closed below.
            MprisMediaSession second({QStringLiteral("Zelvanta"), QString()}, handler, other);
            QVERIFY_THROWS_EXCEPTION(AppException, second.registerOnBus());
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }

    // Desktop player applets bring the program's window to the front.
    void raiseBringsTheWindowToTheFront()
    {
        startWith({mprisItem("a")});
        // A second active window makes sure that the test window really has to come forward, from
        // minimized and from behind.
        QWidget other;
        m_window.showMinimized();
        other.show();
        QApplication::setActiveWindow(&other);
        const QDBusMessage reply = callOnBus(QDBusMessage::createMethodCall(kService, kPath, kRoot, QStringLiteral("Raise")));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // The window system activates windows in its own time, after the reply, so the result is
        // awaited.
        QTRY_COMPARE(QApplication::activeWindow(), &m_window);
        QVERIFY(!m_window.isMinimized());
        // The window belongs to the test object and is shared by all tests, so it must not stay on
        // screen.
        m_window.hide();
    }

    // The desktop hears of a new item at once, before it plays, and again only when the
    // length libmpv found differs from the catalogue's; loading moves no position it
    // hears of as a seek.
    void metadataComesAtOnceAndFollowsTheLength()
    {
        BusObserver observer(*m_observerBus);
        // Both items play the same generated file of about 3 s, while mpvItem gives the catalogue
        // length as 180 s, so the length has to be corrected once for each.
        startWithMpv({mpvItem("a", m_media.audioFile()), mpvItem("b", m_media.audioFile())});
        // Collects the metadata announced for one item, in order. Signals without metadata and
        // those of the other item are skipped; the id is matched at the end of the track path.
        const auto metadataSignals = [&observer](const QString &id) {
            QList<QVariantMap> announced;
            for (const QVariantMap &change : std::as_const(observer.changes)) {
                if (!change.contains("Metadata"))
                    continue;
                const QVariantMap metadata = unwrapped(change.value("Metadata")).toMap();
                if (metadata.value("mpris:trackid").value<QDBusObjectPath>().path().endsWith("/track/" + id))
                    announced << metadata;
            }
            return announced;
        };
        startPlaying();
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")}) {
            if (id == u"b")
                m_controller->next();
            QTRY_VERIFY(!metadataSignals(id).isEmpty());
            // The first announcement already carries the full description, before libmpv has
            // loaded anything.
            QCOMPARE(metadataSignals(id).constFirst().value("xesam:title"), QVariant(QStringLiteral("Title of ") + id));
            // libmpv works in real time, so this waits until the right item is current, its real
            // length is known and it has played for more than half a second. By then a corrected
            // length has been announced.
            QTRY_VERIFY_WITH_TIMEOUT(m_controller->queue().current().id() == id
                                         && std::chrono::abs(m_controller->duration() - 3s) < 100ms
                                         && m_controller->position() > 500ms,
                                     30'000);
            QTRY_COMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Playing")));
            const QList<QVariantMap> announced = metadataSignals(id);
            // At most two: one when the item is asked for and one when its length turns out to
            // differ.
            QVERIFY(announced.size() <= 2);
            // The last announcement must hold the file's length, within 100,000 microseconds of
            // 3,000,000, and no longer the catalogue's 180,000,000.
            QVERIFY(std::abs(announced.constLast().value("mpris:length").toLongLong() - 3'000'000) < 100'000);
        }
        QCOMPARE(observer.seeks, QList<qlonglong>());
    }

    // An item that cannot load is never shown playing; once the player gives up the
    // desktop shows it paused.
    void statusWhileALoadFails()
    {
        BusObserver observer(*m_observerBus);
        startWithMpv({mpvItem("broken", m_media.truncatedFile())});
        startPlaying();
        // Each failure of the real player arms a reload on the clock: once it is armed,
        // let its wait pass, until the reloads are spent and the error is held.
        const auto retryArmed = [this] {
            // A timer due within the retry delay is taken as the sign that a reload has been
            // armed.
            return m_env->clock.activeTimersDueWithin(PlaybackErrorCoordinator::retryDelay) > 0;
        };
        // The 60 steps are an upper bound, so that the test ends with a failure below if the error
        // is never held.
        for (int step = 0; step < 60 && !m_controller->errorMessage(); ++step) {
            // Loading fails in real time while the retry waits on the fake clock, so the two take
            // turns. Advancing before the timer is armed would pass the time without setting off
            // the reload.
            QTRY_VERIFY_WITH_TIMEOUT(m_controller->errorMessage() || retryArmed(), 30'000);
            m_env->clock.advance(PlaybackErrorCoordinator::retryDelay);
        }
        QVERIFY(m_controller->errorMessage().has_value());
        QTRY_COMPARE(get(kPlayer, "PlaybackStatus"), QVariant(QStringLiteral("Paused")));
        QStringList statuses;
        for (const QVariantMap &change : std::as_const(observer.changes)) {
            if (change.contains("PlaybackStatus"))
                statuses << change.value("PlaybackStatus").toString();
        }
        // Looks through the whole record and not just the final status, so a brief Playing between
        // two attempts would be noticed too.
        QVERIFY2(!statuses.contains("Playing"), qPrintable(statuses.join(", ")));
        QVERIFY(get(kPlayer, "Metadata").toMap().value("mpris:trackid").value<QDBusObjectPath>().path().endsWith("/broken"));
        // Announced when it was asked for, not when it gave up; no seek either.
        QVERIFY(!observer.changes.isEmpty());
        QVERIFY(observer.changes.constFirst().contains("Metadata"));
        QCOMPARE(observer.seeks, QList<qlonglong>());
    }

private:
    // An item on a generated file whose catalogue length (180 s) is not the file's.
    static MediaItem mpvItem(const QString &id, const QString &path)
    {
        return MediaItem(MediaItem::Fields{
            .id = id,
            .title = QStringLiteral("Title of ") + id,
            .subtitle = QStringLiteral("Artist of ") + id,
            .kind = MediaKind::song,
            .source = MediaSource(QUrl::fromLocalFile(path), std::nullopt, 180s),
        });
    }
    // Builds the player and puts it on the bus. An earlier session has to be gone before this is
    // called again in the same test, because it would still own the service name. The callback
    // runs while only the controller exists, for state that must be there when the session is
    // published.
    void startWith(const QList<MediaItem> &items,
                   std::unique_ptr<PlaybackEngine> engine = std::make_unique<SimulatedEngine>(),
                   const std::function<void(PlaybackController &)> &beforeTheSession = {})
    {
        m_items = items;
        m_controller = std::make_unique<PlaybackController>(
            PlaybackController::Setup{.engine = std::move(engine), .initialItems = items});
        if (beforeTheSession)
            beforeTheSession(*m_controller);
        m_handler = std::make_unique<ZelvantaAudioHandler>(*m_controller);
        m_session = std::make_unique<MprisMediaSession>(
            MprisMediaSession::Identity{QStringLiteral("Zelvanta"), QStringLiteral("dev.zelvanta.zelvanta")},
            *m_handler);
        m_session->setRaise([this] { bringToFront(m_window); });
        // Takes the service name and throws an AppException if another player has it. Only then
        // does the handler publish its state to the session.
        m_session->registerOnBus();
        m_handler->publishTo(*m_session);
    }
    void startWithMpv(const QList<MediaItem> &items)
    {
        startWith(items, std::make_unique<MpvEngine>(test::headlessMpvOptions()));
    }
    void startPlaying()
    {
        // Needs at least one item in m_items, as constFirst has no answer for an empty list. The
        // request is begun for the first item and handed to playAll, which runs to its end here.
        const PlayRequest request = m_controller->beginPlayRequest(m_items.constFirst());
        test::runTask(m_controller->playAll(m_items, request));
    }
    // Started, and the simulated engine has reported its first progress.
    void playAll()
    {
        startPlaying();
        m_env->clock.advance(SimulatedEngine::tickInterval);
    }
    // Calls from another connection, serving our own calls while it waits.
    QDBusMessage callOnBus(const QDBusMessage &call)
    {
        // The service answering the call lives in this same process, so a blocking call would wait
        // for itself. The asynchronous one leaves the event loop free to answer it.
        QDBusPendingCallWatcher watcher(m_observerBus->asyncCall(call));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        // The reply may be there already, in which case there is nothing to wait for. After 10 s
        // without one the result is an empty message, whose type is neither a reply nor an error.
        if (!watcher.isFinished() && !finished.wait(10'000))
            return {};
        return watcher.reply();
    }
    QVariant get(const QString &interface, const QString &property)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
        call << interface << property;
        const QDBusMessage reply = callOnBus(call);
        // An error comes back as text, so a failed read appears with its reason in the comparison
        // of the calling test.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return QVariant(QStringLiteral("error: ") + reply.errorMessage());
        return unwrapped(reply.arguments().value(0));
    }
    // Sets a Player property as another program would; the error text, or empty.
    QString set(const QString &property, const QVariant &value)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Set"));
        // Set expects its third argument as a D-Bus variant, so the plain value has to be wrapped;
        // sent bare, the call would have another signature.
        call << kPlayer << property << QVariant::fromValue(QDBusVariant(value));
        const QDBusMessage reply = callOnBus(call);
        return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorName() + ": " + reply.errorMessage();
    }
    // playerctl as its own process; our event loop runs meanwhile to answer it.
    QString playerctl(const QStringList &arguments)
    {
        QProcess process;
        // The spy exists before the process starts, so its end cannot be missed. Waiting on the
        // spy runs the event loop, without which the session could not answer playerctl and both
        // would hang.
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("zelvanta")} + arguments);
        if (!finished.wait(20'000))
            qWarning() << "playerctl did not finish";
        // A failure only leaves a warning with what playerctl wrote to its error output; the test
        // itself fails on its own checks afterwards.
        if (process.exitCode() != 0)
            qWarning() << "playerctl" << arguments << "failed:" << process.readAllStandardError();
        // The closing line break is trimmed, so the output can be compared with plain text.
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // A picture the app drew for the desktop: a file in the art folder of the test's
    // cache, named by no item; null when the address is anything else.
    QImage generatedPicture(const QVariant &address) const
    {
        const QUrl url(address.toString());
        const QFileInfo file(url.toLocalFile());
        // Accepts a local file below the cache folder, directly in session-art, whose name is
        // lower-case letters, a hyphen and one digit from 0 to 7. A name like song-3.png fits; one
        // that carried an item's id, such as ../../a, would not.
        if (!url.isLocalFile() || !file.absoluteFilePath().startsWith(QDir(m_cacheHome.path()).absolutePath() + '/')
            || file.dir().dirName() != QLatin1String("session-art")
            || !QRegularExpression(QStringLiteral("^[a-z]+-[0-7]\\.png$")).match(file.fileName()).hasMatch())
            return {};
        // QImage is null when the file is missing or cannot be decoded, so callers need just one
        // check.
        return QImage(file.absoluteFilePath());
    }

    QTemporaryDir m_cacheHome;
    // Declared ahead of the player's parts. Members are destroyed in reverse order, so the
    // session, the handler and the controller would go before the environment even without
    // cleanup.
    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<QDBusConnection> m_observerBus;
    // The items given to the last startWith; startPlaying plays them, and their order is the order
    // of the queue.
    QList<MediaItem> m_items;
    std::unique_ptr<PlaybackController> m_controller;
    std::unique_ptr<ZelvantaAudioHandler> m_handler;
    std::unique_ptr<MprisMediaSession> m_session;
    test::MediaFixtures m_media;
    // The window that Raise brings to the front; it stays hidden in the other tests.
    QWidget m_window;
};

QTEST_MAIN(MprisMediaSessionTest)
#include "tst_mpris_media_session.moc"
