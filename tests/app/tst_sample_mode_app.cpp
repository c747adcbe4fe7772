// test-needs: display
#include "app/gate/AppBootstrap.h"
#include "app/routing/AppRouter.h"
#include "app/startup/CatalogueModeChoice.h"
#include "app/startup/PlatformLayers.h"
#include "core/data/ActiveProfile.h"
#include "core/data/DemoCatalog.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/widgets/AddToPlaylistSheet.h"
#include "features/library/widgets/PlaylistNameSheet.h"
#include "features/player/data/PlayerTrackChoices.h"
#include "features/player/widgets/bodies/GlassMiniPlayer.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "FilmControlKeys.h"
#include "FirstLaunchHome.h"
#include "SampleModeLaunch.h"
#include "Screenshots.h"
#include "main.h"
#include "platform/glass/surfaces/GlassOverlay.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QNetworkProxy>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// A proxy that refuses every request and keeps what was asked: the first line of each
// request, or the bare connection.
class NetworkTrap : public QObject {
public:
    NetworkTrap()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_asked << QStringLiteral("connection");
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_asked.last() = QString::fromUtf8(socket->readLine()).trimmed();
                    socket->abort();
                });
            }
        });
    }
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    const QStringList &asked() const { return m_asked; }

private:
    QTcpServer m_server;
    QStringList m_asked;
};

// A control the window shows, by object name: pages earlier in the history stay alive
// but hidden, with controls of the same names.
template<typename T = QWidget>
T *find(QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>(name))
        if (widget->isVisibleTo(root))
            return widget;
    return nullptr;
}

// Focus on a control, then select it with the keyboard.
void activate(QWidget *widget)
{
    QVERIFY(widget);
    QTRY_VERIFY(widget->isEnabled());
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, Qt::Key_Return);
}

GlassMediaCard *cardOf(QWidget *root, const QString &itemId)
{
    for (GlassMediaCard *card : root->findChildren<GlassMediaCard *>())
        if (card->item().id() == itemId && card->isVisibleTo(root))
            return card;
    return nullptr;
}

// Every request Qt sends goes to one trap, every address libmpv opens to the other.
struct NetworkTraps {
    NetworkTrap qt;
    NetworkTrap media;

    NetworkTraps()
    {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), qt.port()));
        const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(media.port());
        qputenv("http_proxy", proxy);
        qputenv("https_proxy", proxy);
    }
};

bool isLocal(const MediaItem &item)
{
    if (!item.source())
        return false;
    const std::optional<QUrl> &url = item.source()->audioUrl() ? item.source()->audioUrl() : item.source()->videoUrl();
    return url && url->isLocalFile();
}

}

// The program in sample mode, started by the same call the host program makes and driven
// through its window; the test fails on any network request.
class SampleModeAppTest : public QObject {
    Q_OBJECT

    test::FirstLaunchHome m_home;
    std::unique_ptr<NetworkTraps> m_traps;
    QMainWindow *m_window = nullptr;

    void expectNoRequest()
    {
        QCOMPARE(m_traps->qt.asked(), QStringList());
        // The queue a first launch starts with is the sample history, played from local files.
        QCOMPARE(m_traps->media.asked(), QStringList());
    }

    void goHome()
    {
        appRouter().go(QStringLiteral("/"));
        QTRY_VERIFY(find(m_window, QStringLiteral("home-content")));
    }
    // Films are for members: the signed-in user starts the sample trial on Premium.
    void startTheSampleTrial()
    {
        if (demoPlayback().isPremiumUnlocked())
            return;
        appRouter().go(QStringLiteral("/premium"));
        QTRY_VERIFY(find(m_window, QStringLiteral("paywall-cta")));
        activate(find(m_window, QStringLiteral("paywall-cta")));
        QTRY_VERIFY(demoPlayback().isPremiumUnlocked());
    }

    // Opens a title's page by its link, as a deep link or a card does.
    void openTitle(const QString &location, const QString &page)
    {
        appRouter().go(location);
        QTRY_VERIFY(find(m_window, page));
    }

    // Presses the page's play button: the item plays in local mode and its position moves on.
    void playFromThePage(const MediaItem &item)
    {
        QTRY_VERIFY(find(m_window, QStringLiteral("detail-action:play")));
        activate(find(m_window, QStringLiteral("detail-action:play")));
        QTRY_COMPARE(demoPlayback().queue().current().id(), item.id());
        QVERIFY(!demoPlayback().isRemote());
        using Duration = PlaybackController::Duration;
        QTRY_VERIFY_WITH_TIMEOUT(demoPlayback().isPlaying() && demoPlayback().position() > Duration::zero(), 15000);
        const Duration earlier = demoPlayback().position();
        QTRY_VERIFY_WITH_TIMEOUT(demoPlayback().position() > earlier, 15000);
        // The floating mini player shows its pill whole.
        QTRY_VERIFY(m_window->findChild<GlassMiniPlayer *>());
        auto *mini = m_window->findChild<GlassMiniPlayer *>();
        auto *pill = mini->findChild<QWidget *>(QStringLiteral("mini-player-pill"));
        QVERIFY(pill);
        QVERIFY2(mini->rect().contains(QRect(pill->mapTo(mini, QPoint()), pill->size())),
                 qPrintable(QStringLiteral("pill %1 px high at %2 in %3 px").arg(pill->height()).arg(pill->y()).arg(mini->height())));
        demoPlayback().stop();
        // Closed by Escape: the pages behind the full player show only once it is gone.
        auto *overlay = find<PlayerOverlay>(m_window, QStringLiteral("player-overlay"));
        QVERIFY(overlay);
        QTest::keyClick(overlay, Qt::Key_Escape);
        QTRY_VERIFY(!overlay->isVisible());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_traps = std::make_unique<NetworkTraps>();
        QVERIFY(m_traps->qt.listening() && m_traps->media.listening());

        QCOMPARE(catalogueModeFor({QStringLiteral("zelvanta"), QLatin1String(kSampleCatalogueSwitch)}),
                 CatalogueMode::sample);
        m_window = test::launchInSampleMode();
        auto *bootstrap = qobject_cast<AppBootstrap *>(m_window->centralWidget());
        QVERIFY(bootstrap);
        // Nothing to resolve: the gate only keeps its splash floor.
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap->application() && !bootstrap->gate(), 15000);
    }

    void cleanup() { expectNoRequest(); }

    void cleanupTestCase()
    {
        demoPlayback().stop();
        delete m_window;
        expectNoRequest();
    }

    void aFirstLaunchSkipsOnboardingToHomeWithSampleContent()
    {
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/onboarding"));
        QTRY_VERIFY(find(m_window, QStringLiteral("onboarding-skip")));
        activate(find(m_window, QStringLiteral("onboarding-skip")));
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/"));
        QTRY_VERIFY(find(m_window, QStringLiteral("home-content")));
        QVERIFY(find(m_window, QStringLiteral("home:hero")));
        QVERIFY(!find(m_window, QStringLiteral("home-error")));
        // The first rail holds the sample songs.
        QTRY_VERIFY(cardOf(m_window, QStringLiteral("sg1")));
    }

    // A language chosen in the settings reaches what Home shows: its titles come
    // worded again in that language, without a restart.
    void homeContentFollowsALanguageSwitch()
    {
        goHome();
        // The film's card, in a rail further down: the page scrolls until it is built.
        const auto filmSubtitle = [this] {
            auto *scroll = find<QScrollArea>(m_window, QStringLiteral("home-scroll"));
            for (int y = 0; scroll && y <= scroll->verticalScrollBar()->maximum(); y += scroll->viewport()->height() / 2) {
                scroll->verticalScrollBar()->setValue(y);
                QCoreApplication::processEvents();
                if (const GlassMediaCard *card = cardOf(m_window, QStringLiteral("mv3")))
                    return card->item().subtitle();
            }
            return QString();
        };
        const QHash<QString, QString> wordings{{QStringLiteral("en"), QStringLiteral("Film · 50 sec")},
                                               {QStringLiteral("fa"), QStringLiteral("فیلم، ۵۰ ثانیه")}};
        const QString first = appSettings().languageCode();
        const QString other = first == QLatin1String("fa") ? QStringLiteral("en") : QStringLiteral("fa");
        QTRY_COMPARE(filmSubtitle(), wordings[first]);
        for (const QString &language : {other, first}) {
            QCoro::waitFor(appSettings().setLanguage(language));
            QTRY_COMPARE(filmSubtitle(), wordings[language]);
            zel::test::writeScreenshot(m_window->grab(), QStringLiteral("sample-home-after-switch-%1.png").arg(language));
        }
    }

    void anAlbumPlaysFromItsLocalFile()
    {
        const AlbumDetail album = demoAlbumDetails().value(QStringLiteral("al1"), AlbumDetail({}, {}));
        QVERIFY(!album.trackIds().isEmpty());
        const MediaItem first = *demoCatalogById().constFind(album.trackIds().first());
        QVERIFY(isLocal(first));
        openTitle(QStringLiteral("/album/al1"), QStringLiteral("album-detail"));
        playFromThePage(first);
    }

    // No service publishes installers here: the releases page is empty, and asks nobody.
    void theReleasesPageIsEmpty()
    {
        appRouter().go(QStringLiteral("/releases"));
        QTRY_VERIFY(find<StatePanel>(m_window, QStringLiteral("releases-body")));
    }

    // Films are for members: a guest's Play on a film leads to sign-in and plays nothing.
    void aGuestIsAskedToSignInBeforeAFilm()
    {
        const MediaItem movie = *demoCatalogById().constFind(QStringLiteral("mv3"));
        QVERIFY(isLocal(movie));
        QVERIFY(movie.isPremium());
        // A film asks which player to use until the user keeps a choice: this one keeps ours.
        appSettings().setPlayMethod(PlayMethod::builtIn);
        openTitle(QStringLiteral("/movie/mv3"), QStringLiteral("movie-detail"));
        QTRY_VERIFY(find(m_window, QStringLiteral("detail-action:play")));
        activate(find(m_window, QStringLiteral("detail-action:play")));
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/auth"));
        QVERIFY(demoPlayback().queue().current().id() != movie.id());
    }

    void aTrackGoesIntoANewPlaylist()
    {
        openTitle(QStringLiteral("/album/al1"), QStringLiteral("album-detail"));
        const QString trackId = demoAlbumDetails().value(QStringLiteral("al1"), AlbumDetail({}, {})).trackIds().value(1);
        QTRY_VERIFY(find(m_window, QStringLiteral("track-row-add:") + trackId));
        activate(find(m_window, QStringLiteral("track-row-add:") + trackId));
        GlassOverlayHost *overlays = GlassOverlayHost::existing(m_window);
        QTRY_VERIFY(overlays && overlays->top()
                    && overlays->top()->findChild<QWidget *>(QLatin1String(AddToPlaylistSheet::newPlaylistName)));
        activate(overlays->top()->findChild<QWidget *>(QLatin1String(AddToPlaylistSheet::newPlaylistName)));
        QTRY_VERIFY(overlays->top()->findChild<QLineEdit *>(QLatin1String(PlaylistNameSheet::fieldName)));
        auto *field = overlays->top()->findChild<QLineEdit *>(QLatin1String(PlaylistNameSheet::fieldName));
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field, QStringLiteral("Evening"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(demoPlaylistService().playlists().size(), 1);
        QCOMPARE(demoPlaylistService().playlists().first().name(), QStringLiteral("Evening"));
        QCOMPARE(demoPlaylistService().playlists().first().itemIds(), QStringList{trackId});
    }

    void theDemoSignInSaysSo()
    {
        goHome();
        activate(find(m_window, QStringLiteral("account")));
        QTRY_VERIFY(find(m_window, QStringLiteral("hub-sign-in")));
        activate(find(m_window, QStringLiteral("hub-sign-in")));
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/login"));
        QTRY_VERIFY(find(m_window, QStringLiteral("auth-demo-note")));
        auto *email = find<QLineEdit>(m_window, QStringLiteral("login-email"));
        auto *password = find<QLineEdit>(m_window, QStringLiteral("login-password"));
        QVERIFY(email && password);
        test::typeSampleSignIn(email, password);
        QTRY_VERIFY(appAuthRepository().currentSession());
        QVERIFY(appAuthRepository().isDemo());
    }

    // A signed-in user starts the sample trial, then a film plays from its local file and
    // its built-in subtitles turn on from the player's bar.
    void aMemberWatchesAFilmWithSubtitles()
    {
        startTheSampleTrial();

        const MediaItem movie = *demoCatalogById().constFind(QStringLiteral("mv1"));
        QVERIFY(isLocal(movie));
        appSettings().setPlayMethod(PlayMethod::builtIn);
        openTitle(QStringLiteral("/movie/mv1"), QStringLiteral("movie-detail"));
        QTRY_VERIFY(find(m_window, QStringLiteral("detail-action:play")));
        activate(find(m_window, QStringLiteral("detail-action:play")));
        QTRY_COMPARE(demoPlayback().queue().current().id(), movie.id());
        using Duration = PlaybackController::Duration;
        QTRY_VERIFY_WITH_TIMEOUT(demoPlayback().isPlaying() && demoPlayback().position() > Duration::zero(), 15000);
        auto *overlay = find<PlayerOverlay>(m_window, QStringLiteral("player-overlay"));
        QVERIFY(overlay);
        // The bar's controls hide while a film plays; the switch is there all the same.
        QTRY_VERIFY(overlay->findChild<QWidget *>(QStringLiteral("player-bar-subtitles")));
        QVERIFY(!overlay->trackChoices()->builtInSubtitlesOn());
        QTest::keyClick(overlay->findChild<QWidget *>(QStringLiteral("player-bar-subtitles")), Qt::Key_Return);
        QTRY_VERIFY(overlay->trackChoices()->builtInSubtitlesOn());
        const Duration earlier = demoPlayback().position();
        QTRY_VERIFY_WITH_TIMEOUT(demoPlayback().position() > earlier, 15000);
        demoPlayback().stop();
        QTest::keyClick(overlay, Qt::Key_Escape);
        QTRY_VERIFY(!overlay->isVisible());
    }

    // A member's film by arrows alone, in both languages, from the focus the player
    // opens with.
    void aMembersFilmByArrowsAlone_data() { test::addLanguageRows(); }
    void aMembersFilmByArrowsAlone()
    {
        QFETCH(QString, language);
        QCoro::waitFor(appSettings().setLanguage(language));
        startTheSampleTrial();
        openTitle(QStringLiteral("/movie/mv1"), QStringLiteral("movie-detail"));
        QTRY_VERIFY(find(m_window, QStringLiteral("detail-action:play")));
        activate(find(m_window, QStringLiteral("detail-action:play")));
        auto *overlay = find<PlayerOverlay>(m_window, QStringLiteral("player-overlay"));
        QVERIFY(overlay);
        QTRY_VERIFY(overlay->videoSurface());
        // The picture's OpenGL needs a native window of its own kind; without a window
        // manager the new one is handed the keyboard here.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("player-transport-play-pause"));
        test::expectFilmControlsByArrows(overlay);
        demoPlayback().stop();
        QTest::keyClick(overlay, Qt::Key_Escape);
        QTRY_VERIFY(!overlay->isVisible());
        QCoro::waitFor(appSettings().setLanguage(QStringLiteral("en")));
    }

    void profilesSwitch()
    {
        appRouter().go(QStringLiteral("/auth"));
        QTRY_VERIFY(find(m_window, QStringLiteral("hub-switch-profile")));
        activate(find(m_window, QStringLiteral("hub-switch-profile")));
        GlassOverlayHost *overlays = GlassOverlayHost::existing(m_window);
        QTRY_VERIFY(overlays && overlays->top() && overlays->top()->findChild<QWidget *>(QStringLiteral("profile-tile-p2")));
        QVERIFY(activeProfileId().value() != QStringLiteral("p2"));
        activate(overlays->top()->findChild<QWidget *>(QStringLiteral("profile-tile-p2")));
        QTRY_COMPARE(activeProfileId().value(), QStringLiteral("p2"));
    }
};

QTEST_MAIN(SampleModeAppTest)
#include "tst_sample_mode_app.moc"
