/*
 * Shows the home page in a real window, over the built-in catalogue or a scripted service, and
 * checks its body, its focus moves and the locations it opens. The page tests build a
 * HomeScreenFixture, prepare the profile and the answers, open the page, and then wait for the
 * body's object name: home-skeleton gives way to home-content, home-empty or home-error. Catalogue
 * time passes only when a test advances the fake clock, while the results arrive through the event
 * loop, hence the QTRY waits followed by settle(). The fixture changes process-wide state, the
 * layout direction and the app's history, and its destructor puts both back.
 */
#include "ScopedCatalogueMode.h"
#include "app/routing/AppRouter.h"
#include "core/data/DemoCatalog.h"
#include "core/data/DemoCatalogRepository.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/SectionFocusItem.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/MediaCardGrid.h"
#include "core/widgets/media/VirtualCells.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/states/LibraryEmptyState.h"
#include "core/widgets/states/StateViews.h"
#include "FakeClock.h"
#include "features/home/screens/HomeScreen.h"
#include "features/home/widgets/HomeHeader.h"
#include "features/home/widgets/HomeHeroSlider.h"
#include "features/home/widgets/HomeSections.h"
#include "HomeFixture.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/home/screens/HomeSectionScreen.h"
#include "l10n/AppLocalizations.h"
#include "ManualConnectivity.h"
#include "PaintCounter.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/router/Router.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zel;
using namespace zel::test;
using namespace std::chrono_literals;

namespace {

// The title is built from the id, and the explicit flag is what the kids test uses to mark an item
// as mature.
MediaItem homeTestItem(const QString &id, bool isExplicit = false, MediaKind kind = MediaKind::movie)
{
    MediaItem::Fields fields;
    fields.id = id;
    fields.title = QStringLiteral("Title ") + id;
    fields.subtitle = QStringLiteral("Sub");
    fields.kind = kind;
    fields.isExplicit = isExplicit;
    return MediaItem(fields);
}

// The home page in a window, over the home fixture's services, with the app's routes
// under a history of its own so that navigation can be read back.
struct HomeScreenFixture {
    // The built-in catalogue's slides open their items in sample mode.
    ScopedSampleCatalogue sampleMode;
    // Members are built in this order and destroyed in reverse, so the language is set up before
    // the services, the router and the window, and outlives them.
    ScopedLanguage language;
    // Latency and retry pauses pass when a test calls advance() on this clock, so a test can look
    // at the loading state for as long as it likes.
    FakeClock clock;
    HomeFixture home;
    std::unique_ptr<Router> router = createAppRouter();
    ScrollStateRegistry scrollStates;
    // Takes scrollStates at construction, so that member has to stay declared above this one.
    HistoryService history{scrollStates};
    DemoCatalogRepository builtIn;
    // The page on the glass background, as the shell shows it.
    GlassScaffold window;
    // A child of the window, null until open() is called. Tests that put up another page
    // themselves leave it null.
    HomeScreen *screen = nullptr;

    // Only "fa" turns the layout right to left. The height is fixed at 900, and the width is a
    // parameter because the hero changes its layout with it.
    explicit HomeScreenFixture(const QString &code = QStringLiteral("en"), int width = 1280) : language(code)
    {
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        history.attach(*router);
        // The app-wide slot points into this fixture, so the destructor has to clear it before the
        // member is gone.
        setAppHistory(&history);
        window.resize(width, 900);
        // Arrow keys move focus between the hero and the rails through this policy, which has to
        // be on the window before a test sends keys.
        DpadTraversalPolicy::install(&window);
    }
    ~HomeScreenFixture()
    {
        // The page goes first, while the app's history is still installed and the fixture's
        // services still exist. If open() was never called the pointer is null, which delete
        // accepts.
        delete screen;
        setAppHistory(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // Whatever the page should find at its start, such as cached feeds or scripted answers, has to
    // be in place before this call. The window is made active and waited for because the tests
    // send keys to QApplication::focusWidget(), which is null while no window is active.
    void open(DemoCatalogRepository &repository)
    {
        screen = new HomeScreen(repository, home.services(), &window);
        screen->resize(window.size());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The built-in catalogue answers after its latency.
    void openBuiltIn()
    {
        // No profile stands for a guest, so the page shows only what a guest may see.
        home.answerProfile(std::nullopt);
        open(builtIn);
        clock.advance(DemoCatalogRepository::kLatency);
        // The body is tested for null first, since this condition is polled while the page may be
        // swapping one body for another.
        QTRY_VERIFY(screen->body() && screen->body()->objectName() == "home-content");
        settle();
    }
    // Finishes the swap of one body for another. Deferred deletes are sent by name because
    // processEvents() does not deliver those posted at the same event loop level; without that,
    // findChildren could still return cards and rails of a body already replaced.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    HorizontalMediaRail *rail(const QString &id) const { return screen->findChild<HorizontalMediaRail *>(id); }
    // The names come in the order of the object tree, which the tests compare with the order of
    // the feed's sections.
    QStringList railIds() const
    {
        QStringList ids;
        for (auto *rail : screen->findChildren<HorizontalMediaRail *>())
            ids << rail->objectName();
        return ids;
    }
    // Lists the cards that exist as widgets, so it tells what the page has built and not what the
    // feed holds.
    QStringList cardIds() const
    {
        QStringList ids;
        for (auto *card : screen->findChildren<GlassMediaCard *>())
            ids << card->item().id();
        return ids;
    }
    // Focus may sit on a widget inside a card, so the search climbs from the focus widget through
    // its parents to the nearest card. The result is empty when focus is outside any card, for
    // instance on the hero.
    QString focusedCard() const
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto *card = qobject_cast<GlassMediaCard *>(w))
                return card->item().id();
        return {};
    }
    QString location() const { return router->location(); }
};

}

class HomeScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Opens the page by hand and not through openBuiltIn(), because the skeleton can be seen only
    // before the clock has moved.
    void theBuiltInCatalogueShowsHeaderHeroAndEveryRail()
    {
        HomeScreenFixture f;
        f.home.answerProfile(std::nullopt);
        f.open(f.builtIn);
        QCOMPARE(f.screen->body()->objectName(), QStringLiteral("home-skeleton"));
        f.clock.advance(DemoCatalogRepository::kLatency);
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("home-content"));
        f.settle();

        QCOMPARE(f.screen->findChild<GlassLabel *>("home:title")->text(), QStringLiteral("Home"));
        QVERIFY(f.screen->findChild<HomeHeader *>()->accountButton()->isVisible());
        const HomeFeed &feed = *f.screen->controller()->feed();
        QVERIFY(f.screen->hero());
        QCOMPARE(f.screen->hero()->count(), feed.effectiveSlides().size());
        // A section without items gets no rail, so it is left out here too. The names are compared
        // in feed order, which makes a swapped pair of rails fail as well as a lost one.
        QStringList expected;
        for (const MediaSection &section : feed.sections())
            if (!section.items().isEmpty())
                expected << HomeLoadController::railIdFor(section);
        // Makes sure the comparison below covers several rails and cannot pass on an empty or
        // nearly empty feed.
        QVERIFY(expected.size() > 2);
        QCOMPARE(f.railIds(), expected);
    }

    // Walks hero, first card, second card, the rail below, and back by the same way. Focus may
    // land only after further events, so each step is awaited before the next key goes to
    // whichever widget then has focus.
    void theDpadWalksFromTheHeroDownTheRailsAndBack()
    {
        HomeScreenFixture f;
        f.openBuiltIn();
        const HomeFeed &feed = *f.screen->controller()->feed();
        const QString first = feed.sections().at(0).items().at(0).id();
        const QString second = feed.sections().at(0).items().at(1).id();
        // The first item and not the second: a rail entered for the first time starts at its
        // beginning, whatever column the focus came from. Only a rail that had focus before
        // returns to its remembered card.
        const QString below = feed.sections().at(1).items().at(0).id();

        f.screen->hero()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_COMPARE(f.focusedCard(), first);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTRY_COMPARE(f.focusedCard(), second);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_COMPARE(f.focusedCard(), below);
        // Coming back up, the rail hands focus to the card it had.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTRY_COMPARE(f.focusedCard(), second);
        // From the second card, too, Up leads to the hero itself and not to the rail's first card.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTRY_COMPARE(QApplication::focusWidget(), f.screen->hero());
    }

    void seeAllAndASlideOpenTheirLocations()
    {
        HomeScreenFixture f;
        f.openBuiltIn();
        const HomeFeed &feed = *f.screen->controller()->feed();
        const MediaSection &section = feed.sections().at(0);
        // The first header in the object tree belongs to the first section, the one whose location
        // is expected below.
        auto *header = f.screen->findChildren<GlassSectionHeader *>().at(0);
        QTest::mouseClick(header->actionChip(), Qt::LeftButton);
        QCOMPARE(f.location(), HomeSectionScreen::locationFor(section.id()));

        // Returns to the home location so that the next check reads a fresh navigation. The page
        // itself stays up throughout, since the fixture owns it and the router only records where
        // it was sent.
        f.router->go(QStringLiteral("/"));
        f.screen->hero()->setFocus(Qt::OtherFocusReason);
        // The fixture runs in English here, so the layout is left to right and Right leads from
        // slide 0 to slide 1. Return then opens the slide shown, which is why slide 1 of the feed
        // is the one compared.
        QTest::keyClick(f.screen->hero(), Qt::Key_Right);
        QCOMPARE(f.screen->hero()->current(), 1);
        QTest::keyClick(f.screen->hero(), Qt::Key_Return);
        const SliderItem slide = feed.effectiveSlides().at(1);
        QCOMPARE(f.location(), mediaDetailLocation(*HomeScreen::itemForSlide(slide)));
    }

    // See All of a rail shows that rail's own items under its title, in either language.
    void seeAllShowsTheRailsOwnItems_data() { addLanguageRows(); }
    // Builds the section page directly in the fixture's window, so f.screen stays null and the
    // test deletes the page itself before the fixture is torn down.
    void seeAllShowsTheRailsOwnItems()
    {
        QFETCH(QString, language);
        HomeScreenFixture f(language);
        f.home.answerProfile(std::nullopt);
        const QString id = QStringLiteral("iranian_series");
        auto *page = new HomeSectionScreen(id, f.builtIn, f.home.services(), &f.window);
        page->resize(f.window.size());
        f.window.show();
        f.clock.advance(DemoCatalogRepository::kLatency);
        QTRY_VERIFY(page->findChild<GlassSectionHeader *>(QStringLiteral("home-section:title")));
        HomeScreenFixture::settle();
        // The feed can be peeked at only once it has been loaded, so this guards the dereference
        // on the next line.
        QVERIFY(f.builtIn.peekHomeFeed());
        const QList<MediaSection> sections = f.builtIn.peekHomeFeed()->sections();
        // The id has to name a section of the built-in feed, because the search result is
        // dereferenced straight away.
        const MediaSection section = *std::find_if(sections.cbegin(), sections.cend(),
                                                   [&id](const MediaSection &s) { return s.id() == id; });
        QCOMPARE(page->findChild<GlassSectionHeader *>(QStringLiteral("home-section:title"))->titleLabel()->text(),
                 localizedHomeSectionTitle(appLocalizations(), id, section.title()));
        // What the rail shows a guest: its items less those the guest may not see.
        QStringList expected;
        for (const MediaItem &item : filterItemsForProfile(section.items(), std::nullopt))
            expected << item.id();
        // The grid holds the rail's items; the cards it has built show them.
        auto *grid = page->findChild<MediaCardGrid *>(QStringLiteral("home:see-all:") + id);
        QVERIFY(grid);
        QCOMPARE(grid->cells()->count(), expected.size());
        // Cards are built as events run. Waiting for at least one also keeps the loop below from
        // passing without having checked anything.
        QTRY_VERIFY(!page->findChildren<GlassMediaCard *>().isEmpty());
        for (auto *card : page->findChildren<GlassMediaCard *>())
            QVERIFY2(expected.contains(card->item().id()), qPrintable(card->item().id()));
        delete page;
    }

    // Uses no fixture on purpose: the fixture would turn sample mode on, and the first checks need
    // it off.
    void aSlideWithoutAKnownItemOpensNothing()
    {
        const SliderItem unknown(QStringLiteral("FEATURED"), QStringLiteral("Gone"), QString(), 1,
                                 QStringLiteral("no-such-id"));
        QVERIFY(!HomeScreen::itemForSlide(unknown));
        const SliderItem known(QStringLiteral("FEATURED"), QStringLiteral("Known"), QString(), 1,
                               demoCatalogById().cbegin().key());
        QVERIFY(!HomeScreen::itemForSlide(known)); // a service session knows no sample title
        // In force from here to the end of the test, so the very slide that resolved to nothing
        // above now finds its item. The mode alone makes the difference.
        const ScopedSampleCatalogue sampleMode;
        QCOMPARE(HomeScreen::itemForSlide(known)->id(), demoCatalogById().cbegin().key());
    }

    // Covers two moments: the cached feed shown while the viewer is unknown, and the feed loaded
    // once the viewer turns out to be a kids profile.
    void aKidsProfileNeverSeesACachedMatureItem()
    {
        HomeScreenFixture f;
        // Three of the five items are explicit. Section s keeps only "plain", and section m loses
        // its single item and with it its rail, so one card, one rail and one hero slide are
        // expected below.
        const HomeFeed cached({}, {MediaSection("s", "S", {homeTestItem("mature", true), homeTestItem("plain")}),
                                   MediaSection("m", "M", {homeTestItem("mature2", true)})},
                              {}, {homeTestItem("mature3", true)}, {homeTestItem("plain2")});
        // Has to be stored before the page opens, since the page is expected to show it without
        // any clock time passing.
        f.home.cache.home().put(DemoCatalogRepository::kHomeKey, cached, 0);
        // The profile is deliberately left unanswered until the cached page has been checked.
        f.open(f.builtIn);
        // Shown at once from the cache, filtered as for a viewer not yet known.
        QCOMPARE(f.screen->body()->objectName(), QStringLiteral("home-content"));
        f.settle();
        QCOMPARE(f.cardIds(), QStringList{"plain"});
        QCOMPARE(f.railIds(), QStringList{"home:section:s"});
        QCOMPARE(f.screen->hero()->count(), 1);

        f.home.answerProfile(kidsProfile());
        f.clock.advance(DemoCatalogRepository::kLatency);
        // The body's name cannot tell when the load is over, as it was already home-content from
        // the cache, so the controller's loading flag is awaited.
        QTRY_VERIFY(!f.screen->controller()->isLoading());
        f.settle();
        // Without cards the loop below would check nothing.
        QVERIFY(!f.cardIds().isEmpty());
        // The prefix is shared by the explicit items put into the cache, so a card left over from
        // the cached feed is caught.
        for (const QString &id : f.cardIds())
            QVERIFY2(!id.startsWith("mature"), qPrintable(id));
    }

    // Leads one page through three states: a 500 gives the error panel, its retry button gives an
    // empty feed, and the empty state's button goes to Explore.
    void errorRetriesIntoTheEmptyStateWhichLeadsToExplore()
    {
        HomeScreenFixture f;
        f.home.answerProfile(std::nullopt);
        f.home.api.server.enqueue("/feed/home", ScriptedResponse::withStatus(500));
        f.open(f.home.repository);
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("home-error"));
        f.settle();
        auto *panel = qobject_cast<StatePanel *>(f.screen->body());
        QVERIFY(panel);

        // Queued before the click so that the retry finds it. An empty object reads as a feed with
        // nothing in it, which is the empty state and not an error.
        f.home.api.server.enqueue("/feed/home", ScriptedResponse::json("{}"));
        QTest::mouseClick(panel->column()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("home-empty"));
        f.settle();
        auto *empty = qobject_cast<LibraryEmptyState *>(f.screen->body());
        QTest::mouseClick(empty->actionButton(), Qt::LeftButton);
        QCOMPARE(f.location(), QStringLiteral("/explore"));
    }

    // Only a lost connection asks the user to check theirs.
    void theErrorSaysWhoFailed_data()
    {
        QTest::addColumn<QString>("language");
        // Read by the test body as a switch: "500" and "html" choose an answer, and anything else
        // stops the server.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        const QString serviceEn = QStringLiteral("Couldn't load content. Try again later.");
        const QString serviceFa = QStringLiteral("محتوا بارگذاری نشد. بعداً دوباره تلاش کنید.");
        QTest::newRow("server error") << "en" << "500" << serviceEn;
        // The service was reached but sent something unusable, so the message blames the service
        // and not the user's connection.
        QTest::newRow("body not JSON") << "en" << "html" << serviceEn;
        QTest::newRow("no connection") << "en" << "offline" << QStringLiteral("Couldn't load content. Check your connection.");
        QTest::newRow("server error, Persian") << "fa" << "500" << serviceFa;
        QTest::newRow("no connection, Persian") << "fa" << "offline" << QStringLiteral("محتوا بارگذاری نشد. اتصال خود را بررسی کنید.");
    }

    void theErrorSaysWhoFailed()
    {
        QFETCH(QString, language);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        HomeScreenFixture f(language);
        f.home.answerProfile(std::nullopt);
        // The failure is set as the default answer and not queued once, so it holds for however
        // many requests the page makes.
        if (failure == "500")
            f.home.api.server.setDefault(ScriptedResponse::withStatus(500));
        else if (failure == "html")
            f.home.api.server.setDefault(ScriptedResponse::json("<html>Bad gateway</html>"));
        else
            f.home.api.server.stop();
        f.open(f.home.repository);
        // QTRY_VERIFY calls this on each poll, so in the offline case the fake clock moves another
        // five seconds every time and the pauses between tries pass without real waiting.
        const auto errorShown = [&] {
            if (failure == "offline")
                f.clock.advance(5s); // a read without an answer is tried again after a pause on this clock
            return f.screen->body() && f.screen->body()->objectName() == QStringLiteral("home-error");
        };
        QTRY_VERIFY(errorShown());
        f.settle();
        // The message is one label among others in the error body, so all the texts are gathered,
        // and joined for the output if it is missing.
        QStringList texts;
        for (const GlassLabel *label : f.screen->body()->findChildren<GlassLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(message), qPrintable(texts.join(" | ")));
    }

    // A feed that cannot be fetched: offline, the page says so and leads to Downloads;
    // online, the same failure is the page's own error.
    void aFeedThatCannotBeFetchedOfflineSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("offline");
        QTest::newRow("en offline") << "en" << true;
        QTest::newRow("fa offline") << "fa" << true;
        QTest::newRow("en online") << "en" << false;
    }

    // The server is unreachable in every row and only the connectivity state differs, so the title
    // and the Downloads button can depend on nothing else.
    void aFeedThatCannotBeFetchedOfflineSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(bool, offline);
        HomeScreenFixture f(language);
        // Set before the page opens, so the state is already known when the load fails.
        ScopedConnectivity connectivity(!offline);
        f.home.answerProfile(std::nullopt);
        // Started and stopped again to get an address at which nothing answers.
        LoopbackServer unreachable;
        unreachable.stop();
        // With immediate retries the failure comes without moving the fake clock, unlike the
        // stopped server of the test above.
        ApiClient client(unreachable.baseUrl().toString(), LoopbackApi::immediateRetryOptions());
        RemoteHomeRepository repository(client);
        f.open(repository);
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("home-error"));
        f.settle();
        auto *panel = qobject_cast<StatePanel *>(f.screen->body());
        QVERIFY(panel);
        const AppLocalizations &l10n = appLocalizations();
        // findChild returns the first label it meets in the column, which is the title.
        const QString title = panel->column()->findChild<GlassLabel *>()->text();
        QCOMPARE(title, (offline ? l10n.stateOfflineTitle : l10n.homeErrorTitle).toString());
        QVERIFY(panel->column()->retryButton());
        auto *downloads = panel->findChild<AppButton *>(QStringLiteral("state-offline-downloads"));
        // The button has to be absent online, so its presence is compared with the flag. The rest
        // of the test needs it and runs offline only.
        QCOMPARE(downloads != nullptr, offline);
        if (!offline)
            return;
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("home-offline-%1.png").arg(language)));
        QTest::mouseClick(downloads, Qt::LeftButton);
        // The page that was left travels along in the from parameter, with its "/" percent-encoded
        // as %2F.
        QCOMPARE(f.router->location(), QStringLiteral("/downloads?from=%2F"));
    }

    // The first answer leaves the page empty and the second holds one section. The new rail can
    // appear only if F5 goes back to the server and does not reuse the feed already loaded.
    void f5ReloadsForced()
    {
        HomeScreenFixture f;
        f.home.answerProfile(std::nullopt);
        f.home.api.server.enqueue("/feed/home", ScriptedResponse::json("{}"));
        f.open(f.home.repository);
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("home-empty"));
        // Queued only after the first load is over, so that load cannot use it up. The section id
        // "new" becomes the rail name home:section:new.
        f.home.api.server.enqueue("/feed/home",
                                  ScriptedResponse::json(R"({"sections":[{"id":"new","title":"New","items":[{"id":"n1"}]}]})"));
        QTest::keyClick(f.screen, Qt::Key_F5);
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("home-content"));
        f.settle();
        QCOMPARE(f.railIds(), QStringList{"home:section:new"});
    }

    // The page paints the glass background itself, so a scroll step moves the pixels
    // already on screen and paints only the strip that comes into view.
    void aScrollStepPaintsOnlyWhatComesIntoView()
    {
        HomeScreenFixture f;
        f.openBuiltIn();
        auto *scroll = f.screen->findChild<QScrollArea *>(QStringLiteral("home-scroll"));
        // The counter watches the scrolled content and not the viewport, so the painted region is
        // in the page's own coordinates.
        QWidget *page = scroll->widget();
        const int view = scroll->viewport()->height();
        // Whatever the build of the page left to paint is painted first.
        f.settle();
        QCoreApplication::processEvents();
        PaintCounter counter(page);
        // Has to be smaller than the viewport, or no pixels would be left to move, and the page
        // has to be at least this much taller than the viewport.
        constexpr int step = 40;
        scroll->verticalScrollBar()->setValue(step);
        QCoreApplication::processEvents();
        QVERIFY(counter.count >= 1);
        // After a scroll by 40 the page rows from view to view + 39 have come into sight. With a
        // viewport 900 high, that is rows 900 to 939 over the full width and nothing else.
        QCOMPARE(counter.painted, QRegion(0, view, page->width(), step));
    }

    // Four rows, from en-420 to fa-1280: each language once below and once above the width at
    // which the hero changes.
    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char *language : {"en", "fa"})
            for (int width : {420, 1280})
                QTest::addRow("%s-%d", language, width) << QString::fromLatin1(language) << width;
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        HomeScreenFixture f(language, width);
        f.home.answerProfile(std::nullopt);
        f.open(f.builtIn);
        // Taken before the clock moves, so the picture shows the loading state.
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("home-loading-%1-%2.png").arg(language).arg(width)));
        f.clock.advance(DemoCatalogRepository::kLatency);
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("home-content"));
        f.settle();
        // The neighbouring slides peek in from a width of 600 on, so 420 expects false and 1280
        // expects true.
        QCOMPARE(f.screen->hero()->isPeek(), width >= 600);
        QCOMPARE(f.screen->findChild<GlassLabel *>("home:title")->text(),
                 language == "fa" ? QStringLiteral("خانه") : QStringLiteral("Home"));
        f.screen->hero()->setFocus(Qt::OtherFocusReason);
        // Grabbed once, so that the stored picture and the pixel check look at the same frame.
        const QImage shot = f.window.grab().toImage();
        QVERIFY(zel::test::writeScreenshot(shot, QStringLiteral("home-%1-%2.png").arg(language).arg(width)));
        // The page lets the glass background show where it draws nothing (above the hero,
        // between the title and the account button).
        QCOMPARE(shot.pixelColor(width / 2, 4), GlassTheme::of(&f.window).background);
    }
};

// The tests show widgets and send them keys, so they need the full application object this macro
// creates.
QTEST_MAIN(HomeScreenTest)
#include "tst_home_screen.moc"
