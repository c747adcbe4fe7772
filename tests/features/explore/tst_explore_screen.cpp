#include "FakeClock.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"
#include "app/AppRouter.h"
#include "core/cache/AppCache.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/navigation/HistoryService.h"
#include "core/widgets/AppChip.h"
#include "core/widgets/AppIconButton.h"
#include "core/widgets/ExplorePager.h"
#include "core/widgets/GlassMediaCard.h"
#include "features/explore/ExploreController.h"
#include "features/explore/ExploreResultsController.h"
#include "features/explore/ExploreRailScreen.h"
#include "features/explore/ExploreRepository.h"
#include "features/explore/ExploreScreen.h"
#include "features/explore/Rail.h"
#include "core/widgets/StateViews.h"
#include "platform/glass/GlassLabel.h"
#include "platform/glass/GlassListTile.h"
#include "platform/glass/GlassTextField.h"
#include "platform/router/Router.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>

using namespace zel;
using namespace zel::test;
using namespace std::chrono_literals;

namespace {

using PageList = QList<std::optional<int>>;

// The explore page of a location in a window, on the built-in catalogue, with the app's
// routes under a history of its own.
struct ExploreFixture {
    ScopedLanguage language;
    FakeClock clock;
    ScopedStores stores;
    AppCache cache;
    std::unique_ptr<Router> router = createAppRouter();
    ScrollStateRegistry scrollStates;
    HistoryService history{scrollStates};
    QWidget window;
    ExploreScreen *screen = nullptr;

    explicit ExploreFixture(const QString &code = QStringLiteral("en"), int width = 1280) : language(code)
    {
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        setAppCache(&cache);
        history.attach(*router);
        setAppHistory(&history);
        window.resize(width, 900);
        DpadTraversalPolicy::install(&window);
    }
    ~ExploreFixture()
    {
        delete screen;
        setAppHistory(nullptr);
        setAppCache(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    void open(const QString &location)
    {
        screen = new ExploreScreen(ExploreResultsFilter::fromUri(QUrl(location)), &window);
        screen->resize(window.size());
        screen->show();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The built-in repositories answer after their latency.
    void answer()
    {
        clock.advance(1s);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template<typename T>
    T *find(const QString &name) const
    {
        return screen->findChild<T *>(name);
    }
    QString location() const { return router->location(); }
};

}

class ExploreScreenTest : public QObject {
    Q_OBJECT
private slots:
    void pagerWindows_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("window");
        QTest::addColumn<PageList>("pages");
        const std::optional<int> gap;
        QTest::newRow("10, page 5") << 5 << 10 << 1 << PageList{1, gap, 4, 5, 6, gap, 10};
        QTest::newRow("10, page 4 fills the single hole") << 4 << 10 << 1 << PageList{1, 2, 3, 4, 5, gap, 10};
        QTest::newRow("10, page 1") << 1 << 10 << 1 << PageList{1, 2, gap, 10};
        QTest::newRow("narrow, 10, page 5") << 5 << 10 << 0 << PageList{1, gap, 5, gap, 10};
        QTest::newRow("narrow, 5, page 3") << 3 << 5 << 0 << PageList{1, 2, 3, 4, 5};
        QTest::newRow("two pages") << 1 << 2 << 1 << PageList{1, 2};
    }
    void pagerWindows()
    {
        QFETCH(int, page);
        QFETCH(int, count);
        QFETCH(int, window);
        QFETCH(PageList, pages);
        QCOMPARE(ExplorePager::visiblePages(page, count, window), pages);
    }

    void pagerChipsAndArrowsAskForTheirPage()
    {
        ScopedLanguage language(QStringLiteral("en"));
        QList<int> asked;
        QWidget window;
        window.resize(800, 200);
        auto *pager = new ExplorePager(5, 10, [&](int page) { asked << page; }, &window);
        pager->resize(800, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(pager->findChild<AppChip *>("pager-page-6"), Qt::LeftButton);
        QTest::mouseClick(pager->findChild<AppChip *>("pager-page-5"), Qt::LeftButton); // the current page
        QTest::mouseClick(pager->findChild<AppIconButton *>("pager-previous"), Qt::LeftButton);
        QTest::mouseClick(pager->findChild<AppIconButton *>("pager-next"), Qt::LeftButton);
        QCOMPARE(asked, (QList<int>{6, 4, 6}));
        QCOMPARE(pager->findChildren<GlassLabel *>("pager-gap").size(), 2);
        QCOMPARE(pager->findChild<GlassLabel *>("pager-summary")->text(), QStringLiteral("Page 5 of 10"));

        ExplorePager single(1, 1, [&](int page) { asked << page; });
        QVERIFY(single.findChildren<AppChip *>().isEmpty());
    }

    void theLandingShowsRailsAndTabsLeadToResults()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore"));
        QVERIFY(f.screen->isLanding());
        QVERIFY(f.find<AppChip>("explore-tab:discover"));
        QVERIFY(!f.find<AppChip>("explore-tab:podcasts"));
        f.answer();
        QTRY_VERIFY(!f.screen->landing()->rails().isEmpty());
        f.answer();
        QVERIFY(f.find<QWidget>("explore:rail:trending"));
        QVERIFY(f.find<QWidget>("explore:rail:genres"));

        QTest::mouseClick(f.find<AppChip>("explore-tab:movies"), Qt::LeftButton);
        ExploreResultsFilter movies;
        movies.tab = QStringLiteral("movies");
        movies.tabExplicit = true;
        QCOMPARE(f.location(), movies.toLocation());
    }

    void resultsShowCardsAndThePagerGoesToTheNextPage()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore?tab=tracks"));
        QVERIFY(!f.screen->isLanding());
        QVERIFY(f.find<AppChip>("explore-tab:podcasts"));
        QCOMPARE(f.screen->body()->objectName(), QStringLiteral("explore-loading"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        f.answer();
        QVERIFY(!f.screen->findChildren<GlassMediaCard *>().isEmpty());
        if (f.screen->results()->pageCount() > 1) {
            QTest::mouseClick(f.find<AppIconButton>("pager-next"), Qt::LeftButton);
            QVERIFY(f.location().contains(QStringLiteral("page=2")));
        }
        // "Discover" leads back to the landing.
        QTest::mouseClick(f.find<AppChip>("explore-tab:discover"), Qt::LeftButton);
        QCOMPARE(f.location(), QStringLiteral("/explore"));
    }

    void aQueryWithNoMatchesSaysSo()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore?tab=tracks&q=zzzzqqqq"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-no-results"));
        QCOMPARE(f.screen->searchField()->text(), QStringLiteral("zzzzqqqq"));
    }

    void theRailPageListsOneRailAndGoesBack()
    {
        ExploreFixture f;
        f.router->go(QStringLiteral("/explore/rail/nothing-here"));
        auto *unknown = new ExploreRailScreen(QStringLiteral("nothing-here"), &f.window);
        f.answer();
        QTRY_VERIFY(unknown->view()->content() && !unknown->view()->findChild<QScrollArea *>("explore-rail:list"));
        delete unknown;

        auto *page = new ExploreRailScreen(QStringLiteral("trending"), &f.window);
        page->resize(f.window.size());
        page->show();
        f.window.show();
        QTRY_VERIFY(f.window.isVisible());
        f.answer();
        QTRY_VERIFY(page->findChild<QScrollArea *>("explore-rail:list"));
        std::optional<QList<Rail>> rails;
        QCoro::connect(exploreRepositoryOrBuiltIn().fetchRails(false), &f.window, [&](QList<Rail> got) { rails = got; });
        f.answer();
        QTRY_VERIFY(rails);
        const Rail &trending = rails->first();
        QCOMPARE(trending.key, QStringLiteral("trending"));
        QStringList expected;
        for (const MediaItem &item : trending.items)
            if (!item.isExplicit())
                expected << QStringLiteral("explore-rail-row:") + item.id();
        QStringList shown;
        for (auto *row : page->findChildren<GlassListTile *>())
            shown << row->objectName();
        QCOMPARE(shown, expected);
        // Back goes one step back in the history.
        QTest::mouseClick(page->findChild<AppIconButton *>("explore-rail:back"), Qt::LeftButton);
        QCOMPARE(f.location(), QStringLiteral("/"));
        QVERIFY(f.window.grab().save(screenshotPath(QStringLiteral("explore-rail-en.png"))));
        delete page;
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        ExploreFixture f(language);
        f.open(QStringLiteral("/explore"));
        f.answer();
        QTRY_VERIFY(!f.screen->landing()->rails().isEmpty());
        f.answer();
        QVERIFY(f.window.grab().save(screenshotPath(QStringLiteral("explore-landing-%1.png").arg(language))));
        delete f.screen;
        f.open(QStringLiteral("/explore?tab=movies"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        f.answer();
        QVERIFY(f.window.grab().save(screenshotPath(QStringLiteral("explore-results-cards-%1.png").arg(language))));
    }
};

QTEST_MAIN(ExploreScreenTest)
#include "tst_explore_screen.moc"
