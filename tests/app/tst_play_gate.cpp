// test-needs: mpv
// The play gate and the profile gate in front of it, with the real controller over a
// scripted engine and a loopback playback service: the manifest's variant at its
// clamped resume position, the premium redirect of a guest, the service's refusals as
// toasts, a newer tap silencing an older one, the profile verdicts, a hand-off to VLC,
// and downloads that play offline while their entitlement's grace window lasts; and,
// with real libmpv on a generated clip, an episode advance that the active profile's
// verdict halts.
#include "app/playback/PlayGate.h"
#include "app/playback/ViewerPlaybackGuard.h"
#include "app/playback/ProfileGatedPlayback.h"
#include "app/shell/Toast.h"
#include "base/PendingWaits.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/ActiveProfile.h"
#include "core/data/ViewerChange.h"
#include "core/downloads/DownloadItem.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/handoff/ExternalPlayerHandoff.h"
#include "core/playback/offline/OfflinePlayback.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/queue/QueuePersistenceCoordinator.h"
#include "core/playback/queue/QueueStore.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/settings/SettingsService.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/PendingIntent.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/Profile.h"
#include "features/auth/data/RemoteAuthRepository.h"
#include "features/player/widgets/notices/PlaybackErrorBanner.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "HeadlessMpv.h"
#include "l10n/AppLocalizations.h"
#include "LoopbackApi.h"
#include "MediaFixtures.h"
#include "PlaybackEnvironment.h"
#include "RecordingLauncher.h"
#include "RunTask.h"
#include "ScriptedEngine.h"
#include "TaskProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace zel;
using namespace std::chrono_literals;

namespace {

MediaItem itemOf(const QString &id, MediaKind kind, bool premium = false)
{
    const QUrl own("http://own.test/" + id + ".mp4");
    return MediaItem(MediaItem::Fields{.id = id, .title = id, .kind = kind,
                                       .source = kind == MediaKind::movie ? MediaSource(std::nullopt, own, 120s)
                                                                          : MediaSource(own, std::nullopt, 120s),
                                       .premiumFlag = premium});
}

// Offers one "hd" variant, a resume point of 60 s and an expiry one hour after the given time.
// Callers pass the environment's clock, so the expiry moves with the time the tests set. The same
// body serves songs, which are still expected to load at 0.
QByteArray manifestBody(const QString &id, const QDateTime &now)
{
    const QJsonObject data{{"variants", QJsonArray{QJsonObject{{"url", "http://cdn.test/" + id + "-hd.mp4?sig=1"}, {"quality", "hd"}}}},
                           {"resume_from_ms", 60000},
                           {"expires_at", now.addSecs(3600).toString(Qt::ISODate)}};
    return QJsonDocument(QJsonObject{{"data", data}}).toJson();
}

// The season number is fixed at 1, to agree with the Season(1, ...) these episodes are put in. The
// episode carries no maturity mark of its own.
Episode lateEpisode(const QString &id, int number, const MediaSource &source)
{
    return Episode(Episode::Fields{.id = id, .seasonNumber = 1, .episodeNumber = number, .title = id, .source = source});
}

// The downloads the app's port reads, offline, with the check store in the preferences.
class OfflineTablePort final : public OfflineCopyPort {
public:
    // Read through the lambda at each decision, so a test may fill or change the list after it has
    // created the port.
    QList<DownloadItem> downloads;
    // Borrowed from the environment and passed on unchecked, so a test sets it before the first
    // decision is asked for.
    Clock *clock = nullptr;

    // A new OfflinePlayback is built for each decision. Nothing carries over from one call to the
    // next except the list above and the time of the last premium check, which lives in the
    // preferences.
    QCoro::Task<OfflinePlaybackDecision> offlineDecision(MediaItem item) override
    {
        OfflinePlayback::Setup setup;
        setup.downloads = [this] { return downloads; };
        setup.fileExists = offlineFileExists;
        // This answer alone does not let a premium file play. With online false below, the row
        // with a check 8 days old is still refused, so the stored check time and graceDays decide.
        setup.premiumCheck = []() -> QCoro::Task<bool> { co_return true; };
        setup.checks = std::make_unique<PrefsOfflineEntitlementCheckStore>();
        setup.graceDays = 7;
        setup.online = [] { return false; };
        setup.clock = clock;
        // The resolver lives in this coroutine's frame and has to outlast its own task. That is
        // why the task is awaited here: handing it back unawaited would destroy the resolver while
        // the task could still be using it.
        OfflinePlayback offline(std::move(setup));
        auto deciding = offline.resolve(std::move(item));
        co_return co_await std::move(deciding);
    }
};

}

// Each row gets a new environment, loopback API and service from init(), but no controller. The
// tests build that themselves through makeController(), after they have changed what they need in
// m_env->defaults. The play gate also works through process-wide pointers and hooks, which
// cleanup() takes back after each row.
class PlayGateTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<test::PlaybackEnvironment>();
        m_api = std::make_unique<test::LoopbackApi>();
        m_service = std::make_unique<RemotePlaybackService>(m_api->client);
        m_toasts.clear();
        m_visited.clear();
        // The pending route is shared by the whole process. Without the reset, a route kept by an
        // earlier test could satisfy or spoil the check in the guest test.
        demoPendingIntent().route.reset();
        // The seams are replaced as a whole set. A test that installs its own verdict therefore
        // has to name the toast hook again, or its toasts no longer reach m_toasts.
        setProfileGatedPlaybackSeams({.verdict = {}, .askPlayMethod = {}, .toast = [this](QWidget *, const QString &text) {
            m_toasts << text;
        }});
        // Toasts from the app's presenter land in the same list as those from the profile gate's
        // seam, so an empty m_toasts means neither route said anything. The null handle stands for
        // a toast that was never put on screen.
        setAppToastPresenter([this](QWidget *, const QString &text, std::chrono::milliseconds) -> std::unique_ptr<ToastHandle> {
            m_toasts << text;
            return nullptr;
        });
    }

    void cleanup()
    {
        // The installed hooks capture this test object and write to its lists, so they are taken
        // back before anything else is torn down.
        setProfileGatedPlaybackSeams({});
        setAppToastPresenter({});
        // These globals hold plain pointers to the controller and the overlay. They are cleared
        // while both still exist, so nothing can reach a destroyed object through them.
        setDemoPlayback(nullptr);
        setDemoPlayerOverlay(nullptr);
        // Torn down from user to used: the overlay points to the controller, the controller to the
        // service, and the service to the API's client. Another order would leave one of them with
        // a dangling pointer or reference for a while.
        m_overlay.reset();
        m_controller.reset();
        m_service.reset();
        m_api.reset();
        m_env.reset();
    }

    void aMoviePlaysItsVariantAtTheClampedResume()
    {
        makeController();
        serveManifest("movie-1");
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {itemOf("movie-1", MediaKind::movie)}}, services()));
        // Log entries read "load <path> <start in ms>", with the host and the query left out. The
        // "-hd" shows that the manifest's variant was loaded and not the item's own address. The
        // resume point of 60000 ms lies inside the 120 s length, so it comes through unchanged.
        QCOMPARE(m_engine->calls.filter("load "), QStringList{"load /movie-1-hd.mp4 60000"});
        QCOMPARE(m_api->server.count("/media/movie-1/playback"), 1); // the controller asked nothing more
        QVERIFY(m_controller->currentManifest().has_value());
        QVERIFY(!m_controller->pendingItem());
    }

    // Signing out, or switching to another profile, ends the viewer's playback session,
    // members-only or free: nothing stays queued for the next viewer to resume, and the
    // full player closes.
    void anotherViewerEndsThePlaybackSession_data()
    {
        QTest::addColumn<bool>("premium");
        QTest::addColumn<bool>("switchProfile");
        QTest::newRow("members-only, sign-out") << true << false;
        QTest::newRow("free, sign-out") << false << false;
        QTest::newRow("free, profile switch") << false << true;
    }
    void anotherViewerEndsThePlaybackSession()
    {
        QFETCH(bool, premium);
        QFETCH(bool, switchProfile);
        // Captured by reference, so the sign-out branch can end the membership later, and the
        // check installed before the controller was built sees the change.
        bool member = true;
        m_env->defaults.premiumCheck = [&member] { return member; };
        makeController();
        DemoAuthRepository auth;
        test::runTask(auth.login(QStringLiteral("sara@example.com"), QStringLiteral("pw")));
        // Connected only after the sign-in has finished, so the first viewer change it can react
        // to is the sign-out or profile switch under test.
        endPlaybackWithItsViewer(*m_controller, *m_overlay);
        serveManifest("ep-1");
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {itemOf("ep-1", MediaKind::movie, premium)}}, services()));
        // The session has to be open and the player expanded before the viewer changes. Otherwise
        // the closing checks below would hold even if nothing had been ended.
        QTRY_VERIFY(m_controller->sessionOpen().value());
        test::runTask(m_overlay->open());
        QVERIFY(m_overlay->expanded());
        QCOMPARE(m_controller->queue().current().id(), QStringLiteral("ep-1"));

        bool ended = false;
        connect(m_controller.get(), &PlaybackController::viewerSessionEnded, this, [&ended] { ended = true; });
        // The active profile is shared by the whole process. It is put back right after the
        // session has ended and before the remaining checks, because a failing check leaves the
        // function at once.
        const QString profileBefore = activeProfileId().value();
        if (switchProfile) {
            switchActiveProfile(QStringLiteral("p-next"));
        } else {
            // Membership ends before the sign-out runs, so whatever asks the premium check during
            // the sign-out already gets a no.
            member = false;
            test::runTask(auth.logout(false));
        }
        QTRY_VERIFY(ended);
        activeProfileId().setValue(profileBefore);
        QVERIFY(!m_controller->sessionOpen().value());
        QVERIFY(!m_controller->queue().hasCurrent());
        QVERIFY(!m_overlay->expanded());
        // A toggle is what a mini player or a media key would send. With the queue emptied it must
        // find nothing to start, not even the previous viewer's item.
        m_controller->toggle();
        QVERIFY(!m_controller->isPlaying());
    }

    // A resume asks the active profile again, whoever started the item: the mini player's
    // play, a media key and the desktop's controls all resume through toggle.
    void aResumeIsGatedForTheActiveProfile()
    {
        // Captured by reference, so the verdict can change between two toggles of the same
        // controller without building a new one.
        bool blocked = false;
        m_env->defaults.maturityCheck = [&blocked](const MediaItem &) { return blocked; };
        makeController();
        serveManifest("movie-1");
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {itemOf("movie-1", MediaKind::movie)}}, services()));
        QTRY_VERIFY(m_controller->isPlaying());
        m_controller->toggle();
        QVERIFY(!m_controller->isPlaying());

        // The profile is blocked only after the item has been started and paused under an allowing
        // verdict, so the refusal below can come only from the resume.
        blocked = true;
        QSignalSpy refusals(m_controller.get(), &PlaybackController::profileGateRefused);
        m_controller->toggle();
        // Compared without waiting: toggle() has already reported the refusal when it returns.
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals.at(0).at(0).toString(), m_env->defaults.localizations().profileContentBlockedToast.toString());
        QVERIFY(!m_controller->isPlaying());

        blocked = false;
        m_controller->toggle();
        QVERIFY(m_controller->isPlaying());
    }

    void aGuestsPremiumTapGoesToSignIn()
    {
        // No premium here, and services() sets no auth, so the tap ends at sign-in. The download
        // test passes a signed-in AuthController, and there the same lack of premium leads to
        // "/premium" instead.
        m_env->defaults.premiumCheck = [] { return false; };
        makeController();
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {itemOf("movie-1", MediaKind::movie, true)}}, services()));
        QCOMPARE(m_visited, QStringList{"/auth"});
        // The route kept for after the sign-in equals the location that services() reports as
        // current, so the guest can come back to the page of the tap.
        QCOMPARE(demoPendingIntent().route, std::optional<QString>("/movie/movie-1"));
        // The redirect is decided before the service is asked. Not one request of any kind may
        // have gone out.
        QCOMPARE(m_api->server.requests().size(), 0);
        QVERIFY(!m_controller->pendingItem());
    }

    void refusalsEndTheRequestWithAToast_data()
    {
        // The first column is the code in the service's refusal, the second the navigation
        // expected from it. An empty list means the viewer stays on the page.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("visited");
        QTest::newRow("stream limit") << "STREAM_LIMIT_EXCEEDED" << QStringList();
        QTest::newRow("age") << "AGE_RESTRICTED" << QStringList();
        // Premium that ended is said, and premium is offered.
        QTest::newRow("premium") << "PREMIUM_REQUIRED" << QStringList{"/premium"};
    }

    void refusalsEndTheRequestWithAToast()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, visited);
        // Qt Test calls the _data function before init(), when this row's environment does not
        // exist yet. The translated texts are therefore looked up here and not in the data rows.
        const QHash<QString, QString> toasts{{"STREAM_LIMIT_EXCEEDED", texts().playbackGateStreamLimitToast},
                                             {"AGE_RESTRICTED", texts().profileContentBlockedToast},
                                             {"PREMIUM_REQUIRED", texts().playbackErrorPremiumTitle}};
        const QString toast = toasts.value(code);
        makeController();
        m_api->server.route("/media/movie-1/playback", [code](const test::RecordedRequest &) {
            // The status is 403 in all the rows, so only the code in the body can tell the cases
            // apart.
            return test::ScriptedResponse::withStatus(403, QJsonDocument(QJsonObject{{"code", code}}).toJson());
        });
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {itemOf("movie-1", MediaKind::movie)}}, services()));
        QCOMPARE(m_toasts, QStringList{toast});
        QCOMPARE(m_visited, visited);
        QVERIFY(!m_controller->pendingItem());
        QVERIFY(m_engine->calls.filter("load ").isEmpty());
    }

    void aSongTappedMidResolveSilencesTheMovie()
    {
        makeController();
        // The movie's answer is held back by 150 ms, which leaves room for the song's whole
        // request to run while the movie is still being resolved.
        m_api->server.route("/media/movie-1/playback", [this](const test::RecordedRequest &) {
            auto response = test::ScriptedResponse::json(manifestBody("movie-1", m_env->clock.now()));
            response.delayMs = 150;
            return response;
        });
        serveManifest("song-1");
        test::TaskProbe movie(playGated(&m_context, PlayGateRequest{.items = {itemOf("movie-1", MediaKind::movie)}}, services()));
        // The song may be tapped only once the movie's request has reached the server. Tapped
        // earlier, it would replace a request that had not yet begun to resolve, which is a
        // different case.
        QTRY_COMPARE(m_api->server.count("/media/movie-1/playback"), 1);
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {itemOf("song-1", MediaKind::song)}}, services()));
        m_env->clock.advance(150ms); // the movie's manifest comes after the song started
        QTRY_VERIFY(movie.finished());
        // A song starts at zero at once on its own URL, then on the manifest's stream.
        QTRY_COMPARE(m_engine->calls.filter("load "), (QStringList{"load /song-1.mp4 0", "load /song-1-hd.mp4 0"}));
        // The late manifest must neither load the movie nor change the current item, and the
        // replaced request ends without a toast, because the viewer has moved on.
        QCOMPARE(m_controller->queue().current().id(), QStringLiteral("song-1"));
        QVERIFY(m_toasts.isEmpty());
    }

    void profileVerdictsEndWithTheirToasts_data()
    {
        QTest::addColumn<ProfileGateVerdict>("verdict");
        QTest::newRow("blocked") << ProfileGateVerdict::blocked;
        QTest::newRow("unverified") << ProfileGateVerdict::unverified;
    }

    void profileVerdictsEndWithTheirToasts()
    {
        QFETCH(ProfileGateVerdict, verdict);
        const QString toast = verdict == ProfileGateVerdict::blocked ? texts().profileContentBlockedToast
                                                                     : texts().profileGateUnverifiedToast;
        makeController();
        // The verdict is fixed, so the real profile check plays no part in this test. The toast
        // hook is repeated because this call replaces the set that init() installed.
        setProfileGatedPlaybackSeams({.verdict = [verdict](MediaItem) -> QCoro::Task<ProfileGateVerdict> { co_return verdict; },
                                      .askPlayMethod = {},
                                      .toast = [this](QWidget *, const QString &text) { m_toasts << text; }});
        test::runTask(playGatedForProfile(&m_context, {itemOf("song-1", MediaKind::song)}, {.playback = m_controller.get()}));
        QCOMPARE(m_toasts, QStringList{toast});
        QVERIFY(!m_controller->pendingItem());
        QVERIFY(m_engine->calls.filter("load ").isEmpty());
    }

    // With VLC as the play method only the tapped movie goes to VLC, under an address
    // the service minted for it; the built-in player neither opens nor queues the rest.
    void anExternalPlayerGetsOnlyTheStartMovie()
    {
        makeController();
        // The method is set up front, so the gate has its choice without the askPlayMethod hook,
        // which stays empty below.
        m_env->settings.setPlayMethod(PlayMethod::vlc);
        test::RecordingLauncher launcher;
        // This opener always reports failure, so a start can succeed only through the recording
        // launcher.
        const ExternalUrlOpener noBrowser = [](const QString &) -> QCoro::Task<bool> { co_return false; };
        ExternalPlayerHandoff handoff(ExternalPlayerHandoff::PlaybackServiceHooks{[] { return true; }, [] {}},
                                      IoVlcDispatcher(noBrowser, launcher, {}), ExternalPlayerAppDispatcher(noBrowser),
                                      [this]() -> ApiClient & { return m_api->client; });
        setExternalPlayerHandoff(&handoff);
        // The global points to a local object. The guard is declared after it and so runs first,
        // also when a failing check returns early.
        const auto restore = qScopeGuard([] { setExternalPlayerHandoff(nullptr); });
        m_api->server.route("/media/movie-1/external-playback-url", [](const test::RecordedRequest &) {
            return test::ScriptedResponse::json("{\"url\":\"https://cdn.test/movie-1.mp4?sig=x\"}");
        });
        setProfileGatedPlaybackSeams({.verdict = [](MediaItem) -> QCoro::Task<ProfileGateVerdict> { co_return ProfileGateVerdict::allowed; },
                                      .askPlayMethod = {}, .toast = [this](QWidget *, const QString &text) { m_toasts << text; }});
        test::runTask(playGatedForProfile(&m_context, {itemOf("movie-1", MediaKind::movie), itemOf("movie-2", MediaKind::movie)},
                                          {.playback = m_controller.get()}));
        // One start with one address: movie-2 is not handed over, although it was in the tapped
        // list.
        QCOMPARE(launcher.started, (QList<QStringList>{{"/opt/bin/vlc", "https://cdn.test/movie-1.mp4?sig=x"}}));
        // The only request is the one that mints the external address. No manifest is asked for,
        // for either movie.
        QCOMPARE(m_api->server.requests().size(), 1);
        QVERIFY(m_engine->calls.filter("load ").isEmpty());
        QVERIFY(m_controller->upcomingQueue().isEmpty());
        QVERIFY(!m_overlay->expanded());
        QVERIFY(!m_controller->pendingItem());
        QVERIFY(m_toasts.isEmpty());
    }

    void twoQuickTapsStartOnePlay()
    {
        makeController();
        // Works as a latch: the verdict for song-1 waits for its change signal, while the verdict
        // for song-2 returns at once. It is declared before the probe, so it outlives the
        // coroutine that waits on it.
        ValueNotifier<int> released;
        setProfileGatedPlaybackSeams({.verdict = [&released](MediaItem item) -> QCoro::Task<ProfileGateVerdict> {
                                          // The first tap's verdict arrives only after the second tap.
                                          if (item.id() == "song-1")
                                              co_await untilSignal(&released, &ChangeNotifier::changed);
                                          co_return ProfileGateVerdict::allowed;
                                      },
                                      .askPlayMethod = {}, .toast = {}});
        // Only started here, not awaited: it stops inside its verdict. Running it to its end at
        // this point would hang, since the release comes after the second tap.
        test::TaskProbe first(playGatedForProfile(&m_context, {itemOf("song-1", MediaKind::song)}, {.playback = m_controller.get()}));
        test::runTask(playGatedForProfile(&m_context, {itemOf("song-2", MediaKind::song)}, {.playback = m_controller.get()}));
        released.setValue(1);
        QTRY_VERIFY(first.finished());
        // The first tap gets an "allowed" verdict and still must not load, because a newer tap has
        // taken its place. No manifest is routed for song-2, so its own address is what loads.
        QCOMPARE(m_engine->calls.filter("load "), QStringList{"load /song-2.mp4 0"});
    }

    // Play pressed twice before the service answers that too many devices stream: the
    // first press opened the player, the second takes it over, and the refusal closes it
    // with its toast. An earlier item's error goes with
    // the new request: the player opened again shows none.
    void aRefusedPlayClosesThePlayerItOpened()
    {
        makeController();
        // Makes a route handler for the given code. The handler keeps the code by value, since it
        // runs long after this lambda has returned.
        const auto refusing = [](const QString &code) {
            return [code](const test::RecordedRequest &) {
                return test::ScriptedResponse::withStatus(403, QJsonDocument(QJsonObject{{"code", code}}).toJson());
            };
        };
        m_api->server.route("/media/movie-0/playback", refusing("AGE_RESTRICTED"));
        // Played directly on the controller and not through the gate, so that the refusal stays
        // there as an error. This is the older error which the next request has to clear.
        test::runTask(m_controller->play(itemOf("movie-0", MediaKind::movie)));
        QVERIFY(m_controller->errorMessage());
        m_api->server.route("/media/movie-1/playback", refusing("STREAM_LIMIT_EXCEEDED"));
        // A real player widget over the same controller and overlay state, shown so that the
        // visibility of its banner can be checked at the end.
        PlayerOverlay player(m_controller.get(), m_overlay.get());
        player.resize(640, 360);
        player.show();
        auto *banner = player.findChild<PlaybackErrorBanner *>();
        QVERIFY(banner);

        const MediaItem movie = itemOf("movie-1", MediaKind::movie);
        // The first press opens the player at once, before any answer from the service, and its
        // result is dropped here.
        PendingPlay::begin(*m_controller, *m_overlay, movie, true);
        QVERIFY(m_overlay->expanded());
        // The second press finds the player already open. Passing its PendingPlay to the gate is
        // what lets the refusal close a player that this press did not open itself.
        const PendingPlay second = PendingPlay::begin(*m_controller, *m_overlay, movie, true);
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {movie}, .pendingPlay = second}, services()));
        QCOMPARE(m_toasts, QStringList{texts().playbackGateStreamLimitToast});
        QVERIFY(!m_overlay->expanded());
        QVERIFY(!m_controller->pendingItem());

        test::runTask(m_overlay->open());
        // Checked before the banner, since a child of a hidden widget is never visible and the
        // next line would then prove nothing.
        QVERIFY(player.isVisible());
        QVERIFY(!banner->isVisible());
        QCOMPARE(m_controller->errorMessage(), std::nullopt);
    }

    void aFetchedListPlaysOrClosesThePlayerWithItsNotice()
    {
        makeController();
        const MediaItem album = itemOf("album-1", MediaKind::album);
        // A failed fetch opened the player at once, then closes it with the notice.
        const auto failing = []() -> QCoro::Task<QList<MediaItem>> {
            // The co_return that follows is never reached, but it makes the lambda a coroutine.
            // The exception then travels inside the task, as from a real fetch, and is not thrown
            // at the call itself.
            throw std::runtime_error("service down");
            co_return QList<MediaItem>{};
        };
        test::runTask(fetchThenPlayGated(&m_context, album, failing));
        QCOMPARE(m_toasts, QStringList{texts().shellNoPlayableStream});
        QVERIFY(!m_overlay->expanded());
        QVERIFY(!m_controller->pendingItem());
        QVERIFY(m_engine->calls.filter("load ").isEmpty());

        // A fetched list continues the same request through the gates.
        m_toasts.clear();
        // Only track-1 gets a manifest. The list is expected to start at its first track, and any
        // load of track-2 would show up in the engine's log.
        serveManifest("track-1");
        const auto tracks = []() -> QCoro::Task<QList<MediaItem>> {
            co_return QList<MediaItem>{itemOf("track-1", MediaKind::song), itemOf("track-2", MediaKind::song)};
        };
        test::runTask(fetchThenPlayGated(&m_context, album, tracks));
        QCOMPARE(m_engine->calls.filter("load "), QStringList{"load /track-1-hd.mp4 0"});
        QCOMPARE(m_controller->queue().current().id(), QStringLiteral("track-1"));
        QVERIFY(m_overlay->expanded());
        QVERIFY(m_toasts.isEmpty());
    }

    void aDownloadPlaysOfflineWhileItsGraceLasts_data()
    {
        QTest::addColumn<int>("daysSinceCheck");
        QTest::addColumn<bool>("plays");
        QTest::newRow("6 days after the last check, grace 7") << 6 << true;
        QTest::newRow("8 days after the last check") << 8 << false;
    }

    void aDownloadPlaysOfflineWhileItsGraceLasts()
    {
        QFETCH(int, daysSinceCheck);
        QFETCH(bool, plays);
        // A member without a subscription now: only the grace window lets the file play.
        test::LoopbackServer authServer;
        // The sign-in has a server of its own, so its traffic does not mix with the playback
        // requests counted on m_api.
        ApiClient authClient(authServer.baseUrl().toString());
        RemoteAuthRepository authRepository(authClient, DeviceIdentity(m_env->stores.preferences),
                                            TokenStore(m_env->stores.secure));
        PendingIntent intent;
        AuthController auth(authRepository, intent);
        authServer.enqueue("/auth/login", test::ScriptedResponse::json(
            R"({"access_token":"a","refresh_token":"r","user_id":"u-7","display_name":"Sara","email":"sara@example.com"})"));
        QVERIFY(test::runTask(auth.login(QStringLiteral("sara@example.com"), QStringLiteral("password1"))));
        m_env->defaults.premiumCheck = [] { return false; };
        makeController();

        QTemporaryDir dir;
        const auto write = [&dir](const QString &name) {
            QFile file(dir.filePath(name));
            // Returns the path, or an empty string if the file could not be opened or fully
            // written ("bytes" is 5 bytes long). The file is closed when the lambda returns, so
            // its content is on disk before the player is asked to use it.
            return file.open(QIODevice::WriteOnly) && file.write("bytes") == 5 ? file.fileName() : QString();
        };
        DownloadItem download;
        download.id = download.mediaId = QStringLiteral("dl-1");
        download.kind = MediaKind::movie;
        download.status = DownloadItemStatus::done;
        download.isPremium = true;
        download.filePath = write(QStringLiteral("dl-1.mp4"));
        // "EN" and "en" are one language written in two ways, and only the second is expected to
        // remain. The upper-case ".VTT" is expected as the format "vtt". Three entries therefore
        // come out as two: en/vtt and fa/srt.
        download.subtitlePaths = {{QStringLiteral("EN"), write(QStringLiteral("dl-1.EN.srt"))},
                                  {QStringLiteral("en"), write(QStringLiteral("dl-1.en.VTT"))},
                                  {QStringLiteral("fa"), write(QStringLiteral("dl-1.fa.srt"))}};
        OfflineTablePort port;
        port.downloads = {download};
        port.clock = &m_env->clock;
        m_controller->setPorts(PlaybackControllerPorts{.offlineCopy = &port});
        // Written to the same preferences that the port's check store reads. With a grace of 7
        // days, a check 6 days back still counts and one 8 days back does not.
        PrefsOfflineEntitlementCheckStore().setLastPremiumTrueAt(m_env->clock.now().addDays(-daysSinceCheck));
        // Served although neither row may ask for it: a wrong turn to streaming would then succeed
        // and show up in the loads and in the request count below.
        serveManifest("dl-1");

        PlayGateServices gate = services();
        gate.auth = &auth;
        const MediaItem movie = itemOf("dl-1", MediaKind::movie, true);
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {movie}}, gate));

        const QStringList loads = m_engine->calls.filter("load ");
        if (plays) {
            // The local file starts at 0. The 60 s resume point is known only to the manifest,
            // which is not fetched here.
            QCOMPARE(loads, QStringList{"load " + QUrl::fromLocalFile(*download.filePath).path() + " 0"});
            const QList<ManifestSubtitle> expected{
                {QUrl::fromLocalFile(dir.filePath("dl-1.en.VTT")), "en", "vtt"},
                {QUrl::fromLocalFile(dir.filePath("dl-1.fa.srt")), "fa", "srt"}};
            QCOMPARE(m_controller->currentManifest()->subtitles(), expected);
            QVERIFY(m_visited.isEmpty());
        } else {
            // Outside the grace window nothing loads, neither the file nor the stream. The viewer
            // is signed in, so the way leads to "/premium" and not to "/auth".
            QVERIFY(loads.isEmpty());
            QCOMPARE(m_visited, QStringList{"/premium"});
            QVERIFY(!m_controller->pendingItem());
        }
        QCOMPARE(m_api->server.count("/media/dl-1/playback"), 0);
    }

    void aDeletedDownloadStreams()
    {
        makeController();
        DownloadItem download;
        download.id = download.mediaId = QStringLiteral("movie-1");
        download.status = DownloadItemStatus::done;
        // The record says done, but no file is at this path. The port's fileExists check fails,
        // and the request goes on to the service as if there were no download.
        download.filePath = QStringLiteral("/nonexistent/zelvanta/movie-1.mp4");
        OfflineTablePort port;
        port.downloads = {download};
        port.clock = &m_env->clock;
        m_controller->setPorts(PlaybackControllerPorts{.offlineCopy = &port});
        serveManifest("movie-1");
        test::runTask(playGated(&m_context, PlayGateRequest{.items = {itemOf("movie-1", MediaKind::movie)}}, services()));
        QCOMPARE(m_engine->calls.filter("load "), QStringList{"load /movie-1-hd.mp4 60000"});
        QCOMPARE(m_api->server.count("/media/movie-1/playback"), 1);
    }

    // Played, then the program started again: the saved queue holds no sources, and the
    // title restored as current, played again from its page, streams like any other: a
    // movie from its manifest, a song from its own address.
    void aRestoredTitlePlaysAgainFromItsPage_data()
    {
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<QString>("streamed");
        QTest::newRow("a movie from its manifest") << MediaKind::movie << "/manifest.wav?sig=1";
        QTest::newRow("a song from its own address") << MediaKind::song << "/own.wav";
    }

    void aRestoredTitlePlaysAgainFromItsPage()
    {
        QFETCH(MediaKind, kind);
        QFETCH(QString, streamed);
        const QString audio = m_media.pcmAudioFile();
        QVERIFY(!audio.isEmpty());
        // The same audio is served under two addresses, so the path that mpv reports is the only
        // thing that shows which source was chosen.
        m_api->server.serveFile("/manifest.wav", audio);
        m_api->server.serveFile("/own.wav", audio);
        if (kind == MediaKind::movie) {
            m_api->server.route("/media/title/playback", [this](const test::RecordedRequest &) {
                // Real mpv fetches this address, so it has to point to the running loopback server
                // and not to a made-up host as in manifestBody().
                QUrl variant = m_api->server.baseUrl().resolved(QUrl("/manifest.wav"));
                variant.setQuery("sig=1");
                const QJsonObject data{{"variants", QJsonArray{QJsonObject{{"url", variant.toString()}, {"quality", "hd"}}}},
                                       {"expires_at", m_env->clock.now().addSecs(3600).toString(Qt::ISODate)}};
                return test::ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
            });
        }
        const QUrl own = m_api->server.baseUrl().resolved(QUrl("/own.wav"));
        // The movie has no source at all, which leaves the manifest as its only stream. The song
        // has its own address and no manifest route.
        const MediaItem title(MediaItem::Fields{
            .id = "title", .title = "Title", .kind = kind,
            .source = kind == MediaKind::song ? std::optional(MediaSource(own, std::nullopt, 8s)) : std::nullopt});
        // The first pass plays the title and lets the queue be saved. The second builds a new
        // controller over the same preferences, as after a restart, and has to play the same title
        // again.
        for (const bool restarted : {false, true}) {
            MpvEngine *mpv = makeMpvController();
            m_controller->restoreQueue(QueueStore(m_env->stores.preferences), QStringLiteral("p1"));
            if (restarted) {
                QCOMPARE(m_controller->queue().current().id(), QStringLiteral("title"));
                // The saved queue keeps the title but not its source. Playing it again must take
                // the source from the newly tapped item or the manifest, not from the restored
                // entry.
                QVERIFY(!m_controller->queue().current().source());
            }
            test::runTask(playGated(&m_context, PlayGateRequest{.items = {title}}, services()));
            // The right path alone would also be reported for a stream that is stuck. A position
            // above 0.1 s shows that playback really moves.
            QTRY_VERIFY_WITH_TIMEOUT(mpv->readProperty("path").value_or(QString()).endsWith(streamed)
                                         && mpv->readProperty("time-pos").value_or(QString()).toDouble() > 0.1,
                                     8000);
            QVERIFY(m_controller->isPlaying());
            QCOMPARE(m_controller->errorMessage(), std::nullopt);
            m_controller->toggle();
            // Queue writes are held back by the debounce time. Moving the clock past it gets the
            // queue saved before the next pass replaces the controller; without it the second pass
            // could find nothing to restore.
            m_env->clock.advance(QueuePersistenceCoordinator::debounce);
        }
    }

    // An explicit series (mature for a kids profile) whose first episode was opened
    // as a plain item: at its end, and from the episode buttons, the next one halts
    // with the gate's notice on the kids profile and plays on an adult one.
    void aKidsProfileHaltsBeforeAnEpisodeAboveItsLevel_data()
    {
        // An empty notice marks the row in which the next episode is expected to play.
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("notice");
        // The player's own texts, English in this environment.
        QTest::newRow("kids") << "p3" << QString(appLocalizationsEn().profileContentBlockedToast);
        QTest::newRow("adult") << "p1" << QString();
    }

    void aKidsProfileHaltsBeforeAnEpisodeAboveItsLevel()
    {
        QFETCH(QString, profile);
        QFETCH(QString, notice);
        const QString clip = m_media.videoWithSubtitles();
        QVERIFY(!clip.isEmpty());
        const MediaSource source(std::nullopt, QUrl::fromLocalFile(clip), 3s);
        MediaItemRegistry registry;
        setMediaItemRegistry(&registry);
        // The explicit mark sits on the series alone. The episodes carry none, so the halt depends
        // on finding the series behind the episode in this registry.
        registry.registerItem(MediaItem(MediaItem::Fields{.id = "srs-late", .title = "Late Show", .kind = MediaKind::series,
                                                          .isExplicit = true}));
        clearLiveSeries();
        // Gives the player the order of the episodes, late-1 and then late-2. The item played
        // below does not name its successor.
        registerLiveSeries(
            SeriesDetail("srs-late", {Season(1, {lateEpisode("late-1", 1, source), lateEpisode("late-2", 2, source)})}));
        ActiveProfileMaturityCache cache;
        setAppActiveProfileCache(&cache);
        activeProfileId().setValue(profile);
        // Puts the real verdict in place of the environment's default, so the outcome follows from
        // the active profile and the series' mark.
        m_env->defaults.profileVerdict = resolveProfileGateVerdict;
        // The registry and the cache are locals behind global pointers. The guard is declared
        // after them and before the controller, so on leaving, the controller goes first, then the
        // pointers are cleared, then the objects end.
        const auto restore = qScopeGuard([] {
            activeProfileId().setValue("p1");
            setAppActiveProfileCache(nullptr);
            clearLiveSeries();
            setMediaItemRegistry(nullptr);
        });
        // A local controller over real mpv, because the advance has to be set off by a true end of
        // file. It has no playback service: the episodes play from the clip on disk.
        auto engine = std::make_unique<MpvEngine>(test::headlessMpvOptions());
        PlaybackController controller(PlaybackController::Setup{
            .engine = std::move(engine), .initialItems = QList<MediaItem>{itemOf("start", MediaKind::podcast)},
            .playbackService = nullptr});
        QSignalSpy refusals(&controller, &PlaybackController::profileGateRefused);
        QSignalSpy completions(&controller, &PlaybackController::itemCompleted);

        // Opened outside its series page, from 2 s of its 3 s, not itself marked mature.
        const MediaItem first(MediaItem::Fields{.id = "late-1", .title = "One", .kind = MediaKind::series, .source = source});
        test::runTask(controller.play(first, {.startAt = 2s}));
        // The completion may already have arrived before this line. QSignalSpy::wait() only sees
        // later signals and would then run into its timeout, so the count is looked at first.
        QVERIFY(completions.count() > 0 || completions.wait(8000));
        if (notice.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(controller.queue().current().id(), QStringLiteral("late-2"), 8000);
            QVERIFY(refusals.isEmpty());
            return;
        }
        // The completion comes first and the verdict on the next episode after it, so the refusal
        // is waited for and not compared at once.
        QTRY_COMPARE(refusals.size(), 1);
        QCOMPARE(refusals.at(0).at(0).toString(), notice);
        QCOMPARE(controller.queue().current().id(), QStringLiteral("late-1"));
        QVERIFY(!controller.isPlaying());

        // The player's next-episode button halts the same way, and says it played nothing.
        QVERIFY(!test::runTask(controller.playNextEpisode()));
        // The button asks the gate anew, which gives a second refusal, and the queue still stands
        // on the first episode.
        QCOMPARE(refusals.size(), 2);
        QCOMPARE(controller.queue().current().id(), QStringLiteral("late-1"));
    }

private:
    // Follows the language in the settings at the time of the call, so the expected texts match
    // what the gate shows in this environment.
    static const AppLocalizations &texts() { return appLocalizationsFor(appSettings().languageCode()); }

    // Builds the controller and its overlay over a scripted engine and makes them the app's
    // current ones. Call it before services() or any use of m_engine, and after changing
    // m_env->defaults, as the tests here do.
    void makeController()
    {
        auto engine = std::make_unique<test::ScriptedEngine>();
        // Kept as a plain pointer because the controller takes ownership of the engine. It is
        // valid only as long as this controller lives.
        m_engine = engine.get();
        PlaybackController::Setup setup;
        setup.engine = std::move(engine);
        setup.initialItems = QList<MediaItem>{itemOf("start", MediaKind::podcast)};
        setup.playbackService = m_service.get();
        m_controller = std::make_unique<PlaybackController>(std::move(setup));
        m_overlay = std::make_unique<PlayerOverlayController>(m_controller.get());
        setDemoPlayback(m_controller.get());
        setDemoPlayerOverlay(m_overlay.get());
        // Drops whatever the controller asked of the engine while it was set up with the "start"
        // item, so the log holds only what the test itself causes.
        m_engine->calls.clear();
    }

    // Over real libmpv, which plays what the loopback server serves.
    MpvEngine *makeMpvController()
    {
        // The previous controller is fully gone before the next is built, so it can no longer
        // touch the saved queue that the new one restores. The global pointers are cleared first,
        // as in cleanup().
        setDemoPlayback(nullptr);
        setDemoPlayerOverlay(nullptr);
        m_overlay.reset();
        m_controller.reset();
        auto engine = std::make_unique<MpvEngine>(test::headlessMpvOptions());
        MpvEngine *mpv = engine.get();
        // Starts with no items, so the queue's content comes from restoreQueue(). m_engine is not
        // set on this path; tests read mpv's properties through the returned pointer, which the
        // controller owns.
        m_controller = std::make_unique<PlaybackController>(PlaybackController::Setup{
            .engine = std::move(engine), .initialItems = std::nullopt, .playbackService = m_service.get()});
        m_overlay = std::make_unique<PlayerOverlayController>(m_controller.get());
        setDemoPlayback(m_controller.get());
        setDemoPlayerOverlay(m_overlay.get());
        return mpv;
    }

    // The body is made when the request arrives and not when the route is set, so the expiry
    // counts from the environment's clock at that moment.
    void serveManifest(const QString &id)
    {
        m_api->server.route("/media/" + id.toUtf8() + "/playback", [this, id](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(id, m_env->clock.now()));
        });
    }

    // Holds plain pointers to the current controller, overlay and service, so it is asked for
    // again after each new controller. The location is the same whatever item is played,
    // navigation is only recorded, and auth stays unset unless a test adds it.
    PlayGateServices services()
    {
        PlayGateServices services;
        services.controller = m_controller.get();
        services.overlay = m_overlay.get();
        services.service = m_service.get();
        services.currentLocation = [] { return QStringLiteral("/movie/movie-1"); };
        services.go = [this](const QString &location) { m_visited << location; };
        return services;
    }

    // Declared from used to user. Members are destroyed in reverse order, so even without
    // cleanup() the overlay and the controller would go before the service, the API and the
    // environment.
    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<test::LoopbackApi> m_api;
    std::unique_ptr<RemotePlaybackService> m_service;
    test::ScriptedEngine *m_engine = nullptr;
    std::unique_ptr<PlaybackController> m_controller;
    std::unique_ptr<PlayerOverlayController> m_overlay;
    // Only stands in as the widget the gates are called from. It is never shown, and the toast
    // hooks ignore it.
    QWidget m_context;
    // Not rebuilt by init(), so it is shared by all rows, unlike the environment and the API.
    test::MediaFixtures m_media;
    QStringList m_toasts;
    QStringList m_visited;
};

QTEST_MAIN(PlayGateTest)
#include "tst_play_gate.moc"
