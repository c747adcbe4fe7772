/*
 * Asks for each listed service through its accessor, tears the process services down once, and
 * checks that the objects built are gone and that the next ask builds one that stays. QPointer
 * does the observing, since it turns null when its QObject is destroyed. The services lean on
 * application-wide stores and an API client, so both are set up before the first ask and outlive
 * the last tear-down.
 */
#include "base/NetworkTypeSignal.h"
#include "base/ProcessServices.h"
#include "core/downloads/DownloadStore.h"
#include "core/focus/InputModality.h"
#include "core/network/ApiClient.h"
#include "core/navigation/HistoryService.h"
#include "core/perf/AppReadyTracker.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/settings/SettingsService.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/SyncService.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/controllers/AuthController.h"
#include "features/library/data/PlaylistService.h"
#include "platform/audiosession/AudioSession.h"
#include "platform/transfer/FileDownloader.h"
#include "ScopedPreferences.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <functional>

using namespace zel;
using namespace zel::test;

// The process's services are objects of the owner: its tear-down, which the program
// runs before the application object goes, takes every one of them down (a service
// destroyed after the application is what crashed the program at exit), and the next
// ask builds a fresh one.
class ServicesReleasedTest : public QObject {
    Q_OBJECT
private slots:
    void tearDownTakesEveryServiceObjectDown()
    {
        // Locals go in reverse order: the guard below tears the services down first, then the
        // client goes, then the stores. No service is left holding a client or store that has
        // already gone.
        const ScopedStores stores;
        // Nothing is sent: the services only hold on to the client.
        ApiClient client(QStringLiteral("http://127.0.0.1:9"));
        setAppApiClient(&client);
        const auto release = qScopeGuard([] {
            ProcessServices::tearDown();
            setAppApiClient(nullptr);
        });
        // The accessors return different types, so each is wrapped to return a plain QObject
        // pointer, and one loop can treat them alike. The name is the message shown when a check
        // fails.
        const QList<std::pair<const char *, std::function<QObject *()>>> services{
            {"player", [] { return &demoPlayback(); }},
            {"player overlay", [] { return &demoPlayerOverlay(); }},
            {"settings", [] { return &appSettings(); }},
            {"history", [] { return &appHistory(); }},
            {"sign-in controller", [] { return &demoAuthController(); }},
            {"playlists", [] { return &demoPlaylistService(); }},
            {"profile maturity", [] { return &appActiveProfileCache(); }},
            {"downloads", [] { return &downloadStore(); }},
            {"file downloader", [] { return &appFileDownloader(); }},
            {"artwork cache", [] { return &appArtworkCache(); }},
            {"sync", [] { return &demoSync(); }},
            {"connectivity", [] { return &demoConnectivity(); }},
            {"network type", [] { return &networkTypeSignal(); }},
            {"audio session", [] { return &appAudioSession(); }},
            {"input modality", [] { return &InputModality::instance(); }},
            {"ready tracker", [] { return &appReadyTracker(); }},
        };
        QList<QPointer<QObject>> built;
        // Everything is built before the tear-down, so services that use one another are all alive
        // when it starts.
        for (const auto &[name, ask] : services)
            built.append(ask());

        ProcessServices::tearDown();

        for (qsizetype i = 0; i < services.size(); ++i)
            QVERIFY2(built[i].isNull(), services[i].first);
        for (const auto &[name, ask] : services) {
            // Asked twice: the first ask must build an object and the second must return that same
            // one. Comparing with the address from before the tear-down would prove nothing,
            // because memory can be reused.
            const QPointer<QObject> again = ask();
            QVERIFY2(again && again == ask(), name);
        }
    }
};

QTEST_MAIN(ServicesReleasedTest)
#include "tst_services_released.moc"
