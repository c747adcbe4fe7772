// test-runs: long, 45 rows a part
// test-limit: 1200
#include "ArrowReach.h"
#include "FirstLaunchHome.h"
#include "KeyboardWalkSupport.h"
#include "SampleModeLaunch.h"
#include "app/gate/AppBootstrap.h"
#include "core/focus/FocusRoute.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/library/data/PlaylistService.h"
#include "platform/glass/surfaces/ModalFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QRect>
#include <QUrl>
#include <QList>
#include <chrono>

using namespace zel;
using namespace zel::test;

namespace {

// The shell's chrome around the pages, and the side of the page each stands on.
enum class Chrome { none, sidebar, miniPlayer, floatingButton };

Chrome chromeOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("glassNavSidebar"))
            return Chrome::sidebar;
        if (w->objectName() == QLatin1String("glass-mini-player"))
            return Chrome::miniPlayer;
        if (w->objectName() == QLatin1String("app-shell-downloads-fab"))
            return Chrome::floatingButton;
    }
    return Chrome::none;
}

QString keyName(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    default:
        return QStringLiteral("Right");
    }
}

bool horizontal(Qt::Key key) { return key == Qt::Key_Left || key == Qt::Key_Right; }

// Whether the key points from one place towards the other.
bool towards(Qt::Key key, const QRect &from, const QRect &to)
{
    switch (key) {
    case Qt::Key_Up:
        return to.center().y() < from.center().y();
    case Qt::Key_Down:
        return to.center().y() > from.center().y();
    case Qt::Key_Left:
        return to.center().x() < from.center().x();
    default:
        return to.center().x() > from.center().x();
    }
}

bool level(const QRect &a, const QRect &b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

QString pressText(const ArrowPress &press)
{
    return QStringLiteral("%1 from %2 to %3").arg(keyName(press.key), press.fromText, press.toText);
}

// The chrome is entered from the page only from the side it stands on: the sidebar
// across towards it; the mini player and the floating button, at the foot, by Down, or
// across towards them from a control level with them.
QStringList chromeEnteredAstray(const ArrowReach &reach)
{
    QStringList faults;
    for (const ArrowPress &press : reach.presses) {
        const Chrome entered = chromeOf(press.to);
        if (entered == Chrome::none || !press.from || chromeOf(press.from) != Chrome::none)
            continue;
        const bool fromItsSide = entered == Chrome::sidebar
                                     ? horizontal(press.key)
                                     : press.key == Qt::Key_Down || (horizontal(press.key) && level(press.fromRect, press.toRect));
        if (!fromItsSide || !towards(press.key, press.fromRect, press.toRect))
            faults << QStringLiteral("entered from astray: ") + pressText(press);
    }
    return faults;
}

// Whether the press was made on the floating downloads button: a detour whose way back
// leads where the focus came from, which a walk that puts the focus on it has not.
bool fromTheFloatingButton(const ArrowPress &press) { return press.from && FocusTree::floats(press.from); }

// Up and Down stop at the next row: they never pass over a control standing between.
QStringList passedOverARow(const ArrowReach &reach)
{
    QStringList faults;
    for (const ArrowPress &press : reach.presses)
        if (!press.passedOver.isEmpty() && !fromTheFloatingButton(press))
            faults << QStringLiteral("passed over %1: %2").arg(press.passedOver.join(QStringLiteral(", ")), pressText(press));
    return faults;
}

// An arrow moves the focus the way it points, never back against it (entering a list
// lands on its remembered or chosen item, wherever that is).
QStringList movedAgainstTheArrow(const ArrowReach &reach)
{
    QStringList faults;
    for (const ArrowPress &press : reach.presses)
        if (press.to && press.to != press.from && !press.fromRectAfter.isEmpty() && !fromTheFloatingButton(press)
            && (!sectionAround(press.to) || sectionAround(press.to) == sectionAround(press.from))
            && !towards(press.key, press.fromRectAfter, press.toRect))
            faults << QStringLiteral("moved against the arrow: ") + pressText(press);
    return faults;
}

// Where the window stands: at an 800x600, the default and a full-HD size, and as a window
// manager maximises it on an 800x600 screen (below its 38-pixel title bar).
struct Placement {
    const char *name;
    QRect geometry;
};
const QList<Placement> kSizes{{"800x600", QRect(0, 0, 800, 600)},
                              {"1280x800", QRect(0, 0, 1280, 800)},
                              {"1920x1080", QRect(0, 0, 1920, 1080)}};
const Placement kMaximised{"800x600 screen maximised", QRect(0, 38, 800, 562)};
const QList<Placement> kSizesAndMaximised = kSizes + QList<Placement>{kMaximised};

void addRows(const QStringList &places, const QList<Placement> &placements)
{
    for (const char *language : {"en", "fa"})
        for (const Placement &placement : placements)
            for (const QString &place : places)
                QTest::addRow("%s %s %s", language, placement.name, qPrintable(rowNameOf(place)))
                    << QString::fromLatin1(language) << placement.geometry << place;
}

void addSizedRows(const QStringList &places, const QList<Placement> &placements = kSizes)
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QRect>("placement");
    QTest::addColumn<QString>("place");
    addRows(places, placements);
}

}

// The program in sample mode under the arrows alone: on every page and in every sheet
// and dialog, in both languages and at an 800x600, the default and a full-HD size (and
// every page with the mini player in a window maximised on an 800x600 screen),
// every control the user can stop on is reached from the first focus by arrows, the
// shell's chrome (the sidebar, the mini player, the floating downloads button) is entered
// only from the side it stands on, no arrow moves the focus against its way, and Up and
// Down never pass over a row.
class ArrowReachabilityTest : public QObject {
    Q_OBJECT

    FirstLaunchHome m_home;
    QMainWindow *m_window = nullptr;
    QString m_playlistId;
    bool m_filmStarted = false;

    void settle() const { settleWalked(m_window); }
    void setLanguage(const QString &code) { switchLanguageTo(code); }

    QWidget *shown(const QString &name) const
    {
        for (QWidget *widget : m_window->findChildren<QWidget *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // Opens the location in the language and window placement as a user arrives from a page.
    void arriveFromAPage(const QString &language, const QRect &placement, const QString &location)
    {
        setLanguage(language);
        m_window->setGeometry(placement);
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        arriveAt(m_window, location);
        QTRY_VERIFY2(FocusRoutes::routeScopeOf(QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
    }

    void expectEverythingReached(QWidget *area, bool modal)
    {
        const ArrowReach reach = walkEveryArrow(m_window, area, modal);
        QVERIFY2(reach.escape.isEmpty(), qPrintable(reach.escape));
        QStringList faults = chromeEnteredAstray(reach) + movedAgainstTheArrow(reach) + passedOverARow(reach);
        for (const QString &control : reach.unreached)
            faults << QStringLiteral("not reached: ") + control;
        // Every fault on a line of its own: a failure message is cut short.
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults.size()).arg(faults.value(0))));
    }

    // Opens the layer by Return on its opener, walks it and closes it with Escape.
    void walkTheLayer(const QString &opener)
    {
        QWidget *button = nullptr;
        QTRY_VERIFY2((button = shown(opener)), qPrintable(opener));
        button->setFocus(Qt::OtherFocusReason);
        scrollIntoView(button);
        settle();
        QTest::keyClick(button, Qt::Key_Return);
        QPointer<QWidget> layer;
        QTRY_VERIFY((layer = ModalFocus::topIn(m_window)));
        QTRY_VERIFY(contains(layer, QApplication::focusWidget()));
        settle();
        expectEverythingReached(layer, true);
    }

    void signIn()
    {
        if (appAuthRepository().currentSession())
            return;
        appRouter().go(QStringLiteral("/login"));
        QLineEdit *email = nullptr;
        QTRY_VERIFY((email = qobject_cast<QLineEdit *>(shown(QStringLiteral("login-email")))));
        auto *password = qobject_cast<QLineEdit *>(shown(QStringLiteral("login-password")));
        QVERIFY(password);
        typeSampleSignIn(email, password);
        QTRY_VERIFY(appAuthRepository().currentSession());
    }

    // Plays the film from its page's play action by Return and closes its player by
    // Escape once it plays.
    void startFilm(const QString &language, const QRect &placement, const QString &place)
    {
        signIn();
        if (!demoPlayback().isPremiumUnlocked()) {
            arriveFromAPage(language, placement, QStringLiteral("/premium"));
            QWidget *trial = nullptr;
            QTRY_VERIFY((trial = shown(QStringLiteral("paywall-cta"))));
            trial->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(trial, Qt::Key_Return);
            QTRY_VERIFY(demoPlayback().isPremiumUnlocked());
        }
        appSettings().setPlayMethod(PlayMethod::builtIn);
        arriveFromAPage(language, placement, place);
        QWidget *play = nullptr;
        QTRY_VERIFY((play = shown(QStringLiteral("detail-action:play"))));
        play->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(play, Qt::Key_Return);
        QTRY_COMPARE(demoPlayback().queue().current().id(), QUrl(place).fileName());
        // Watched for a second, so that the place it is left at is kept as one to resume.
        QTRY_VERIFY_WITH_TIMEOUT(demoPlayback().isPlaying() && demoPlayback().position() >= std::chrono::seconds(1), 15000);
        QWidget *player = nullptr;
        QTRY_VERIFY((player = shown(QStringLiteral("player-overlay"))));
        settle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : player, Qt::Key_Escape);
        QTRY_VERIFY(!player->isVisible());
        // A film pauses as its picture goes: it stays where it was left.
        QTRY_VERIFY(!demoPlayback().isPlaying());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        launchToHome(m_window);
        if (QTest::currentTestFailed())
            return;
        m_playlistId = createWalkPlaylist();
    }

    // A row that failed inside a layer leaves none open for the next.
    void cleanup()
    {
        closeLayersLeftOpen(m_window);
        m_window->resize(1280, 800);
    }

    void cleanupTestCase()
    {
        setLanguage(QStringLiteral("en"));
        demoPlayback().stop();
        delete m_window;
    }

    QStringList everyPage() const
    {
        return {"/", "/explore", "/library", "/library/likes", "/library/playlists", "/library/continue-watching",
                "/library/watch-later", "/album/al1", "/track/sg2", "/artist/ar1", "/movie/mv3", "/series/sr1",
                "/podcast/pc1", "/album/none", "/premium", "/auth", "/settings", "/downloads", "/devices",
                "/releases", "/login", "/register", "/forgot-password", "/reset-password", "/profiles",
                "/profiles/new", "/home/section/iranian_series", "/explore/rail/trending", "/no-such-page",
                "/explore?tab=tracks&q=Tehran", "/library/playlist/" + m_playlistId};
    }

    void everyPageIsReachedByArrows_data() { addSizedRows(everyPage()); }
    void everyPageIsReachedByArrows()
    {
        QFETCH(QString, language);
        QFETCH(QRect, placement);
        QFETCH(QString, place);
        arriveFromAPage(language, placement, place);
        expectEverythingReached(m_window, false);
    }

    // Sheets and dialogs, each opened from its page by Return on the control that opens
    // it: a playlist's name and options, the PIN pad, the quality sheets, the filters.
    void everyLayerIsReachedByArrows_data()
    {
        addSizedRows({"/library library-new-playlist", "/settings privacy-parental-pin", "/settings downloads-quality",
                      "/settings playback-streaming-quality", "/explore?tab=tracks explore-filters-button",
                      "/library/playlist/" + m_playlistId + " playlist-options"});
    }
    void everyLayerIsReachedByArrows()
    {
        QFETCH(QString, language);
        QFETCH(QRect, placement);
        QFETCH(QString, place);
        const QStringList parts = place.split(u' ');
        arriveFromAPage(language, placement, parts.first());
        walkTheLayer(parts.last());
    }

    // With the mini player at the foot of every page, after a song was started and its
    // player closed, and the floating downloads button over it: every page in the window
    // a window manager leaves on an 800x600 screen, and some at every size.
    void pagesUnderTheMiniPlayer_data()
    {
        const QStringList atEverySize{"/", "/library", "/auth", "/movie/mv3", "/series/sr1", "/profiles/new", "/downloads"};
        addSizedRows(atEverySize, kSizesAndMaximised);
        // (A page that does not exist shows outside the shell, with no mini player.)
        QStringList others = everyPage();
        others.removeIf([&](const QString &place) { return atEverySize.contains(place) || place == u"/no-such-page"; });
        addRows(others, {kMaximised});
    }
    void pagesUnderTheMiniPlayer()
    {
        QFETCH(QString, language);
        QFETCH(QRect, placement);
        QFETCH(QString, place);
        if (!shown(QStringLiteral("glass-mini-player"))) {
            arriveFromAPage(language, placement, QStringLiteral("/album/al1"));
            QWidget *play = nullptr;
            QTRY_VERIFY((play = shown(QStringLiteral("detail-action:play"))));
            play->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(play, Qt::Key_Return);
            QTRY_VERIFY(ModalFocus::topIn(m_window));
            settle();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(shown(QStringLiteral("glass-mini-player")));
        }
        arriveFromAPage(language, placement, place);
        QVERIFY(shown(QStringLiteral("glass-mini-player")));
        expectEverythingReached(m_window, false);
    }

    // What a signed-in member sees: the account hub and the paywall its membership card
    // opens, the profiles and a profile's form.
    void signedInPagesAndLayersAreReachedByArrows_data()
    {
        addSizedRows({"/auth hub-membership-card", "/profiles", "/profiles/p1/edit"});
    }
    void signedInPagesAndLayersAreReachedByArrows()
    {
        QFETCH(QString, language);
        QFETCH(QRect, placement);
        QFETCH(QString, place);
        demoPlayback().stop();
        signIn();
        const QStringList parts = place.split(u' ');
        arriveFromAPage(language, placement, parts.first());
        expectEverythingReached(m_window, false);
        if (QTest::currentTestFailed() || parts.size() < 2)
            return;
        arriveFromAPage(language, placement, parts.first());
        walkTheLayer(parts.last());
    }

    // A film's page once the film was started and its player closed: the page offers to
    // resume it and to continue watching, with the mini player at its foot. Films are for
    // members with the sample trial. (Last: the trial changes what the account pages show.)
    void aStartedFilmsPageIsReachedByArrows_data() { addSizedRows({"/movie/mv3"}, kSizesAndMaximised); }
    void aStartedFilmsPageIsReachedByArrows()
    {
        QFETCH(QString, language);
        QFETCH(QRect, placement);
        QFETCH(QString, place);
        // Started once, by this case itself: the queue left playing under the pages before
        // may have run on to anything, the film included, without its being watched.
        if (!m_filmStarted) {
            startFilm(language, placement, place);
            if (QTest::currentTestFailed())
                return;
            m_filmStarted = true;
        }
        arriveFromAPage(language, placement, place);
        QTRY_VERIFY(shown(QStringLiteral("continue-banner")));
        QVERIFY(shown(QStringLiteral("glass-mini-player")));
        expectEverythingReached(m_window, false);
    }
};

QTEST_MAIN(ArrowReachabilityTest)
#include "tst_arrow_reachability.moc"
