// The full player over the simulated engine: which body shows, the controls' hiding
// and waking, and the keys.
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/MediaFocusable.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/network/ApiClient.h"
#include "core/playback/series/LiveEpisodeAdjacency.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/sheets/PickerCheckTile.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/details/data/AppDetailRepository.h"
#include "features/details/data/EpisodeAdjacencyClient.h"
#include "features/details/data/RemoteDetailRepository.h"
#include "features/player/controllers/PlayerDecodeNotices.h"
#include "features/player/controllers/PlayerSeriesLogic.h"
#include "features/player/data/PlayerTrackChoices.h"
#include "features/player/widgets/notices/AutoAdvanceOverlay.h"
#include "features/player/widgets/notices/DecodeStepDownNoticeCard.h"
#include "features/player/widgets/notices/DecodeStruggleBanner.h"
#include "features/player/widgets/chrome/DoubleTapSeekIndicator.h"
#include "features/player/widgets/notices/EpisodeNavMiniCard.h"
#include "features/player/widgets/notices/EpisodeNavSideCards.h"
#include "features/player/widgets/sheets/EpisodePickerSheet.h"
#include "features/player/widgets/chrome/FocusableSeekBar.h"
#include "features/player/widgets/bodies/LyricsPanel.h"
#include "features/player/widgets/notices/PlaybackErrorBanner.h"
#include "features/player/widgets/bodies/PlayerBodies.h"
#include "features/player/widgets/chrome/PlayerControlBar.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "core/widgets/media/ResumeFractionBar.h"
#include "core/widgets/sheets/SwipeToDismiss.h"
#include "features/player/widgets/sheets/SleepTimerSheet.h"
#include "features/player/widgets/sheets/SliderMenuSheet.h"
#include "features/player/widgets/chrome/TransportRow.h"
#include "features/player/widgets/sheets/UpNextSheet.h"
#include "features/player/widgets/bodies/VideoPlayerSurface.h"
#include "features/player/widgets/video/VideoSubtitleLine.h"
#include "FilmControlKeys.h"
#include "l10n/AppLocalizations.h"
#include "LoopbackApi.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "PlayerFixture.h"
#include "Screenshots.h"
#include "SettleWait.h"

#include <QApplication>
#include <QFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QCoroFuture>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Searches the whole process rather than one parent, so a test need not know where a sheet or menu
// is attached. A widget counts when it is visible and casts to T; one with the right name but
// another type is passed over and the search goes on. Returns null when nothing fits. The order of
// allWidgets() is not fixed, so with two visible matches either may come back.
template<typename T = QWidget>
T *anyWidget(const QString &name)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            if (auto *typed = qobject_cast<T *>(widget))
                return typed;
    }
    return nullptr;
}

// The widget once shown: rows added to a shown list show after the event loop runs.
template<typename T = QWidget>
T *shownWidget(const QString &name)
{
    // Looks the widget up again after the wait instead of keeping a pointer from inside it. After
    // five seconds without a match the result is null.
    return QTest::qWaitFor([&name] { return anyWidget<T>(name) != nullptr; }, 5000) ? anyWidget<T>(name) : nullptr;
}

// The overlay in a window of its own, expanded, on a playing item.
struct OverlayWindow {
    test::PlayerFixture fixture;
    PlayerOverlay *overlay = nullptr;

    // The order matters: the item plays and the player opens before the widget is built, so the
    // overlay starts out on an expanded player with a current item. The fixed size decides what
    // fits in the control bar and where clicks at a share of the width land.
    explicit OverlayWindow(const MediaItem &item, const QString &language = QStringLiteral("en"))
        : fixture(language)
    {
        fixture.play(item);
        test::runTask(fixture.overlay.open());
        overlay = new PlayerOverlay(&fixture.controller, &fixture.overlay);
        overlay->resize(960, 540);
        overlay->show();
        // A widget gets the keyboard focus only in the active window. Without this,
        // QApplication::focusWidget(), to which many tests send their keys, could be null.
        QApplication::setActiveWindow(overlay);
        overlay->activateWindow();
    }
    // The body of the destructor runs before the fixture member is destroyed, so the overlay goes
    // while the controllers it was given by address still exist.
    ~OverlayWindow() { delete overlay; }

    // Null while an audio body shows and once the player has collapsed. Tests ask for it again
    // after a change of item instead of relying on an earlier pointer.
    VideoPlayerSurface *surface() const { return overlay->videoSurface(); }
    // Moves the test clock by the whole idle time of the controls, so it works however recently a
    // key restarted the count. Whatever else runs on that clock moves on by 3 s as well.
    void hideControls() { fixture.env.clock.advance(3s); }
    // Presses a control bar action, from the bar or through the overflow menu.
    void pressAction(PlayerControlBar *bar, const QString &id)
    {
        // An action has a button in the bar only if the layout kept it there, so the same call
        // works whichever side of the split the action is on.
        if (auto *button = bar->findChild<AppIconButton *>(QStringLiteral("player-bar-") + id)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        QTest::mouseClick(bar->overflowButton(), Qt::LeftButton);
        // The menu entry may show only after the event loop has run, hence the wait. If it fails,
        // the macro returns from this helper only, and the calling test goes on to its own checks.
        QTRY_VERIFY(anyWidget(QStringLiteral("player-menu-") + id));
        QTest::mouseClick(anyWidget(QStringLiteral("player-menu-") + id), Qt::LeftButton);
    }
    static void closeSheets()
    {
        // Works on the whole process, so it also closes the sheets of any other window that is
        // open. Entries already closed are skipped, and the events run afterwards let the closing
        // take effect before the caller goes on.
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *entry = qobject_cast<GlassOverlayEntry *>(widget); entry && !entry->isClosed())
                entry->close();
        QCoreApplication::processEvents();
    }
};

// The decode notices as the playback controller will report them, set by hand.
class StubDecodeNotices final : public PlayerDecodeNotices {
public:
    std::optional<QString> stepDown;
    std::optional<MediaItem> struggle;
    // Writing a field directly tells nobody: a test that changes this one has to emit changed()
    // itself, whereas set() does both.
    bool lighterThere = false;
    // Records undo and lower in the order they arrive. The two dismissals are not recorded, since
    // their effect can be seen in the fields.
    QStringList calls;

    // Replaces both notices before it signals once, so a listener does not see one new value
    // beside one old one. The arguments are taken by value, which lets the dismiss functions pass
    // a current field back in unchanged.
    void set(std::optional<QString> quality, std::optional<MediaItem> item)
    {
        stepDown = std::move(quality);
        struggle = std::move(item);
        emit changed();
    }
    std::optional<QString> stepDownQuality() const override { return stepDown; }
    // Logs the call and leaves the notice standing, so a test can press another button on the same
    // card afterwards.
    void undoStepDown() override { calls << "undo"; }
    void dismissStepDown() override { set(std::nullopt, struggle); }
    std::optional<MediaItem> struggleItem() const override { return struggle; }
    bool canTryLowerQuality() const override { return lighterThere; }
    void tryLowerQuality() override { calls << "lower"; }
    void dismissStruggle() override { set(stepDown, std::nullopt); }
};

// A hand-off that runs until the test lets it finish, counting its starts.
struct PendingHandoff {
    int starts = 0;
    // Empty until the first start and made anew for each one, because a finished promise cannot be
    // used for a second run.
    std::optional<QPromise<void>> promise;
    // The callable keeps a pointer to this object, so a PendingHandoff has to be declared before
    // the widget that receives it. A new start replaces the promise of the one before; finish the
    // first before letting another begin.
    std::function<QCoro::Task<void>()> action()
    {
        return [this]() -> QCoro::Task<void> {
            ++starts;
            promise.emplace();
            promise->start();
            QFuture<void> done = promise->future();
            co_await done;
        };
    }
    // Needs a start beforehand, since the optional is empty until then. The waiting coroutine goes
    // on through the event loop, so callers wait for the effect instead of checking it on the next
    // line.
    void finish() { promise->finish(); }
};

// The demo's kids profile is the active one, looked up afresh.
struct KidsProfileActive {
    ActiveProfileMaturityCache cache;
    // Read while the members are set up, so before the constructor's body changes the active
    // profile.
    QString before = activeProfileId().value();
    KidsProfileActive()
    {
        activeProfileId().setValue(QStringLiteral("p3"));
        setAppActiveProfileCache(&cache);
    }
    // Takes the cache out of its process-wide place before the member itself is destroyed, then
    // puts the earlier profile back for the tests that follow.
    ~KidsProfileActive()
    {
        setAppActiveProfileCache(nullptr);
        activeProfileId().setValue(before);
    }
};

// Has a stream address and a length like any playable song, so that a refusal comes from the
// rating of 18 and not from a missing source.
MediaItem matureItem(const QString &id)
{
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = QStringLiteral("Title of ") + id,
        .kind = MediaKind::song,
        .source = MediaSource(QUrl(QStringLiteral("http://media.test/") + id), std::nullopt, std::chrono::seconds(100)),
        .contentRating = ContentRating(false, true, 18),
    });
}

// All episodes last 42 minutes, 2520 s. Tests turn a time into a seek fraction with that number,
// so changing it here means changing it there.
Episode overlayTestEpisode(const QString &id, int season, int number, bool marked = false)
{
    Episode::Fields fields{
        .id = id,
        .seasonNumber = season,
        .episodeNumber = number,
        .title = QStringLiteral("Episode ") + id,
        .duration = 42min,
        .source = MediaSource(QUrl(QStringLiteral("http://media.test/") + id), std::nullopt, 42min),
    };
    if (marked) {
        // Only the end of the recap is set; it counts from the beginning of the episode, so 5 s
        // lies within it. The stretch from 30 s to 60 s belongs to neither mark.
        fields.recapEnd = std::chrono::microseconds(30s);
        fields.introStart = std::chrono::microseconds(60s);
        fields.introEnd = std::chrono::microseconds(90s);
    }
    return Episode(fields);
}

// Two seasons of a live series: e1, e2 | e3, e4. Marked, e1 has a recap up to 0:30 and
// an intro from 1:00 to 1:30.
struct LiveSeries {
    // The registry of live series is shared by the whole process. It is emptied first, so that
    // nothing left in it can answer for these ids. Declare this before the OverlayWindow: the
    // episode must be known when the player is built, and the registry is then emptied after the
    // player has gone.
    explicit LiveSeries(bool marked = false)
    {
        clearLiveSeries();
        registerLiveSeries(SeriesDetail(QStringLiteral("srs-overlay"),
                                        {Season(1, {overlayTestEpisode(QStringLiteral("e1"), 1, 1, marked),
                                                    overlayTestEpisode(QStringLiteral("e2"), 1, 2)}),
                                         Season(2, {overlayTestEpisode(QStringLiteral("e3"), 2, 1),
                                                    overlayTestEpisode(QStringLiteral("e4"), 2, 2)})}));
    }
    ~LiveSeries() { clearLiveSeries(); }
    // Dereferences the lookup, so it needs a LiveSeries alive and an id from e1 to e4.
    static MediaItem episode(const QString &id) { return episodeMediaItem(*locateEpisode(id)); }
};

// The active profile may watch every episode but e2.
QCoro::Task<ProfileGateVerdict> overlayVerdictWithoutE2(MediaItem item)
{
    // Decides by id alone; neither the rating nor the active profile plays a part.
    co_return item.id() == QLatin1String("e2") ? ProfileGateVerdict::blocked : ProfileGateVerdict::allowed;
}

}

// The service's episode and series routes for the process: "x2" belongs to "srx",
// whose seasons are x1, x2 | x3.
struct AdjacencyService {
    test::LoopbackApi api;
    AppCache cache;
    // Built on api.client, so api has to stay declared above it: members are made in this order
    // and destroyed in reverse.
    RemoteDetailRepository repository{api.client};
    LiveEpisodeAdjacency adjacency{&EpisodeAdjacencyClient::seriesForEpisode};
    AdjacencyService()
    {
        // The process-wide places receive pointers to this object's own members, so it has to
        // outlive any player that looks something up through them.
        setAppEpisodeAdjacency(&adjacency);
        setAppCache(&cache);
        setAppApiClient(&api.client);
        setAppDetailRepository(&repository);
        // With the registry empty, the series of x2 can be learnt only from the two routes below:
        // the first names the series, the second gives its seasons.
        clearLiveSeries();
        api.server.route("/episode/x2", [](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(R"({"series_id":"srx"})");
        });
        api.server.route("/media/srx", [](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(R"({"id":"srx","title":"Show","seasons":[)"
                                          R"({"number":1,"episodes":[{"id":"x1"},{"id":"x2"}]},)"
                                          R"({"number":2,"episodes":[{"id":"x3"}]}]})");
        });
    }
    ~AdjacencyService()
    {
        // Takes the pointers away before the members behind them are destroyed. The test declares
        // its window after this object, so the player is gone by then.
        clearLiveSeries();
        setAppDetailRepository(nullptr);
        setAppApiClient(nullptr);
        setAppCache(nullptr);
        setAppEpisodeAdjacency(nullptr);
    }
};

// Each test builds its own OverlayWindow, or a single widget beside a PlayerFixture, drives it
// with mouse, keys and the test clock, and reads the result from the controller or from the
// widgets on show. Process-wide state, such as the live series or the active profile, is set by
// small guard objects that clear or restore it when the test ends. QTRY checks stand where the
// effect may need the event loop; plain checks demand it at once.
class TestPlayerOverlay : public QObject {
    Q_OBJECT
private slots:
    void bodyFollowsTheKind_data();
    void bodyFollowsTheKind();
    void controlsHideAndNoHiddenControlKeepsFocus();
    void keysWhileHidden_data();
    void keysWhileHidden();
    void fullscreenAndMuteKeysActOnceWhileVisible();
    void arrowsMoveTheSeekBarTenSeconds_data() { test::addLanguageRows(); }
    void arrowsMoveTheSeekBarTenSeconds();
    void dpadWalksTheTransportRow();
    void wakingReturnsToTheLastControl();
    void arrowsReachEveryFilmControl_data() { test::addLanguageRows(); }
    void arrowsReachEveryFilmControl();
    void lyricsFollowTheSong();
    void overflowMenuAndSpeedSheet();
    void speedSheetFromTheOverflowMenu();
    void errorBannerUntilDismissed();
    void retryAsksTheProfileGate();
    void episodeFromElsewhereFindsItsSeries();
    void escapeEndsTheCountdownThenCollapses();
    void blockedNextEpisodeLeavesTheNoticeToThePlayer();
    void newErrorEndsABusyRetry();
    void doubleClickSkipsBySide_data();
    void doubleClickSkipsBySide();
    void doubleClicksRestartTheMark();
    void skipButtonFollowsTheWindows_data() { test::addLanguageRows(); }
    void skipButtonFollowsTheWindows();
    void subtitleLineFollowsTheSizeSetting();
    void upNextPlaysRemovesAndRefuses();
    void sleepTimerChecksTheArmedLength();
    void qualityAndSubtitleMenus();
    void builtInSubtitlesSwitch();
    void episodePickerRows();
    void episodePickerSwitchesSeasonAndPlays();
    void decodeNoticesOverThePicture();
    void externalActionsRunOnceAtATime();
    void sideCardsByWidth_data();
    void sideCardsByWidth();
    void sideCardsNearTheEndWhileHidden();
    void draggingDownClosesThePlayer_data();
    void draggingDownClosesThePlayer();
    void resumeFractionBarClamps_data();
    void resumeFractionBarClamps();
    void noticeScreenshots_data() { test::addLanguageRows(); }
    void noticeScreenshots();
    void sheetScreenshots_data() { test::addLanguageRows(); }
    void sheetScreenshots();
    void screenshots_data() { test::addLanguageRows(); }
    void screenshots();
};

// The two audio kinds share one body but not one set of buttons, so the kind is a column of its
// own beside the video flag.
void TestPlayerOverlay::bodyFollowsTheKind_data()
{
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<bool>("video");
    QTest::newRow("movie") << MediaKind::movie << true;
    QTest::newRow("series") << MediaKind::series << true;
    QTest::newRow("song") << MediaKind::song << false;
    QTest::newRow("podcast") << MediaKind::podcast << false;
}

void TestPlayerOverlay::bodyFollowsTheKind()
{
    QFETCH(MediaKind, kind);
    QFETCH(bool, video);
    OverlayWindow w(test::playerTestItem(QStringLiteral("x"), kind, 600s));
    QCOMPARE(w.surface() != nullptr, video);
    QCOMPARE(w.overlay->audioBody() != nullptr, !video);
    // A song never offers skips or stop; films never offer previous or next.
    const TransportRow *row = video ? w.surface()->transportRow() : w.overlay->audioBody()->transportRow();
    // A podcast is the one kind here with both skips and next: it skips like a film and moves
    // through the queue like a song.
    QCOMPARE(row->button(QStringLiteral("rewind")) != nullptr, kind != MediaKind::song);
    QCOMPARE(row->button(QStringLiteral("stop")) != nullptr, video);
    // The series row expects no next button because x belongs to no registered series. In
    // episodeFromElsewhereFindsItsSeries the button is there once the series is known.
    QCOMPARE(row->button(QStringLiteral("next")) != nullptr, kind == MediaKind::song || kind == MediaKind::podcast);
    QCOMPARE(row->button(QStringLiteral("repeat")) != nullptr, kind == MediaKind::song);
}

void TestPlayerOverlay::controlsHideAndNoHiddenControlKeepsFocus()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    AppIconButton *play = w.surface()->transportRow()->button(QStringLiteral("play-pause"));
    // The focus is put on a control that is about to hide, to see where it goes.
    play->setFocus(Qt::TabFocusReason);
    w.fixture.env.clock.advance(2s);
    QVERIFY(w.surface()->controlsVisible());
    // A key inside the player restarts the 3 s.
    QTest::keyClick(play, Qt::Key_Shift);
    // Four seconds after opening but two after the key, so the controls still show. The next
    // second completes the three.
    w.fixture.env.clock.advance(2s);
    QVERIFY(w.surface()->controlsVisible());
    w.fixture.env.clock.advance(1s);
    QVERIFY(!w.surface()->controlsVisible());
    // The picture takes over the focus, so the next key still arrives inside the player and can
    // wake the controls.
    QCOMPARE(QApplication::focusWidget(), w.surface());
}

void TestPlayerOverlay::keysWhileHidden_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("wakes");
    QTest::addColumn<bool>("collapses");
    QTest::addColumn<bool>("stillPlaying");
    // On a visible play button this key would pause. Hidden, the first press is spent on waking,
    // so the film has to play on.
    QTest::newRow("space wakes and is consumed") << int(Qt::Key_Space) << true << false << true;
    QTest::newRow("enter wakes and is consumed") << int(Qt::Key_Return) << true << false << true;
    QTest::newRow("a letter wakes") << int(Qt::Key_A) << true << false << true;
    QTest::newRow("up wakes") << int(Qt::Key_Up) << true << false << true;
    QTest::newRow("down wakes") << int(Qt::Key_Down) << true << false << true;
    QTest::newRow("tab wakes") << int(Qt::Key_Tab) << true << false << true;
    // Collapsing pauses a film (the overlay controller's rule).
    QTest::newRow("escape reaches the overlay") << int(Qt::Key_Escape) << false << true << false;
}

// Sends one key to whatever holds the focus and checks three effects separately: waking,
// collapsing, and whether the key also got through to playback.
void TestPlayerOverlay::keysWhileHidden()
{
    QFETCH(int, key);
    QFETCH(bool, wakes);
    QFETCH(bool, collapses);
    QFETCH(bool, stillPlaying);
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    w.hideControls();
    QVERIFY(!w.surface()->controlsVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // Checked before the surface is touched, because after a collapse surface() gives null and the
    // next check has to allow for that.
    QCOMPARE(!w.fixture.overlay.expanded(), collapses);
    // A collapsed player has no picture left to wake.
    QCOMPARE(w.surface() && w.surface()->controlsVisible(), wakes);
    QCOMPARE(w.fixture.controller.isPlaying(), stillPlaying);
}

void TestPlayerOverlay::fullscreenAndMuteKeysActOnceWhileVisible()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    AppIconButton *play = w.surface()->transportRow()->button(QStringLiteral("play-pause"));
    play->setFocus(Qt::TabFocusReason);
    // Both keys toggle, so acting twice is as bad as not at all: if the focused button and the
    // picture each took M, the sound would be off and on again and isMuted() false.
    QTest::keyClick(play, Qt::Key_M);
    QVERIFY(w.fixture.controller.isMuted());
    QTest::keyClick(play, Qt::Key_F);
    QVERIFY(w.surface()->isFullscreen());
    // Hidden, they wake the controls and still act, once.
    w.hideControls();
    // This M undoes the first one. A wake that swallowed the key, as it does with Space, would
    // leave the film muted and fail two lines on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M);
    QVERIFY(w.surface()->controlsVisible());
    QVERIFY(!w.fixture.controller.isMuted());
    w.hideControls();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
    QVERIFY(!w.surface()->isFullscreen());
    // Neither the four keys nor the two wakes may have paused the film.
    QVERIFY(w.fixture.controller.isPlaying());
}

// Run in both languages with the same keys and signs: Right goes forward even where the layout
// runs from right to left.
void TestPlayerOverlay::arrowsMoveTheSeekBarTenSeconds()
{
    QFETCH(QString, language);
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 2h), language);
    // Starting in the middle leaves room both ways, so no step is cut short at an end.
    w.fixture.controller.seek(0.5);
    const auto start = w.fixture.controller.position();
    FocusableSeekBar *bar = w.surface()->seekBar();
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key_Right);
    // Rounded to seconds because the step is a fraction of the length, here 10 of 7200 s, which
    // binary floating point cannot hold exactly.
    QCOMPARE(std::chrono::round<std::chrono::seconds>(w.fixture.controller.position() - start), 10s);
    // Two presses from 10 s ahead end 10 s behind the start, so the step is the same size in both
    // directions.
    QTest::keyClick(bar, Qt::Key_Left);
    QTest::keyClick(bar, Qt::Key_Left);
    QCOMPARE(std::chrono::round<std::chrono::seconds>(w.fixture.controller.position() - start), -10s);
    // The bar uses Left and Right itself; they must not move the focus to a neighbour.
    QCOMPARE(QApplication::focusWidget(), bar);
}

// A podcast is used because its row has skip buttons on both sides of play.
void TestPlayerOverlay::dpadWalksTheTransportRow()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("pod"), MediaKind::podcast, 600s));
    // At the very beginning a rewind would have nowhere to go, and the last check could not tell
    // it from a press without effect.
    w.fixture.controller.seek(0.5);
    const TransportRow *row = w.overlay->audioBody()->transportRow();
    row->button(QStringLiteral("play-pause"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), row->button(QStringLiteral("forward")));
    // Two steps from forward: the first comes back to play, the second reaches rewind.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), row->button(QStringLiteral("rewind")));
    // Select activates the focused control.
    const auto before = w.fixture.controller.position();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(w.fixture.controller.position() < before);
}

void TestPlayerOverlay::wakingReturnsToTheLastControl()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    AppIconButton *forward = w.surface()->transportRow()->button(QStringLiteral("forward"));
    forward->setFocus(Qt::TabFocusReason);
    w.hideControls();
    // Down is spent on waking: the focus returns to the button that had it before, not to one
    // below it. It may come back only once the event loop has run, hence the retrying check.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), forward);
}

// A film's controls by arrows alone, in both languages.
void TestPlayerOverlay::arrowsReachEveryFilmControl()
{
    QFETCH(QString, language);
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 2h), language);
    w.fixture.controller.seek(0.5);
    // The film is two hours long and stands in the middle, so buttons that depend on the position
    // have room to act in both directions.
    test::expectFilmControlsByArrows(w.overlay);
    // A failed check inside a helper leaves only the helper, so the test has to stop itself here.
    if (QTest::currentTestFailed())
        return;
    // Hidden, the picture holds the focus, and a key brings the controls back.
    VideoPlayerSurface *surface = w.surface();
    w.hideControls();
    QCOMPARE(QApplication::focusWidget(), surface);
    QTest::keyClick(surface, Qt::Key_Down);
    QVERIFY(surface->controlsVisible());
}

// Goes from song to lines and back: the position picks the active line, and a chosen line sets the
// position. A second song then has to take the panel and its button away.
void TestPlayerOverlay::lyricsFollowTheSong()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("sg1"), MediaKind::song, 120s));
    AudioPlayerBody *body = w.overlay->audioBody();
    auto *action = body->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-lyrics"));
    QVERIFY(action);
    QCOMPARE(action->label(), QStringLiteral("Show lyrics"));
    QTest::mouseClick(action, Qt::LeftButton);
    LyricsPanel *panel = body->lyricsPanel();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->activeIndex(), 0); // "[00:00.00]" has started
    w.fixture.controller.seek(12.0 / 120);
    // Lets whatever the seek has queued run before the panel is read.
    QCoreApplication::processEvents();
    QCOMPARE(panel->activeIndex(), 4); // 11.88 s
    // Selecting a line seeks to it.
    panel->row(7)->activate();
    // Rounded to milliseconds, since a position set as a share of the length (18.72 of 120 s is
    // 0.156) may be off by a hair.
    QCOMPARE(std::chrono::round<std::chrono::milliseconds>(w.fixture.controller.position()), 18720ms);
    // Another song without lyrics: no action, no panel.
    w.fixture.play(test::playerTestItem(QStringLiteral("song2"), MediaKind::song, 120s));
    QCoreApplication::processEvents();
    // The body is asked for again, because the change of song may have replaced it.
    QVERIFY(!w.overlay->audioBody()->lyricsPanel());
    QVERIFY(!w.overlay->audioBody()->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-lyrics")));
}

void TestPlayerOverlay::overflowMenuAndSpeedSheet()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    PlayerControlBar *bar = w.surface()->topBar();
    QStringList inBar;
    for (const PlayerBarAction &action : bar->split().bar)
        inBar.append(action.id);
    // This film has neither a series nor subtitles, so of the primary actions just these two
    // remain; speed and volume are looked for in the menu below.
    QCOMPARE(inBar, (QStringList{"mute", "fullscreen"}));
    AppIconButton *trigger = bar->overflowButton();
    // The focus has to be on the button before the menu opens, or its return after closing would
    // prove nothing.
    trigger->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(trigger, Qt::LeftButton);
    QTRY_VERIFY(anyWidget(QStringLiteral("player-menu-speed")));
    QVERIFY(anyWidget(QStringLiteral("player-menu-volume")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!anyWidget(QStringLiteral("player-menu-speed")));
    QTRY_COMPARE(QApplication::focusWidget(), trigger);
    // One Escape closed the menu and went no further. Had it reached the player too, the player
    // would have collapsed.
    QVERIFY(w.fixture.overlay.expanded());
}

void TestPlayerOverlay::speedSheetFromTheOverflowMenu()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    QTest::mouseClick(w.surface()->topBar()->overflowButton(), Qt::LeftButton);
    QTRY_VERIFY(anyWidget(QStringLiteral("player-menu-speed")));
    QTest::mouseClick(anyWidget(QStringLiteral("player-menu-speed")), Qt::LeftButton);
    QTRY_VERIFY(anyWidget<SliderMenuSheet>(QStringLiteral("slider-menu-sheet")));
    SliderMenuSheet *sheet = anyWidget<SliderMenuSheet>(QStringLiteral("slider-menu-sheet"));
    // A new player runs at normal speed, which gives the starting point for the step of one
    // quarter.
    QCOMPARE(sheet->shownValue(), appLocalizations().speedMenuValue(1.0));
    // The speed lands on steps of 0.25 and follows the thumb at once.
    sheet->slider()->setFocus();
    QTest::keyClick(sheet->slider(), Qt::Key_Right);
    // Read without waiting: the speed has to change within the key press, not when the sheet
    // closes.
    QCOMPARE(w.fixture.controller.speed(), 1.25);
    QCOMPARE(sheet->shownValue(), QStringLiteral("1.25x"));
}

// A playable film comes first, so the banner is known to be hidden before anything fails. Each
// failure is a full attempt to play, followed by a run of the event loop before the banner is
// read.
void TestPlayerOverlay::errorBannerUntilDismissed()
{
    // An item without a stream that the catalogue does not know fails to load.
    const MediaItem broken(MediaItem::Fields{.id = QStringLiteral("broken"), .title = QStringLiteral("Broken"),
                                             .kind = MediaKind::movie});
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    PlaybackErrorBanner *banner = w.overlay->errorBanner();
    QVERIFY(!banner->isVisible());
    const PlayRequest request = w.fixture.controller.beginPlayRequest(broken);
    test::runTask(w.fixture.controller.playAll({broken}, request));
    QCoreApplication::processEvents();
    QVERIFY(w.fixture.controller.errorMessage());
    QVERIFY(banner->isVisible());
    // Dismissing concerns the error on show and is not a setting: the second failure further down
    // has to bring the banner back.
    QTest::mouseClick(banner->findChild<QWidget *>(QStringLiteral("playback-error-dismiss")), Qt::LeftButton);
    QVERIFY(!banner->isVisible());
    // Another item failing is a new error: it shows again, never busy.
    const MediaItem alsoBroken(MediaItem::Fields{.id = QStringLiteral("broken2"), .title = QStringLiteral("Broken too"),
                                                 .kind = MediaKind::movie});
    const PlayRequest again = w.fixture.controller.beginPlayRequest(alsoBroken);
    test::runTask(w.fixture.controller.playAll({alsoBroken}, again));
    QCoreApplication::processEvents();
    QVERIFY(banner->isVisible());
    // The banner is the same object as before, so a busy state left over from the first error
    // would show here.
    QVERIFY(!banner->isRetrying());
}

void TestPlayerOverlay::retryAsksTheProfileGate()
{
    // A mature film that failed under an adult profile; then the kids profile is active.
    MediaItem broken(MediaItem::Fields{.id = QStringLiteral("mature-broken"), .title = QStringLiteral("Broken"),
                                       .kind = MediaKind::movie, .contentRating = ContentRating(false, true, 18)});
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    const PlayRequest request = w.fixture.controller.beginPlayRequest(broken);
    test::runTask(w.fixture.controller.playAll({broken}, request));
    QCoreApplication::processEvents();
    PlaybackErrorBanner *banner = w.overlay->errorBanner();
    QVERIFY(banner->isVisible());
    // Made only after the failure, so the film got past the gate under the earlier profile and the
    // refusal comes from Retry.
    KidsProfileActive kids;
    // Noted before the press, because a refused retry must not begin a play request: the id has to
    // be the same afterwards.
    const int requests = w.fixture.controller.currentPlayRequestId();
    QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
    QTRY_VERIFY(GlassToast::current(w.overlay));
    QCOMPARE(GlassToast::current(w.overlay)->message(), appLocalizations().profileContentBlockedToast);
    QCOMPARE(w.fixture.controller.currentPlayRequestId(), requests);
    // The refusal also ends the attempt, so Retry must become usable again instead of staying
    // busy.
    QTRY_VERIFY(!banner->isRetrying());
}

void TestPlayerOverlay::episodeFromElsewhereFindsItsSeries()
{
    AdjacencyService service;
    // The routes have to be in place before the player is built, because the player asks for the
    // series of x2 as soon as it shows it.
    OverlayWindow w(test::playerTestItem(QStringLiteral("x2"), MediaKind::series, 600s));
    // Once its series is known the episode has its neighbours and the picker.
    QTRY_VERIFY(w.surface()->isVisible() && w.surface()->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-episodes")));
    // x2 is the last episode of its season: previous is x1 in the same season, while next is x3
    // across the season's end.
    QVERIFY(w.surface()->transportRow()->button(QStringLiteral("next"))->isEnabled());
    QVERIFY(w.surface()->transportRow()->button(QStringLiteral("previous"))->isEnabled());
    QVERIFY(w.surface()->sideCards()->findChild<EpisodeNavMiniCard *>(QStringLiteral("episode-nav-next"))->semanticsLabel().startsWith(
        QStringLiteral("Next episode: S2E"))); // x3 opens the second season
    // Asked once for the item, whatever the player rebuilds.
    w.fixture.controller.seek(0.5);
    QCoreApplication::processEvents();
    // The seek makes the player update itself. A lookup repeated at each update would push this
    // count above one.
    QCOMPARE(service.api.server.count("/episode/x2"), 1);
}

void TestPlayerOverlay::escapeEndsTheCountdownThenCollapses()
{
    LiveSeries series;
    OverlayWindow w(LiveSeries::episode(QStringLiteral("e1")));
    // Paused, so the position stays where the seek puts it while the test waits. Eight of 2520 s
    // before the end is a share of about 0.9968.
    if (w.fixture.controller.isPlaying())
        w.fixture.controller.toggle();
    // 8 s before the end of the 42 minutes: the countdown to e2 shows.
    w.fixture.controller.seek(1.0 - 8.0 / std::chrono::seconds(42min).count());
    QTRY_VERIFY(w.surface()->autoAdvanceCard());
    QVERIFY(w.surface()->autoAdvanceCard()->isVisible());
    AppIconButton *play = w.surface()->transportRow()->button(QStringLiteral("play-pause"));
    play->setFocus(Qt::TabFocusReason);
    // The key goes to the play button and not to the countdown's card, so the countdown has to end
    // wherever the focus is.
    QTest::keyClick(play, Qt::Key_Escape);
    // Both are checked: the logic must have dropped its target and the picture its card, or the
    // two would disagree.
    QVERIFY(!w.overlay->seriesLogic()->autoAdvanceTo());
    QVERIFY(!w.surface()->autoAdvanceCard());
    QVERIFY(w.fixture.overlay.expanded());
    // Still in the window, the same episode gets no second countdown.
    w.fixture.controller.seek(1.0 - 6.0 / std::chrono::seconds(42min).count());
    QCoreApplication::processEvents();
    QVERIFY(!w.surface()->autoAdvanceCard());
    // With no countdown left to stop, the same key now reaches the player and collapses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!w.fixture.overlay.expanded());
}

void TestPlayerOverlay::blockedNextEpisodeLeavesTheNoticeToThePlayer()
{
    LiveSeries series;
    OverlayWindow w(LiveSeries::episode(QStringLiteral("e1")));
    // Set while e1 is playing. The next episode, e2, is the one that the new verdict refuses.
    w.fixture.env.defaults.profileVerdict = overlayVerdictWithoutE2;
    // Counts the notices of the player itself, so that a second notice from the overlay can be
    // told apart: that one would be a toast.
    QSignalSpy refusals(&w.fixture.controller, &PlaybackController::profileGateRefused);
    if (w.fixture.controller.isPlaying())
        w.fixture.controller.toggle();
    w.fixture.controller.seek(1.0 - 8.0 / std::chrono::seconds(42min).count());
    QTRY_VERIFY(w.surface()->autoAdvanceCard());
    // Kept to show at the end that the refusals did not cause the picture to be built again.
    VideoPlayerSurface *surface = w.surface();

    // Play Now on the countdown's card, then the Next button: each is refused once, with
    // the player's notice only (start-up shows it); the overlay adds no toast.
    QTest::mouseClick(w.surface()->autoAdvanceCard()->findChild<AppButton *>(QStringLiteral("auto-advance-play-now")),
                      Qt::LeftButton);
    // The gate answers through a coroutine, so the refusal may arrive after the click has
    // returned.
    QTRY_COMPARE(refusals.size(), 1);
    QVERIFY(!w.surface()->autoAdvanceCard());
    QTest::mouseClick(w.surface()->transportRow()->button(QStringLiteral("next")), Qt::LeftButton);
    QTRY_COMPARE(refusals.size(), 2);
    QCoreApplication::processEvents();
    QVERIFY(!GlassToast::current(w.overlay));

    // The episode stays on the same picture, with no pending body and no countdown coming
    // back while the clock runs.
    w.fixture.env.clock.advance(15s);
    QCoreApplication::processEvents();
    // The 15 s on the clock are longer than the 8 s that were left. A countdown started again
    // would have tried e2 a third time.
    QCOMPARE(refusals.size(), 2);
    QCOMPARE(w.fixture.controller.queue().current().id(), QStringLiteral("e1"));
    QVERIFY(!w.overlay->pendingBody());
    QCOMPARE(w.surface(), surface);
    QVERIFY(!w.surface()->autoAdvanceCard());
    // An advance that was refused must not be noted as one that took place.
    QVERIFY(!w.overlay->seriesLogic()->hasAutoAdvanced());
}

void TestPlayerOverlay::newErrorEndsABusyRetry()
{
    test::PlayerFixture fixture;
    PendingHandoff slowRetry;
    // Declared after slowRetry, whose address its action holds, so the banner is destroyed first.
    PlaybackErrorBanner banner(slowRetry.action(), [] {});
    // An error is given as a text and a number. Repeating both leaves a running retry alone;
    // changing both makes it a new error.
    banner.setError(QStringLiteral("Playback failed"), 1);
    banner.show();
    QTest::mouseClick(banner.retryButton(), Qt::LeftButton);
    QVERIFY(banner.isRetrying() && banner.retryButton()->isLoading());
    // The same error again keeps it busy; a new one never shows a busy Retry.
    banner.setError(QStringLiteral("Playback failed"), 1);
    QVERIFY(banner.isRetrying());
    banner.setError(QStringLiteral("Playback failed again"), 2);
    QVERIFY(!banner.isRetrying() && !banner.retryButton()->isLoading());
    // The old attempt ending leaves the new error's Retry alone, and a new one can start.
    slowRetry.finish();
    // Waits until the old attempt has wound up, so that anything it still does to the banner has
    // happened before the next check.
    QVERIFY2(test::waitSettled(), test::underwayIn().constData());
    QVERIFY(!banner.isRetrying());
    QTest::mouseClick(banner.retryButton(), Qt::LeftButton);
    // The second press started a second attempt, which shows that the first, though it ended late,
    // did not leave the button blocked.
    QCOMPARE(slowRetry.starts, 2);
    slowRetry.finish();
    QTRY_VERIFY(!banner.isRetrying());
}

// The x column is a share of the surface's 800 px, and the sign of the seconds gives the
// direction.
void TestPlayerOverlay::doubleClickSkipsBySide_data()
{
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("x"); // fraction of the width
    QTest::addColumn<int>("seconds"); // the seek; 0: none and no mark
    QTest::newRow("film, right half") << MediaKind::movie << "en" << 0.75 << 15;
    QTest::newRow("film, left half") << MediaKind::movie << "en" << 0.25 << -15;
    // 0.5 of 800 is pixel 400, the first one of the right half.
    QTest::newRow("film, the middle counts as right") << MediaKind::movie << "en" << 0.5 << 15;
    // The sides are those of the screen, so a layout from right to left does not swap them.
    QTest::newRow("film in Persian, left is still back") << MediaKind::movie << "fa" << 0.25 << -15;
    QTest::newRow("episode, right half") << MediaKind::series << "en" << 0.9 << 15;
    QTest::newRow("podcast, right: 30 s") << MediaKind::podcast << "en" << 0.75 << 30;
    QTest::newRow("podcast, left: 15 s") << MediaKind::podcast << "en" << 0.25 << -15;
    QTest::newRow("song: nothing") << MediaKind::song << "en" << 0.75 << 0;
}

void TestPlayerOverlay::doubleClickSkipsBySide()
{
    QFETCH(MediaKind, kind);
    QFETCH(QString, language);
    QFETCH(double, x);
    QFETCH(int, seconds);
    test::PlayerFixture fixture(language);
    const MediaItem item = test::playerTestItem(QStringLiteral("x"), kind, 600s);
    fixture.play(item);
    // Paused, so that the double click is the only thing that moves the position.
    if (fixture.controller.isPlaying())
        fixture.controller.toggle();
    fixture.controller.seek(0.5);
    const auto start = fixture.controller.position();
    // The surface stands alone to give it a known width. Podcasts and songs are put on it too,
    // which the overlay does not do, so one test covers the rule for all kinds.
    VideoPlayerSurface surface(fixture.controller, {item}, nullptr);
    surface.resize(800, 450);
    surface.show();
    QTest::mouseDClick(&surface, Qt::LeftButton, {}, QPoint(int(800 * x), 200));
    QCOMPARE(std::chrono::round<std::chrono::seconds>(fixture.controller.position() - start), std::chrono::seconds(seconds));
    DoubleTapSeekIndicator *mark = surface.doubleTapIndicator();
    // No skip, no mark: a mark without a seek would promise something that did not happen.
    QCOMPARE(mark != nullptr, seconds != 0);
    if (!mark)
        return;
    QCOMPARE(mark->isForward(), seconds > 0);
    QCOMPARE(mark->accessibleName(), seconds > 0 ? appLocalizations().playerFastForward : appLocalizations().playerRewind);
    // Centred at a quarter of the width from its side, vertically centred.
    QCOMPARE(mark->geometry().center().y(), 225 - 1);
    // 600 and 200 are the quarter points of 800. The check above expects 224 and not 225, because
    // QRect::center() averages inclusive edges: a mark of even height h spans 225 − h/2 to 225 +
    // h/2 − 1.
    QVERIFY(qAbs(mark->geometry().center().x() - (seconds > 0 ? 600 : 200)) <= 21);
}

void TestPlayerOverlay::doubleClicksRestartTheMark()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    if (w.fixture.controller.isPlaying())
        w.fixture.controller.toggle();
    w.fixture.controller.seek(0.5);
    const auto start = w.fixture.controller.position();
    VideoPlayerSurface *surface = w.surface();
    const QPoint right(surface->width() * 3 / 4, surface->height() / 2);
    QTest::mouseDClick(surface, Qt::LeftButton, {}, right);
    // A QPointer turns null when its object is deleted, which is how the test sees that the second
    // click replaced the mark instead of reusing it.
    QPointer<DoubleTapSeekIndicator> first = surface->doubleTapIndicator();
    w.fixture.env.clock.advance(500ms);
    QTest::mouseDClick(surface, Qt::LeftButton, {}, right);
    // Two seeks, a new mark (the first is gone) that lasts 800 ms from the second.
    QCOMPARE(std::chrono::round<std::chrono::seconds>(w.fixture.controller.position() - start), 30s);
    QCOMPARE(surface->doubleTapSequence(), 2);
    QVERIFY(!first);
    QVERIFY(surface->doubleTapIndicator());
    // Now 1000 ms after the first click and 500 after the second. The first mark's 800 ms have
    // passed, so a timer left over from it would have removed the new mark. The 300 ms further
    // down complete the second mark's own time.
    w.fixture.env.clock.advance(500ms);
    QVERIFY(surface->doubleTapIndicator());
    w.fixture.env.clock.advance(300ms);
    QVERIFY(!surface->doubleTapIndicator());
    // Collapsing the player takes a showing mark with it.
    QTest::mouseDClick(surface, Qt::LeftButton, {}, right);
    QVERIFY(surface->doubleTapIndicator());
    // Called directly, so the surface is still there to be asked; after a real collapse surface()
    // would give null.
    surface->overlayCollapsed();
    QVERIFY(!surface->doubleTapIndicator());
}

void TestPlayerOverlay::skipButtonFollowsTheWindows()
{
    QFETCH(QString, language);
    LiveSeries series(true);
    OverlayWindow w(LiveSeries::episode(QStringLiteral("e1")), language);
    if (w.fixture.controller.isPlaying())
        w.fixture.controller.toggle();
    // Turns a time into a share of the 42 minutes, for example 70 of 2520 s, about 0.028, and runs
    // the event loop so that the button can follow the new position.
    const auto at = [&](std::chrono::seconds position) {
        w.fixture.controller.seek(double(position.count()) / std::chrono::seconds(42min).count());
        QCoreApplication::processEvents();
    };
    // Rounds to seconds, because a position reached through such a share need not be exact.
    const auto positionIs = [&](std::chrono::seconds expected) {
        return std::chrono::round<std::chrono::seconds>(w.fixture.controller.position()) == expected;
    };
    VideoPlayerSurface *surface = w.surface();
    // The recap at the start, with the controls hidden too.
    w.hideControls();
    at(5s);
    // Taken from the surface again for each window, since the button is gone between them and the
    // next one may be another object.
    AppButton *skip = surface->skipButton();
    QVERIFY(skip && skip->isVisible());
    QCOMPARE(skip->accessibleName(), appLocalizations().playerSkipRecap);
    // 20 from the end edge, 110 from the bottom.
    const int fromEnd = language == "fa" ? skip->x() : surface->width() - skip->geometry().right() - 1;
    // The end edge is on the left in Persian, where x() is already the distance. Otherwise it is
    // what remains to the right of geometry().right(), which is the last pixel inside the button,
    // hence the 1 taken off.
    QCOMPARE(fromEnd, 20);
    QCOMPARE(surface->height() - skip->geometry().bottom() - 1, 110);
    QTest::mouseClick(skip, Qt::LeftButton);
    QVERIFY(positionIs(30s));
    QCoreApplication::processEvents();
    // At 30 s the recap is over: the end lies outside the window, or the button would stay and
    // skip to where the film already is.
    QVERIFY(!surface->skipButton());
    // The intro, up to its end; past it nothing.
    at(70s);
    skip = surface->skipButton();
    QVERIFY(skip);
    QCOMPARE(skip->accessibleName(), appLocalizations().playerSkipIntro);
    QTest::mouseClick(skip, Qt::LeftButton);
    QVERIFY(positionIs(90s));
    QCoreApplication::processEvents();
    QVERIFY(!surface->skipButton());
    // The intro again with the controls up: Skip rises clear of the seek bar and its
    // frame; as they hide with the focus on one of them, the focus goes to Skip, where
    // one Return skips.
    at(65s);
    skip = surface->skipButton();
    QVERIFY(skip);
    AppIconButton *play = surface->transportRow()->button(QStringLiteral("play-pause"));
    // The picture gets the key directly and wakes; the button has to have moved up by the time the
    // rectangles are compared.
    QTest::keyClick(surface, Qt::Key_Down);
    QVERIFY(surface->controlsVisible());
    play->setFocus(Qt::TabFocusReason);
    // The bar's rectangle is mapped into the surface's coordinates, the ones Skip's geometry uses.
    // Without that the two could not be compared.
    const QRect bar(surface->seekBar()->mapTo(surface, QPoint()), surface->seekBar()->size());
    QVERIFY2(!skip->geometry().intersects(bar), qPrintable(QStringLiteral("Skip's bottom %1, the seek bar's top %2")
                                                                .arg(skip->geometry().bottom())
                                                                .arg(bar.top())));
    w.hideControls();
    QVERIFY(!surface->controlsVisible());
    // The usual place for the focus is the picture, as in
    // controlsHideAndNoHiddenControlKeepsFocus; a Skip button on show comes first.
    QCOMPARE(QApplication::focusWidget(), skip);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(positionIs(90s));
    // Another episode has no marks, so no button.
    w.fixture.play(LiveSeries::episode(QStringLiteral("e2")));
    QCoreApplication::processEvents();
    QVERIFY(!w.surface()->skipButton());
}

void TestPlayerOverlay::subtitleLineFollowsTheSizeSetting()
{
    // The line is built without a player, but its text size comes from the fixture's settings, so
    // the fixture has to exist.
    test::PlayerFixture fixture;
    VideoSubtitleLine line;
    line.resize(800, 300);
    line.setText(QStringLiteral("Hello there"));
    line.show();
    // The box's height in pixels down the middle column.
    const auto boxHeight = [&line] {
        const QImage picture = line.grab().toImage();
        // The topmost pixel of the middle column lies outside the box and gives the background
        // colour. Rows that differ from it are counted, so box and letters both add to the height.
        const QColor clear = picture.pixelColor(picture.width() / 2, 0);
        int rows = 0;
        for (int y = 0; y < picture.height(); ++y)
            rows += picture.pixelColor(picture.width() / 2, y) != clear;
        return rows;
    };
    const int normal = boxHeight();
    QVERIFY(normal > 0);
    // Changed while the line shows: it follows at once.
    fixture.env.settings.setSubtitleFontSize(SubtitleFontSize::large);
    const int large = boxHeight();
    fixture.env.settings.setSubtitleFontSize(SubtitleFontSize::small);
    const int small = boxHeight();
    // Compares ratios with some margin, since the pixel heights themselves depend on the font. The
    // message gives all three heights in the order small, normal, large.
    QVERIFY2(large > normal * 1.3 && small < normal * 0.9, qPrintable(QStringLiteral("%1 %2 %3").arg(small).arg(normal).arg(large)));
}

void TestPlayerOverlay::screenshots()
{
    QFETCH(QString, language);
    for (const MediaItem &item : {test::playerTestItem(QStringLiteral("movie"), MediaKind::movie, 2h),
                                  test::playerTestItem(QStringLiteral("sg1"), MediaKind::song, 200s)}) {
        // Made inside the loop, so the first player is gone before the second is built.
        OverlayWindow w(item, language);
        w.fixture.controller.seek(0.2);
        // A film has no audio body and skips this; the song is pictured with its lyrics open.
        if (AudioPlayerBody *body = w.overlay->audioBody())
            QTest::mouseClick(body->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-lyrics")), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The item's id and the language are both in the name, so the pictures do not overwrite
        // each other.
        QVERIFY(zel::test::writeScreenshot(w.overlay->grab(), QStringLiteral("player-%1-%2.png").arg(item.id(), language)));
    }
}

void TestPlayerOverlay::upNextPlaysRemovesAndRefuses()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("a"), MediaKind::song, 100s));
    // Comes after the window, so song a is already playing when the kids profile takes over.
    KidsProfileActive kids;
    // The three songs become rows 0, 1 and 2 behind the current one, which puts the mature item on
    // row 1 between two allowed ones.
    for (const MediaItem &item : {test::playerTestItem(QStringLiteral("b"), MediaKind::song, 100s), matureItem(QStringLiteral("m")),
                                  test::playerTestItem(QStringLiteral("c"), MediaKind::song, 100s)})
        w.fixture.controller.addToQueue(item);
    QCoreApplication::processEvents();
    w.pressAction(w.overlay->audioBody()->topBar(), QStringLiteral("up-next"));
    QTRY_VERIFY(anyWidget<UpNextSheet>(QStringLiteral("up-next-sheet")));
    auto *row = shownWidget<GlassListTile>(QStringLiteral("up-next-1"));
    QCOMPARE(row->title(), QStringLiteral("Title of m"));
    QCOMPARE(shownWidget<AppIconButton>(QStringLiteral("up-next-remove-1"))->label(), QStringLiteral("Remove Title of m from queue"));

    // A mature item stays locked for a kids profile; the sheet stays open. Its toast is
    // the only notice: the player refuses nothing of its own.
    QSignalSpy playerRefusals(&w.fixture.controller, &PlaybackController::profileGateRefused);
    QTest::mouseClick(row, Qt::LeftButton);
    QTRY_VERIFY(GlassToast::current(w.overlay));
    QCOMPARE(GlassToast::current(w.overlay)->message(), appLocalizations().profileContentBlockedToast);
    QVERIFY(playerRefusals.isEmpty());
    // The refused press must leave the queue where it was, with a still current.
    QCOMPARE(w.fixture.controller.queue().current().id(), QStringLiteral("a"));
    QVERIFY(anyWidget(QStringLiteral("up-next-sheet")));

    // Removing rows follows at once, down to "Queue is empty." with the sheet still open.
    QTest::mouseClick(shownWidget(QStringLiteral("up-next-remove-1")), Qt::LeftButton);
    // With m gone, c moves up from row 2 to row 1, so it is the highest number that disappears and
    // not the one that was pressed.
    QTRY_VERIFY(!anyWidget(QStringLiteral("up-next-2")));
    QCOMPARE(shownWidget<GlassListTile>(QStringLiteral("up-next-1"))->title(), QStringLiteral("Title of c"));
    // Row 1 goes before row 0. The other way round the remaining row would be renumbered between
    // the two clicks.
    QTest::mouseClick(shownWidget(QStringLiteral("up-next-remove-1")), Qt::LeftButton);
    QTest::mouseClick(shownWidget(QStringLiteral("up-next-remove-0")), Qt::LeftButton);
    QTRY_VERIFY(anyWidget(QStringLiteral("up-next-empty")));
    QCOMPARE(shownWidget<GlassLabel>(QStringLiteral("up-next-empty"))->text(), QStringLiteral("Queue is empty."));

    // An allowed item plays and the sheet closes.
    w.fixture.controller.addToQueue(test::playerTestItem(QStringLiteral("d"), MediaKind::song, 100s));
    // The sheet stayed open while empty, so the new song has to appear in it without opening it
    // again.
    QTRY_VERIFY(anyWidget(QStringLiteral("up-next-0")));
    QTest::mouseClick(shownWidget(QStringLiteral("up-next-0")), Qt::LeftButton);
    QTRY_COMPARE(w.fixture.controller.queue().current().id(), QStringLiteral("d"));
    QTRY_VERIFY(!anyWidget(QStringLiteral("up-next-sheet")));
}

void TestPlayerOverlay::sleepTimerChecksTheArmedLength()
{
    // Three hours, so that the ten minutes passed on the clock below do not reach the end of the
    // podcast.
    OverlayWindow w(test::playerTestItem(QStringLiteral("pod"), MediaKind::podcast, 3h));
    // Gathers the visible checked tiles of the whole process. Comparing the full list also catches
    // two lengths checked at once.
    const auto checkedLabels = [] {
        QStringList checked;
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *tile = qobject_cast<PickerCheckTile *>(widget); tile && tile->isVisible() && tile->isSelected())
                checked << tile->title();
        return checked;
    };
    const auto pickerLabels = [] {
        QStringList labels;
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *tile = qobject_cast<PickerCheckTile *>(widget); tile && tile->isVisible())
                labels << tile->title();
        return labels;
    };
    w.pressAction(w.overlay->audioBody()->topBar(), QStringLiteral("sleep-timer"));
    // Waits for all five tiles, so a list that is still filling is not compared.
    QTRY_COMPARE(pickerLabels().size(), 5);
    QCOMPARE(checkedLabels(), QStringList{"Off"});
    const QStringList labels = pickerLabels();
    // Compared as a set, because allWidgets() promises no order. With five tiles counted above,
    // five different titles also mean no duplicate.
    const QSet<QString> offered(labels.cbegin(), labels.cend());
    QCOMPARE(offered, (QSet<QString>{"Off", "15 minutes", "30 minutes", "45 minutes", "60 minutes"}));
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *tile = qobject_cast<PickerCheckTile *>(widget); tile && tile->isVisible() && tile->title() == "30 minutes") {
            QTest::mouseClick(tile, Qt::LeftButton);
            // One click is enough; it may also close the sheet and so change the widgets that the
            // loop would go on to visit.
            break;
        }
    QTRY_VERIFY(w.fixture.controller.sleepTimerActive());
    // Ten minutes on, the armed length is still the checked one.
    w.fixture.env.clock.advance(10min);
    // 20 of the 30 minutes are left, which is not an offered length. A picker that looked at the
    // remaining time would have nothing to check.
    QVERIFY(w.fixture.controller.sleepTimerActive());
    w.pressAction(w.overlay->audioBody()->topBar(), QStringLiteral("sleep-timer"));
    QTRY_COMPARE(checkedLabels(), QStringList{"30 minutes"});
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *tile = qobject_cast<PickerCheckTile *>(widget); tile && tile->isVisible() && tile->title() == "Off") {
            QTest::mouseClick(tile, Qt::LeftButton);
            break;
        }
    QTRY_VERIFY(!w.fixture.controller.sleepTimerActive());
}

void TestPlayerOverlay::qualityAndSubtitleMenus()
{
    const auto variant = [](const char *quality) {
        return PlaybackVariant{.url = QUrl(QStringLiteral("http://media.test/mv-") + quality), .quality = quality,
                               .mimeType = "video/mp4"};
    };
    // Four variants with hd among them twice, so the menu has to join them into three entries.
    const PlaybackManifest manifest({variant("sd"), variant("hd"), variant("hd"), variant("fhd")},
                                    {ManifestSubtitle{QUrl("http://media.test/en.vtt"), "en", "vtt"},
                                     ManifestSubtitle{QUrl("http://media.test/fa.vtt"), "fa", "vtt"}},
                                    {}, false, std::nullopt, std::nullopt);
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    // Given after the film has started, so the player has to add the menus to a bar that already
    // exists.
    w.fixture.controller.setManifest(manifest);
    QCoreApplication::processEvents();
    // Top to bottom, the checked one marked.
    const auto shownOptions = [] {
        QList<PickerCheckTile *> tiles;
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *tile = qobject_cast<PickerCheckTile *>(widget); tile && tile->isVisible())
                tiles << tile;
        // Sorted by place on the screen, since allWidgets() has no useful order. Global
        // coordinates make tiles comparable whatever their parents.
        std::sort(tiles.begin(), tiles.end(), [](QWidget *a, QWidget *b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        QStringList labels;
        for (PickerCheckTile *tile : tiles)
            labels << tile->title() + (tile->isSelected() ? "*" : "");
        return labels;
    };
    // Returns right after the click, so the loop does not go on over widgets that the click may
    // remove. If no title matches nothing is pressed, and the wait that follows the call fails.
    const auto choose = [](const QString &title) {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *tile = qobject_cast<PickerCheckTile *>(widget); tile && tile->isVisible() && tile->title() == title)
                return QTest::mouseClick(tile, Qt::LeftButton);
    };
    // Subtitles sit in the bar; quality in the overflow, one entry per quality.
    QVERIFY(w.surface()->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-subtitles")));
    w.pressAction(w.surface()->topBar(), QStringLiteral("quality"));
    QTRY_COMPARE(shownOptions().size(), 3);
    // One mark in all, whichever variant is playing at the start.
    QCOMPARE(shownOptions().filter("*").size(), 1);
    choose(qualityLabel("sd"));
    QTRY_VERIFY(shownOptions().isEmpty());
    // Compared by the manifest's own name, while the tile above was found by its translated label.
    QTRY_COMPARE(w.overlay->trackChoices()->shownVariant()->quality, QStringLiteral("sd"));

    w.pressAction(w.surface()->topBar(), QStringLiteral("subtitles"));
    QTRY_COMPARE(shownOptions(), (QStringList{"Off*", "en", "fa"}));
    choose(QStringLiteral("fa"));
    QTRY_VERIFY(w.overlay->trackChoices()->selectedSubtitle());
    QCOMPARE(w.overlay->trackChoices()->selectedSubtitle()->language, QStringLiteral("fa"));
    // Opened a second time to see that the mark has moved from Off to the chosen language.
    w.pressAction(w.surface()->topBar(), QStringLiteral("subtitles"));
    QTRY_COMPARE(shownOptions(), (QStringList{"Off", "en", "fa*"}));
    // The menu is still open here and is closed before the window goes.
    w.closeSheets();
}

void TestPlayerOverlay::builtInSubtitlesSwitch()
{
    // A film with a built-in subtitle file and no manifest: the switch, not the menu.
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv1"), MediaKind::movie, 600s));
    auto *toggle = w.surface()->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-subtitles"));
    QVERIFY(toggle);
    QCOMPARE(toggle->label(), QStringLiteral("Turn on subtitles"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTRY_VERIFY(w.overlay->trackChoices()->builtInSubtitlesOn());
    // Looked up again, because the change may have given the bar a new button.
    toggle = w.surface()->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-subtitles"));
    QCOMPARE(toggle->label(), QStringLiteral("Turn off subtitles"));
    // Another film has neither.
    w.fixture.play(test::playerTestItem(QStringLiteral("mv2"), MediaKind::movie, 600s));
    QCoreApplication::processEvents();
    QVERIFY(!w.surface()->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-subtitles")));
    // The choice belonged to the earlier film and must not carry over to the next.
    QVERIFY(!w.overlay->trackChoices()->builtInSubtitlesOn());
}

void TestPlayerOverlay::episodePickerRows()
{
    LiveSeries series;
    const EpisodeLocation location = *locateEpisode(QStringLiteral("e1"));
    // 0.95 counts as seen though it is short of the end; 0.5 is half seen. Ids missing from the
    // hash read as 0.
    const QHash<QString, double> progress{{QStringLiteral("e1"), 0.95}, {QStringLiteral("e2"), 0.5}};
    test::PlayerFixture fixture;
    // The sheet is given a function for the progress and no player. The function refers to the
    // hash above, which outlives the sheet.
    EpisodePickerSheet sheet(location, [&](const QString &id) { return progress.value(id); }, {});
    sheet.resize(480, 400);
    sheet.QWidget::show(); // the class's own show() opens it as a sheet
    const auto row = [&](int index) { return sheet.findChild<GlassListTile *>(QStringLiteral("episode-picker-row-%1").arg(index)); };
    QCOMPARE(row(0)->title(), QStringLiteral("E1 · Episode e1"));
    // Seen (check, no bar), half seen (play, bar); the picture tells the bar apart.
    const QImage seen = row(0)->grab().toImage();
    const QImage half = row(1)->grab().toImage();
    // Samples near the lower edge at a quarter and at three quarters of the width. A bar filled to
    // one half changes colour between those points; a row without a bar does not.
    QCOMPARE(seen.pixelColor(seen.width() / 4, seen.height() - 5), seen.pixelColor(seen.width() * 3 / 4, seen.height() - 5));
    QVERIFY(half.pixelColor(half.width() / 4, half.height() - 5) != half.pixelColor(half.width() * 3 / 4, half.height() - 5));
}

void TestPlayerOverlay::episodePickerSwitchesSeasonAndPlays()
{
    LiveSeries series;
    OverlayWindow w(LiveSeries::episode(QStringLiteral("e1")));
    w.pressAction(w.surface()->topBar(), QStringLiteral("episodes"));
    QTRY_VERIFY(anyWidget<EpisodePickerSheet>(QStringLiteral("episode-picker-sheet")));
    auto *sheet = anyWidget<EpisodePickerSheet>(QStringLiteral("episode-picker-sheet"));
    // The sheet opens on the season of the playing episode.
    QCOMPARE(sheet->seasonIndex(), 0);
    QVERIFY(shownWidget<AppChip>(QStringLiteral("episode-picker-season-0"))->isSelected());
    QCOMPARE(shownWidget<AppChip>(QStringLiteral("episode-picker-season-1"))->text(), QStringLiteral("Season 2"));
    QTest::mouseClick(shownWidget(QStringLiteral("episode-picker-season-1")), Qt::LeftButton);
    // The index changes within the click; the rows of the new season may follow later, so the code
    // below waits for them.
    QCOMPARE(sheet->seasonIndex(), 1);
    // The season's rows show once the event loop has run.
    QTRY_VERIFY(anyWidget<GlassListTile>(QStringLiteral("episode-picker-row-0")));
    // The number starts again with each season: e3 is the third episode of the series but E1 of
    // season 2.
    QCOMPARE(anyWidget<GlassListTile>(QStringLiteral("episode-picker-row-0"))->title(), QStringLiteral("E1 · Episode e3"));
    QTest::mouseClick(shownWidget(QStringLiteral("episode-picker-row-0")), Qt::LeftButton);
    // Choosing a row from another season has to play it and close the sheet, though the sheet was
    // opened for e1.
    QTRY_COMPARE(w.fixture.controller.queue().current().id(), QStringLiteral("e3"));
    QTRY_VERIFY(!anyWidget(QStringLiteral("episode-picker-sheet")));
}

void TestPlayerOverlay::sheetScreenshots()
{
    QFETCH(QString, language);
    LiveSeries series;
    OverlayWindow w(LiveSeries::episode(QStringLiteral("e2")), language);
    w.pressAction(w.surface()->topBar(), QStringLiteral("episodes"));
    QTRY_VERIFY(anyWidget(QStringLiteral("episode-picker-sheet")));
    QVERIFY(zel::test::writeScreenshot(w.overlay->grab(), QStringLiteral("player-episodes-%1.png").arg(language)));
    w.closeSheets();
    // Waits until the sheet has gone, or it could still be seen in the picture of the menu.
    QTRY_VERIFY(!anyWidget(QStringLiteral("episode-picker-sheet")));
    QTest::mouseClick(w.surface()->topBar()->overflowButton(), Qt::LeftButton);
    QTRY_VERIFY(anyWidget(QStringLiteral("player-menu-speed")));
    QVERIFY(zel::test::writeScreenshot(w.overlay->grab(), QStringLiteral("player-overflow-menu-%1.png").arg(language)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!anyWidget(QStringLiteral("player-menu-speed")));

    // The first window still exists here. Its menu was closed above, because the name lookups
    // search the whole process.
    OverlayWindow song(test::playerTestItem(QStringLiteral("sg1"), MediaKind::song, 200s), language);
    // Two more songs, so that the sheet is pictured with rows and not with its empty text.
    for (const QString &id : {QStringLiteral("b"), QStringLiteral("c")})
        song.fixture.controller.addToQueue(test::playerTestItem(id, MediaKind::song, 100s));
    QCoreApplication::processEvents();
    song.pressAction(song.overlay->audioBody()->topBar(), QStringLiteral("up-next"));
    QTRY_VERIFY(anyWidget(QStringLiteral("up-next-sheet")));
    QVERIFY(zel::test::writeScreenshot(song.overlay->grab(), QStringLiteral("player-up-next-%1.png").arg(language)));
    song.closeSheets();
}

void TestPlayerOverlay::decodeNoticesOverThePicture()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    StubDecodeNotices notices;
    w.overlay->setDecodeNotices(&notices);
    QVERIFY(!w.overlay->decodeNotice());
    // The step-down goes before the struggle.
    notices.set(QStringLiteral("hd"), w.fixture.controller.queue().current());
    QVERIFY(qobject_cast<DecodeStepDownNoticeCard *>(w.overlay->decodeNotice()));
    QCOMPARE(w.overlay->decodeNotice()->geometry().topLeft(), QPoint(16, 16));
    auto *message = w.overlay->decodeNotice()->findChild<GlassLabel *>();
    QCOMPARE(message->text(), QStringLiteral("Switched to ") + qualityLabel("hd") + QStringLiteral(" to keep the video smooth"));
    QTest::mouseClick(w.overlay->decodeNotice()->findChild<QWidget *>(QStringLiteral("decode-step-down-undo")), Qt::LeftButton);
    // The stub only logs an undo, so the card is still there for the next press.
    QCOMPARE(notices.calls, QStringList{"undo"});
    // The dismissal clears the step-down in the stub, whose signal then makes the overlay bring up
    // the struggle that was waiting.
    QTest::mouseClick(w.overlay->decodeNotice()->findChild<QWidget *>(QStringLiteral("decode-step-down-dismiss")), Qt::LeftButton);
    // Neither a lighter variant nor another player: the message and dismiss alone.
    auto *struggle = qobject_cast<DecodeStruggleBanner *>(w.overlay->decodeNotice());
    QVERIFY(struggle);
    QVERIFY(!struggle->lowerQualityButton() && !struggle->externalButton());
    notices.lighterThere = true;
    emit notices.changed();
    // Fetched anew, because the overlay may have replaced the banner to give it the extra button.
    struggle = qobject_cast<DecodeStruggleBanner *>(w.overlay->decodeNotice());
    QTest::mouseClick(struggle->lowerQualityButton(), Qt::LeftButton);
    QCOMPARE(notices.calls, (QStringList{"undo", "lower"}));
    // An error shown takes the place of the decode notices.
    const MediaItem broken(MediaItem::Fields{.id = QStringLiteral("broken"), .title = QStringLiteral("Broken"),
                                             .kind = MediaKind::movie});
    const PlayRequest request = w.fixture.controller.beginPlayRequest(broken);
    test::runTask(w.fixture.controller.playAll({broken}, request));
    QCoreApplication::processEvents();
    QVERIFY(w.overlay->errorBanner()->isVisible());
    // The struggle is still set in the stub, so the notice is absent because of the error and not
    // because it was withdrawn.
    QVERIFY(!w.overlay->decodeNotice());
    // The stub is declared after the window and so destroyed before it; the overlay has to drop
    // its pointer first.
    w.overlay->setDecodeNotices(nullptr);
}

void TestPlayerOverlay::externalActionsRunOnceAtATime()
{
    test::PlayerFixture fixture;
    PendingHandoff handoff;
    // No function for a lower quality, so that button is absent, while the hand-off brings the
    // other one.
    DecodeStruggleBanner struggle(nullptr, handoff.action(), [] {});
    struggle.show();
    QVERIFY(!struggle.lowerQualityButton());
    QTest::mouseClick(struggle.externalButton(), Qt::LeftButton);
    // The hand-off from the first click is still running, so this one must not start another.
    QTest::mouseClick(struggle.externalButton(), Qt::LeftButton);
    QCOMPARE(handoff.starts, 1);
    QVERIFY(struggle.externalButton()->isLoading());
    handoff.finish();
    QTRY_VERIFY(!struggle.externalButton()->isLoading());

    // The error banner offers "Open in VLC" only with an action, Retry beside it.
    PlaybackErrorBanner banner([]() -> QCoro::Task<void> { co_return; }, [] {});
    banner.setError(QStringLiteral("This file cannot be played here"), 1);
    banner.show();
    QVERIFY(!banner.externalButton()->isVisible());
    // Given to a banner already on show, so the button has to appear without the banner being made
    // again.
    banner.setExternalAction(handoff.action());
    QVERIFY(banner.externalButton()->isVisible());
    QCOMPARE(banner.externalButton()->label(), QStringLiteral("Open in VLC"));
    // The same height for both means that they share a row. The layout may settle only after the
    // event loop has run.
    QTRY_COMPARE(banner.retryButton()->y(), banner.externalButton()->y());
    QTest::mouseClick(banner.externalButton(), Qt::LeftButton);
    QTest::mouseClick(banner.externalButton(), Qt::LeftButton);
    // The counter goes on from the struggle banner's one start, so 2 means that the two clicks
    // here started one.
    QCOMPARE(handoff.starts, 2);
    handoff.finish();
    QTRY_VERIFY(!banner.externalButton()->isLoading());
    banner.setExternalAction(nullptr);
    QVERIFY(!banner.externalButton()->isVisible());
}

// 599 and 600 lie on either side of the width from which both cards show.
void TestPlayerOverlay::sideCardsByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("cards");
    QTest::newRow("599: the next chip only") << 599 << "en" << QStringList{"episode-nav-next"};
    QTest::newRow("600: both cards") << 600 << "en" << QStringList{"episode-nav-previous", "episode-nav-next"};
    QTest::newRow("600 in Persian: still previous at the left")
        << 600 << "fa" << QStringList{"episode-nav-previous", "episode-nav-next"};
}

void TestPlayerOverlay::sideCardsByWidth()
{
    QFETCH(int, width);
    QFETCH(QString, language);
    QFETCH(QStringList, cards);
    LiveSeries series;
    test::PlayerFixture fixture(language);
    // Previous takes one off and next adds one, so a click that reached the wrong card gives −1
    // instead of 1.
    int pressed = 0;
    EpisodeNavSideCards sides;
    sides.resize(width, 400);
    sides.setInputs({locateEpisode(QStringLiteral("e1")), locateEpisode(QStringLiteral("e3")), [&] { --pressed; },
                     [&] { ++pressed; }});
    sides.show();
    // Left to right by x.
    QList<EpisodeNavMiniCard *> shown = sides.findChildren<EpisodeNavMiniCard *>();
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QStringList names;
    for (QWidget *card : shown)
        names << card->objectName();
    QCOMPARE(names, cards);
    // The rightmost card is the next one in Persian too, since the two do not swap sides.
    EpisodeNavMiniCard *next = shown.last();
    // The margin is 12 for the chip and 16 for the card. right() is the last pixel inside, so the
    // values are 586 at a width of 599 and 583 at 600.
    QCOMPARE(next->geometry().right(), width - (width < 600 ? 12 : 16) - 1);
    // The chip for narrow players is the wider of the two forms.
    QCOMPARE(next->width(), width < 600 ? 196 : 168);
    QCOMPARE(next->semanticsLabel(), language == "en" ? QStringLiteral("Next episode: S2E1 · Episode e3")
                                                      : QStringLiteral("قسمت بعدی: فصل ۲ قسمت ۱، Episode e3"));
    // Placed left to right, the words still read in the language's direction.
    const Qt::LayoutDirection reading = language == "fa" ? Qt::RightToLeft : Qt::LeftToRight;
    for (const GlassLabel *text : next->findChildren<GlassLabel *>())
        QCOMPARE(text->layoutDirection(), reading);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(pressed, 1);
}

void TestPlayerOverlay::sideCardsNearTheEndWhileHidden()
{
    LiveSeries series;
    // e2 has a neighbour on each side, e1 and, across the season's end, e3.
    OverlayWindow w(LiveSeries::episode(QStringLiteral("e2")));
    VideoPlayerSurface *surface = w.surface();
    QVERIFY(surface->sideCards()->isVisible());
    w.hideControls();
    QVERIFY(!surface->sideCards()->isVisible());
    // The last 20 % (at most 3 minutes) brings them back without the controls.
    if (w.fixture.controller.isPlaying())
        w.fixture.controller.toggle();
    // Two minutes before the end. 20 % of 42 minutes would be 8.4, so the limit of 3 minutes is
    // what counts, and this is within it.
    w.fixture.controller.seek(1.0 - 2.0 / 42);
    QTRY_VERIFY(surface->sideCards()->isVisible());
    QVERIFY(!surface->controlsVisible());
}

// The rows lie on both sides of the point where a drag begins to count as closing: 0.15 of the
// height falls short, 0.35 is enough.
void TestPlayerOverlay::draggingDownClosesThePlayer_data()
{
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<double>("share");
    QTest::addColumn<bool>("closes");
    QTest::newRow("film, a third down") << MediaKind::movie << 0.35 << true;
    QTest::newRow("song, a third down") << MediaKind::song << 0.35 << true;
    QTest::newRow("film, a little way") << MediaKind::movie << 0.15 << false;
}

void TestPlayerOverlay::draggingDownClosesThePlayer()
{
    QFETCH(MediaKind, kind);
    QFETCH(double, share);
    QFETCH(bool, closes);
    OverlayWindow w(test::playerTestItem(QStringLiteral("x"), kind, 600s));
    QWidget *body = w.overlay->body();
    QVERIFY(body);
    // A slow drag down the middle of whatever the player shows, in the coordinates of
    // the player's frame, which stays while its content moves.
    QWidget *frame = w.overlay->swipe();
    // Begins a quarter of the way down, so the longest drag ends at 0.6 of the height, still
    // inside the frame.
    const QPoint start(frame->width() / 2, frame->height() / 4);
    const int distance = int(share * frame->height());
    QTest::mousePress(frame, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step) {
        // The clock moves on before each quarter of the way, 1.2 s in all, so that speed cannot be
        // what closes the player.
        w.fixture.env.clock.advance(300ms);
        QTest::mouseMove(frame, start + QPoint(0, distance * step / 4));
    }
    // The content follows the pointer down.
    QVERIFY2(qAbs(w.overlay->swipe()->progress() - share) < 0.01, qPrintable(QString::number(w.overlay->swipe()->progress())));
    // The body moves by as many pixels as the pointer, with no lag and no damping.
    QCOMPARE(body->mapTo(w.overlay, QPoint()).y(), distance);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, start + QPoint(0, distance));
    QCOMPARE(w.fixture.overlay.expanded(), !closes);
    // Back to zero right after the release in both cases, so a player opened again would not start
    // out shifted.
    QCOMPARE(w.overlay->swipe()->progress(), 0.0);
    if (!closes) {
        // Sprung back: in place, fully drawn, still playing what it played.
        QCOMPARE(w.overlay->body(), body);
        QCOMPARE(body->mapTo(w.overlay, QPoint()), QPoint());
        QCOMPARE(w.fixture.controller.queue().current().id(), QStringLiteral("x"));
    }
}

// Shares outside 0 to 1 must be held at the ends, not drawn past the bar or refused.
void TestPlayerOverlay::resumeFractionBarClamps_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("filled"); // of 100 pixels, from the start edge
    QTest::newRow("past the end: full") << 1.3 << false << 100;
    QTest::newRow("below zero: empty") << -0.2 << false << 0;
    QTest::newRow("a quarter") << 0.25 << false << 25;
    QTest::newRow("a quarter from the right") << 0.25 << true << 25;
}

void TestPlayerOverlay::resumeFractionBarClamps()
{
    QFETCH(double, fraction);
    QFETCH(bool, rightToLeft);
    QFETCH(int, filled);
    // Black is the colour of the part that is not filled, so the count below takes each pixel that
    // is not black as filled.
    ResumeFractionBar bar(fraction, [](const GlassTheme &) { return QColor(Qt::black); }, 4, 0);
    bar.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    bar.resize(100, 4);
    const QImage picture = bar.grab().toImage();
    int count = 0;
    for (int x = 0; x < 100; ++x)
        count += picture.pixelColor(x, 2) != QColor(Qt::black);
    QCOMPARE(count, filled);
    // 25 filled pixels count the same from either side, so the pixel at the start edge tells the
    // direction: 99 from right to left, else 0. An empty or full bar has no direction to show.
    if (filled > 0 && filled < 100)
        QCOMPARE(picture.pixelColor(rightToLeft ? 99 : 0, 2) != QColor(Qt::black), true);
}

void TestPlayerOverlay::noticeScreenshots()
{
    QFETCH(QString, language);
    LiveSeries series;
    OverlayWindow w(LiveSeries::episode(QStringLiteral("e2")), language);
    StubDecodeNotices notices;
    // Set before the stub is handed over, so the struggle banner is pictured with its button for a
    // lower quality.
    notices.lighterThere = true;
    w.overlay->setDecodeNotices(&notices);
    notices.set(std::nullopt, w.fixture.controller.queue().current());
    QCoreApplication::processEvents();
    QVERIFY(zel::test::writeScreenshot(w.overlay->grab(), QStringLiteral("player-notice-struggle-%1.png").arg(language)));
    // Puts the step-down in place of the struggle in a single signal, for the second picture.
    notices.set(QStringLiteral("hd"), std::nullopt);
    w.hideControls();
    if (w.fixture.controller.isPlaying())
        w.fixture.controller.toggle();
    // 0.97 of 42 minutes leaves about 76 s, within the last 3 minutes, so the picture has the side
    // cards beside the notice though the controls are hidden.
    w.fixture.controller.seek(0.97);
    QCoreApplication::processEvents();
    QVERIFY(zel::test::writeScreenshot(w.overlay->grab(), QStringLiteral("player-notice-step-down-%1.png").arg(language)));
    w.overlay->setDecodeNotices(nullptr);
}

QTEST_MAIN(TestPlayerOverlay)
#include "tst_player_overlay.moc"
