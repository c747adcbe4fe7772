// test-needs: mpv
// A service session over real libmpv and the loopback stand-in of the service: the
// player starts with nothing queued, and a movie played to its end with the radio on
// moves on to the service's own titles. No item of the built-in sample catalogue ever
// enters the queue, and no request names one.
#include "HeadlessMpv.h"
#include "LoopbackApi.h"
#include "MediaFixtures.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/CatalogueMode.h"
#include "core/data/DemoCatalog.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/service/RemotePlaybackService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

constexpr int waitMs = 20000; // generous: the machine may be busy

const QStringList kServiceIds{QStringLiteral("svc-movie-1"), QStringLiteral("svc-movie-2"),
                              QStringLiteral("svc-movie-3")};

MediaItem serviceMovie(const QString &id)
{
    return MediaItem(MediaItem::Fields{.id = id, .title = id, .subtitle = QStringLiteral("Studio"),
                                       .kind = MediaKind::movie, .premiumFlag = false});
}

// The words of a request line: path segments and query keys and values.
QStringList wordsOf(const test::RecordedRequest &request)
{
    static const QRegularExpression separators(QStringLiteral("[/?&=]"));
    return QUrl::fromPercentEncoding(request.target).split(separators, Qt::SkipEmptyParts);
}

}

class ServiceSessionQueueTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!m_media.videoWithSubtitles().isEmpty()); }

    void init()
    {
        setCatalogueMode(CatalogueMode::service);
        m_env = std::make_unique<test::PlaybackEnvironment>();
        // The session's own catalogue, as the app has it, instead of the test's list.
        const PlaybackDefaults sessionDefaults;
        m_env->defaults.catalogById = sessionDefaults.catalogById;
        m_env->defaults.catalogItems = sessionDefaults.catalogItems;
        setMediaItemRegistry(&m_registry);
        m_api = std::make_unique<test::LoopbackApi>();
        m_api->server.setDefault(test::ScriptedResponse::withStatus(404));
        for (const QString &id : kServiceIds)
            serveMovie(id);
        m_service = std::make_unique<RemotePlaybackService>(m_api->client);
    }

    void cleanup()
    {
        m_controller.reset();
        m_queued.clear();
        m_service.reset();
        m_api.reset();
        setMediaItemRegistry(nullptr);
        m_env.reset();
    }

    void aMoviePlayedToItsEndMovesOnToServiceTitlesOnly()
    {
        // What the service has shown so far: the radio draws on these.
        m_registry.registerAll({serviceMovie(kServiceIds.at(1)), serviceMovie(kServiceIds.at(2))});
        makeController();
        QVERIFY(!m_controller->queue().hasCurrent());
        QVERIFY(m_controller->queue().upcoming().isEmpty());

        connect(m_controller.get(), &ChangeNotifier::changed, this, &ServiceSessionQueueTest::recordQueue);
        QVERIFY(m_controller->queue().autoQueueEnabled());

        m_controller->setSpeed(2);
        test::runTask(m_controller->play(serviceMovie(kServiceIds.at(0))));
        QVERIFY(m_controller->isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->queue().current().id(), kServiceIds.at(1), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->isPlaying() && m_controller->position() > 100ms, waitMs);
        recordQueue();

        m_queued.remove(QString()); // the empty start
        QCOMPARE(m_queued, QSet<QString>(kServiceIds.cbegin(), kServiceIds.cend()));
        const QHash<QString, MediaItem> &samples = demoCatalogById();
        QVERIFY(!m_api->server.requests().isEmpty());
        for (const test::RecordedRequest &request : m_api->server.requests()) {
            for (const QString &word : wordsOf(request))
                QVERIFY2(!samples.contains(word), request.target.constData());
        }
        QCOMPARE(m_api->server.count("/media/" + kServiceIds.at(1).toUtf8() + "/playback"), 1);
    }

private:
    // Every id the queue has held: current, upcoming and history.
    void recordQueue()
    {
        const PlaybackQueue &queue = m_controller->queue();
        for (const QList<MediaItem> &part : {QList{queue.current()}, queue.upcoming(), queue.history()})
            for (const MediaItem &item : part)
                m_queued.insert(item.id());
    }

    void serveMovie(const QString &id)
    {
        const QByteArray file = "/" + id.toUtf8() + ".mkv";
        m_api->server.serveFile(file, m_media.videoWithSubtitles());
        m_api->server.route("/media/" + id.toUtf8() + "/playback", [this, file](const test::RecordedRequest &) {
            QUrl url = m_api->server.baseUrl();
            url.setPath(QString::fromUtf8(file));
            url.setQuery(QStringLiteral("sig=1"));
            const QJsonArray variants{QJsonObject{{"url", url.toString()}, {"quality", "hd"}}};
            const QJsonObject data{{"variants", variants},
                                   {"expires_at", m_env->clock.now().addSecs(3600).toString(Qt::ISODate)}};
            return test::ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
        });
    }

    void makeController()
    {
        auto engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()
                                                  + QList<MpvEngine::Option>{{"audio-pitch-correction", "no"}});
        m_controller = std::make_unique<PlaybackController>(
            PlaybackController::Setup{.engine = std::move(engine), .playbackService = m_service.get()});
    }

    test::MediaFixtures m_media;
    MediaItemRegistry m_registry;
    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<test::LoopbackApi> m_api;
    std::unique_ptr<RemotePlaybackService> m_service;
    std::unique_ptr<PlaybackController> m_controller;
    QSet<QString> m_queued;
};

QTEST_MAIN(ServiceSessionQueueTest)
#include "tst_service_session_queue.moc"
